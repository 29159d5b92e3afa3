#pragma once

#include "objects/gm_sc_key.h"
#include "objects/gm_sc_mac.h"

#include <string>

namespace zrskf {

// One opening of a container.
class gm_sc_cont : public gm_handle {
public:
    gm_sc_cont(u16 cont_id, std::string_view name) : gm_handle(gm_handle_type::container), id_(cont_id), name_(name) {}

    u16 id() const { return id_; }
    const std::string& name() const { return name_; }

    gm_sc_list<gm_sc_key>& keys() { return keys_; }
    gm_sc_list<gm_sc_mac>& macs() { return macs_; }

    gm_sc_key& add_key(u32 key_id, u32 alg_id) { return keys_.add(std::make_unique<gm_sc_key>(key_id, alg_id)); }
    gm_sc_mac& add_mac(u32 key_id) { return macs_.add(std::make_unique<gm_sc_mac>(key_id)); }

    void remove_key(const gm_sc_key& key) { keys_.remove(key); }
    void remove_mac(const gm_sc_mac& mac) { macs_.remove(mac); }

    void clear_keys()
    {
        keys_.delete_all();
        macs_.delete_all();
    }

private:
    u16 id_;
    std::string name_;
    gm_sc_list<gm_sc_key> keys_;
    gm_sc_list<gm_sc_mac> macs_;
};

} // namespace zrskf
