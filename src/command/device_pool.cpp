#include "command/device_pool.h"

#include "command/dev_channel.h"

namespace zrskf {
namespace {

device_manager& pool()
{
    return dev_channel::instance().devices();
}

device_base* find(device_handle dev)
{
    return dev_channel::instance().find_device(dev);
}

device_handle handle_of(const device_base* device)
{
    return device ? device->handle() : device_handle::none;
}

} // namespace

size_t app_enum_device(std::string_view filter)
{
    const size_t found = app_update_dev_state(filter).found;
    app_purge_devices();
    return found;
}

rescan_counts app_update_dev_state(std::string_view filter)
{
    return pool().update_devices(filter);
}

void app_purge_devices()
{
    pool().remove_departed();
}

device_handle app_add_device(std::string_view path, void* host_handle)
{
    return pool().create_device(path, host_handle).handle();
}

void app_remove_device(device_handle dev)
{
    pool().remove_device(dev);
}

device_handle app_find_device(std::string_view name)
{
    return handle_of(pool().get_device_by_name(name));
}

device_handle app_enum_first_device(state_filter filter)
{
    return app_enum_next_device(device_handle::none, filter);
}

device_handle app_enum_next_device(device_handle previous, state_filter filter)
{
    return handle_of(pool().devices().find_if([&](const device_base& device) {
        return device.handle() > previous && (!filter || device.get_dev_state() == *filter);
    }));
}

std::vector<device_handle> app_list_devices(state_filter filter)
{
    std::vector<device_handle> handles;
    for (device_handle dev = app_enum_first_device(filter); dev != device_handle::none;
         dev = app_enum_next_device(dev, filter))
        handles.push_back(dev);
    return handles;
}

std::optional<std::string> app_get_dev_name(device_handle dev)
{
    if (const device_base* device = find(dev)) return device->get_dev_name();
    return std::nullopt;
}

void app_set_dev_name(device_handle dev, std::string_view name)
{
    if (device_base* device = find(dev)) device->set_dev_name(name);
}

std::optional<std::string> app_get_dev_path(device_handle dev)
{
    if (const device_base* device = find(dev)) return device->get_dev_path();
    return std::nullopt;
}

std::optional<device_type> app_get_dev_type(device_handle dev)
{
    if (const device_base* device = find(dev)) return device->get_dev_type();
    return std::nullopt;
}

u32 app_get_os_handle(device_handle dev)
{
    const device_base* device = find(dev);
    return device ? device->get_os_handle() : 0;
}

open_result app_connect_device(device_handle dev)
{
    device_base* device = find(dev);
    if (!device) return open_result::not_listed;
    return device->open() == transport_ok ? open_result::done : open_result::open_failed;
}

open_result app_connect_device_by_name(std::string_view name, device_handle& dev)
{
    const device_handle named = app_find_device(name);
    const open_result result = app_connect_device(named);
    if (result == open_result::done) dev = named;
    return result;
}

transport_code app_disconnect_device(device_handle dev)
{
    device_base* device = find(dev);
    return device ? device->close() : transport_failed;
}

ULONG error_of(open_result result)
{
    return result == open_result::done ? SAR_OK : error_of(local_failure(sw::send_failed));
}

transport_code app_begin_transaction(device_handle dev, u32 timeout_ms)
{
    device_base* device = find(dev);
    return device ? device->lock_trans(timeout_ms) : transport_failed;
}

transport_code app_end_transaction(device_handle dev)
{
    device_base* device = find(dev);
    return device ? device->unlock_trans() : transport_failed;
}

exec_result app_transmit_raw(device_handle dev, byte_view command, byte_span answer, size_t& length)
{
    return dev_channel::instance().transmit_raw(dev, command, answer, length);
}

exec_result app_dev_get_hs_data_size(device_handle dev, u32& size)
{
    device_base* device = find(dev);
    if (!device) return local_failure(sw::send_failed);
    size = device->get_hs_data_size();
    return exec_result::done;
}

void app_hs_control(device_handle dev, bool on)
{
    if (device_base* device = find(dev)) device->set_hs_mode(on);
}

exec_result app_hs_crypt(device_handle dev, cipher_direction direction, const hs_parameters& parameters, byte_view data,
                         secure_bytes& output)
{
    device_base* device = find(dev);
    switch (device ? device->hs_transfer(direction, parameters, data, output) : send_failed) {
    case transport_ok: return exec_result::done;
    case receive_failed: return local_failure(sw::receive_failed);
    default: return local_failure(sw::send_failed);
    }
}

} // namespace zrskf
