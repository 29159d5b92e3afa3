#pragma once

#include "objects/object_refs.h"

namespace zrskf {

// The root of the object tree: it owns the connected devices and turns handles back into objects. Each
// lookup finds only objects of its own kind.
class gm_sc_dev_mgr {
public:
    static gm_sc_dev_mgr& instance();

    gm_sc_dev& add_dev(std::unique_ptr<gm_sc_dev> dev) { return list_.add(std::move(dev)); }
    void remove_dev(const gm_sc_dev& dev);
    void remove_all() { list_.delete_all(); }

    std::optional<dev_ref> find_dev(u32 handle_id) const;
    std::optional<digest_ref> find_digest(u32 handle_id) const;
    std::optional<app_ref> find_app(u32 handle_id) const;
    std::optional<cont_ref> find_container(u32 handle_id) const;
    std::optional<key_ref> find_key(u32 handle_id) const;
    std::optional<mac_ref> find_mac(u32 handle_id) const;

private:
    template <class Ref, class Children>
    std::optional<Ref> find_in_devices(u32 handle_id, Children children) const;

    template <class Ref, class Children>
    std::optional<Ref> find_in_containers(u32 handle_id, Children children) const;

    gm_sc_list<gm_sc_dev> list_;
};

// The first key of the first container of the device's first application. It looks no further.
std::optional<key_ref> first_key(gm_sc_dev& dev);

} // namespace zrskf
