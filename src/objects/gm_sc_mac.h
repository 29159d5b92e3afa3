#pragma once

#include "objects/gm_handle.h"

namespace zrskf {

// A MAC. Its state is on the token, with the session key that computes it.
class gm_sc_mac : public gm_handle {
public:
    static constexpr size_t mac_length = 16;

    explicit gm_sc_mac(u32 key_id) : gm_handle(gm_handle_type::mac), key_id_(key_id) {}

    u32 key_id() const { return key_id_; }

private:
    u32 key_id_;
};

} // namespace zrskf
