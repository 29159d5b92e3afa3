#include "api/call_frame.h"

namespace zrskf {
namespace {

// No object has the id 0.
u32 id_of(HANDLE handle)
{
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    return value == static_cast<u32>(value) ? static_cast<u32>(value) : 0;
}

} // namespace

std::optional<dev_ref> find_dev(HANDLE handle)
{
    return gm_sc_dev_mgr::instance().find_dev(id_of(handle));
}

std::optional<app_ref> find_app(HANDLE handle)
{
    return gm_sc_dev_mgr::instance().find_app(id_of(handle));
}

std::optional<cont_ref> find_container(HANDLE handle)
{
    return gm_sc_dev_mgr::instance().find_container(id_of(handle));
}

std::optional<key_ref> find_key(HANDLE handle)
{
    return gm_sc_dev_mgr::instance().find_key(id_of(handle));
}

std::optional<mac_ref> find_mac(HANDLE handle)
{
    return gm_sc_dev_mgr::instance().find_mac(id_of(handle));
}

std::optional<digest_ref> find_digest(HANDLE handle)
{
    return gm_sc_dev_mgr::instance().find_digest(id_of(handle));
}

} // namespace zrskf
