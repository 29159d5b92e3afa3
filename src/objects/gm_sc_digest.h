#pragma once

#include "crypto/algorithms.h"
#include "objects/gm_handle.h"

namespace zrskf {

// A digest. Its state is on the token, which keeps one for the whole device.
class gm_sc_digest : public gm_handle {
public:
    explicit gm_sc_digest(u32 alg_id) : gm_handle(gm_handle_type::digest), alg_id_(alg_id) {}

    size_t digest_length() const { return skf_hash_length(alg_id_); }
    bool is_vendor() const { return skf_is_vendor_hash_alg(alg_id_); }

private:
    u32 alg_id_;
};

} // namespace zrskf
