#include "device/discovery.h"

#include "device/dev_filter.h"
#include "device/device_base.h"
#include "device/iosvr_msg.h"
#include "foundation/logger.h"
#include "foundation/os/interfaces.h"
#include "foundation/text.h"

namespace zrskf {
namespace {

constexpr size_t max_paths = 32;

bool keep(std::string_view path, path_list& paths)
{
    if (path.size() > max_dev_path_length || paths.size() >= max_paths) return false;
    paths.emplace_back(path);
    return true;
}

} // namespace

void winhid_discover(std::string_view hid_ids, path_list& paths)
{
    for (const std::string& path : os_list_interfaces(interface_class::hid))
        if (match_id_list(to_lower(path), hid_ids) && keep(path, paths)) zr_logger::log("%s", path);
}

void windevice_discover(std::string_view model, path_list& paths)
{
    for (const std::string& listed : os_list_interfaces(interface_class::cdrom)) {
        const std::string path = to_lower(listed);
        if (str_contains(path, model) && keep(path, paths)) zr_logger::log("%s", path);
    }
}

void winrpc_discover(std::string_view model, path_list& paths)
{
    constexpr size_t model_field_size = 32;
    constexpr size_t path_field_size = 256;

    iosvr_msg call(iosvr_command::list_devices);
    call.request().field(model, model_field_size);
    if (!call.call()) return;

    // In this reply the status is a signed count.
    byte_reader reply = call.reply().skip(model_field_size);
    for (auto count = static_cast<i32>(call.status()); count > 0 && reply.remaining() >= path_field_size; --count) {
        const std::string_view path = text_in(reply.bytes(path_field_size));
        // A HID transport would open it here, so whoever answers on the pipe could name any file or share.
        if (is_hid_path(path))
            zr_logger::log("winrpc_discover skip path = %s", path);
        else
            keep(path, paths);
    }
}

bool is_hid_path(std::string_view path)
{
    return str_contains(to_lower(path), "hid");
}

} // namespace zrskf
