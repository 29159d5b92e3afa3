#include "device/device_manager.h"

#include "device/dev_filter.h"
#include "device/device_winhid.h"
#include "device/device_winhid_ctrl_io.h"
#include "device/device_winrpc.h"
#include "device/device_winscsi.h"
#include "foundation/logger.h"
#include "foundation/os/interfaces.h"
#include "foundation/os/io_service.h"
#include "foundation/text.h"

namespace zrskf {
namespace {

constexpr size_t max_filter_length = 255;

std::string_view without_leading_blanks(std::string_view text)
{
    return text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
}

std::string_view first_path(const path_list& paths)
{
    return paths.empty() ? std::string_view() : paths.front();
}

} // namespace

path_list device_manager::discover(std::string_view filter)
{
    std::optional<dev_filter> fields = split_dev_filter(filter.substr(0, max_filter_length));
    if (!fields) return {};
    if (!fields->hid_ids.empty()) {
        fields->model = without_leading_blanks(fields->model);
        fields->hid_ids = without_leading_blanks(fields->hid_ids);
    }

    path_list paths;
    if (!fields->hid_ids.empty()) winhid_discover(fields->hid_ids, paths);
    if (!fields->model.empty()) (runs_in_protected_mode() ? winrpc_discover : windevice_discover)(fields->model, paths);
    return paths;
}

rescan_counts device_manager::update_devices(std::string_view filter)
{
    const path_list paths = discover(filter);
    const rescan_counts counts{paths.size(), detect_removed_devices(paths), add_new_devices(paths)};
    zr_logger::log("update_devices  devNumber = %d  removed_num =%d  new_num = %d", counts.found, counts.removed,
                   counts.added);
    zr_logger::log("update_devices  devPathes[0] =%s", first_path(paths));
    return counts;
}

void device_manager::remove_departed()
{
    devices_.remove_if([](const device_base& device) { return device.get_dev_state() == device_state::gone; });
}

device_base& device_manager::create_device_by_path(const std::string& path)
{
    if (device_base* listed = get_device_by_path(path)) return *listed;
    return add(make_transport(path));
}

device_base& device_manager::create_device(std::string_view path, void* host_handle)
{
    if (str_contains(to_lower(path), "usbstor")) return add(std::make_unique<device_winscsi>(path, host_handle));
    return add(std::make_unique<device_winhid_hs>(path, host_handle));
}

void device_manager::remove_device(device_handle handle)
{
    devices_.remove(get_device(handle));
}

device_base* device_manager::get_device(device_handle handle) const
{
    return devices_.find_if([&](const device_base& device) { return device.handle() == handle; });
}

device_base* device_manager::get_device_by_path(std::string_view path) const
{
    return devices_.find_if([&](const device_base& device) { return device.get_dev_path() == path; });
}

device_base* device_manager::get_device_by_name(std::string_view name) const
{
    return devices_.find_if([&](const device_base& device) { return device.get_dev_name() == name; });
}

bool device_manager::runs_in_protected_mode()
{
    const protected_mode_answer answer = os_query_protected_mode();
    if (answer.result >= 0) protected_mode_ = answer.is_protected;
    zr_logger::log("discover devices, IE Protected mode :%ld", answer.result);
    return protected_mode_;
}

size_t device_manager::detect_removed_devices(const path_list& paths)
{
    size_t removed = 0;
    for (device_base& device : devices_) {
        zr_logger::log("dev_path = %s  devPathes[0] =%s", device.get_dev_path(), first_path(paths));
        const bool found = std::ranges::find(paths, device.get_dev_path()) != paths.end();
        device.set_dev_state(found ? device_state::present : device_state::gone);
        if (!found) ++removed;
    }
    return removed;
}

size_t device_manager::add_new_devices(const path_list& paths)
{
    size_t added = 0;
    for (const std::string& path : paths) {
        if (get_device_by_path(path)) continue;
        create_device_by_path(path).set_dev_state(device_state::added);
        ++added;
    }
    return added;
}

std::unique_ptr<device_base> device_manager::make_transport(const std::string& path) const
{
    if (!is_hid_path(path)) {
        if (protected_mode_) return std::make_unique<device_winrpc>(path);
        return std::make_unique<device_winscsi>(path);
    }

    const hid_report_sizes sizes = os_hid_report_sizes(path).value_or(hid_report_sizes{});
    if (sizes.output == device_winhid::report_size) return std::make_unique<device_winhid>(path);
    if (sizes.feature == device_winhid_ctrl_io::report_size) return std::make_unique<device_winhid_ctrl_io>(path);
    return std::make_unique<device_winhid_hs>(path);
}

device_base& device_manager::add(std::unique_ptr<device_base> device)
{
    devices_.add(std::move(device));
    return *devices_.tail()->data;
}

} // namespace zrskf
