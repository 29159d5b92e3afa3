#include "api/device_names.h"

#include "api/token_filter.h"
#include "command/device_commands.h"
#include "foundation/logger.h"
#include "foundation/text.h"

namespace zrskf {
namespace {

bool open_and_admit(device_handle dev)
{
    zr_logger::log("app_connect_device ....");
    if (const open_result opened = app_connect_device(dev); opened != open_result::done) {
        zr_logger::log("app_connect_device failed %d", opened);
        return false;
    }

    zr_logger::log("connected, read oem info ....");
    // A token whose OEM id cannot be read has none, and is admitted.
    std::string oem_id;
    ignore_result(read_oem_id(dev, oem_id));
    const std::string admitted_ids = current_oem_ids();
    if (is_admitted(oem_id, admitted_ids)) return true;

    turn_away(dev, oem_id, admitted_ids);
    return false;
}

} // namespace

void name_list::add(std::string_view name)
{
    if (!name.empty() && names_.size() + name.size() + 2 <= capacity_) names_.append(name).push_back('\0');
}

bool name_list::contains(std::string_view name) const
{
    return std::ranges::count(split_names(multi_string()), name) != 0;
}

name_list app_collect_device_names(size_t capacity, state_filter selected)
{
    name_list names(capacity);
    for (const device_handle dev : app_list_devices(selected)) {
        short_dev_info_record info;
        if (!open_and_admit(dev) || app_get_short_dev_info(dev, info) != exec_result::done) continue;

        zr_logger::log("devName :%s ", info.name());
        app_set_dev_name(dev, info.name());
        names.add(info.name());
    }
    return names;
}

name_list app_collect_removed_names(size_t capacity)
{
    constexpr size_t attached_capacity = 256;

    const name_list attached = app_collect_device_names(attached_capacity, any_state);
    name_list removed(capacity);
    for (const device_handle dev : app_list_devices(device_state::gone)) {
        const std::string name = app_get_dev_name(dev).value_or("");
        if (!attached.contains(name)) removed.add(name);
    }
    app_purge_devices();
    return removed;
}

} // namespace zrskf
