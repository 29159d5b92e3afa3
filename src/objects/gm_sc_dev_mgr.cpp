#include "objects/gm_sc_dev_mgr.h"

namespace zrskf {

template <class Ref, class Children>
std::optional<Ref> gm_sc_dev_mgr::find_in_devices(u32 handle_id, Children children) const
{
    for (gm_sc_dev& dev : list_)
        if (auto* found = (dev.*children)().find(handle_id)) return Ref{{dev}, *found};
    return std::nullopt;
}

template <class Ref, class Children>
std::optional<Ref> gm_sc_dev_mgr::find_in_containers(u32 handle_id, Children children) const
{
    for (gm_sc_dev& dev : list_)
        for (gm_sc_app& app : dev.apps())
            for (gm_sc_cont& cont : app.containers())
                if (auto* found = (cont.*children)().find(handle_id)) return Ref{{{{dev}, app}, cont}, *found};
    return std::nullopt;
}

void gm_sc_dev_mgr::remove_dev(const gm_sc_dev& dev)
{
    zr_logger::log("gm_sc_dev_mgr::remove_dev delete %x", &dev);
    list_.remove(dev);
    zr_logger::log("gm_sc_dev_mgr::remove_dev delete OK");
    zr_logger::log("gm_sc_dev_mgr::list.remove OK");
}

std::optional<dev_ref> gm_sc_dev_mgr::find_dev(u32 handle_id) const
{
    if (gm_sc_dev* dev = list_.find(handle_id)) return dev_ref{*dev};
    return std::nullopt;
}

std::optional<digest_ref> gm_sc_dev_mgr::find_digest(u32 handle_id) const
{
    return find_in_devices<digest_ref>(handle_id, &gm_sc_dev::digests);
}

std::optional<app_ref> gm_sc_dev_mgr::find_app(u32 handle_id) const
{
    return find_in_devices<app_ref>(handle_id, &gm_sc_dev::apps);
}

std::optional<cont_ref> gm_sc_dev_mgr::find_container(u32 handle_id) const
{
    for (gm_sc_dev& dev : list_)
        for (gm_sc_app& app : dev.apps())
            if (gm_sc_cont* cont = app.containers().find(handle_id)) return cont_ref{{{dev}, app}, *cont};
    return std::nullopt;
}

std::optional<key_ref> gm_sc_dev_mgr::find_key(u32 handle_id) const
{
    return find_in_containers<key_ref>(handle_id, &gm_sc_cont::keys);
}

std::optional<mac_ref> gm_sc_dev_mgr::find_mac(u32 handle_id) const
{
    return find_in_containers<mac_ref>(handle_id, &gm_sc_cont::macs);
}

std::optional<key_ref> first_key(gm_sc_dev& dev)
{
    gm_sc_app* app = dev.apps().first();
    gm_sc_cont* cont = app ? app->containers().first() : nullptr;
    gm_sc_key* key = cont ? cont->keys().first() : nullptr;
    if (!key) return std::nullopt;
    return key_ref{{{{dev}, *app}, *cont}, *key};
}

} // namespace zrskf
