#pragma once

// An object of the tree with the objects above it, and so with all that a command needs to name it. A
// reference holds while the API mutex is held and none of its objects is removed.

#include "command/token_ids.h"
#include "objects/gm_sc_dev.h"

namespace zrskf {

struct dev_ref {
    gm_sc_dev& dev;

    device_handle transport() const { return dev.transport(); }
};

struct digest_ref : dev_ref {
    gm_sc_digest& digest;
};

struct app_ref : dev_ref {
    gm_sc_app& app;
};

struct cont_ref : app_ref {
    gm_sc_cont& cont;

    cont_address container() const { return {app.id(), cont.id()}; }
};

struct key_ref : cont_ref {
    gm_sc_key& key;

    key_address address() const { return {container(), key.id()}; }
};

struct mac_ref : cont_ref {
    gm_sc_mac& mac;

    key_address address() const { return {container(), mac.key_id()}; }
};

} // namespace zrskf
