#pragma once

// How the layers above see the device list. Each function tolerates a handle that is not listed.

#include "command/status_words.h"
#include "device/device_manager.h"

namespace zrskf {

// A state to select by, or every device.
using state_filter = std::optional<device_state>;
constexpr state_filter any_state = std::nullopt;

enum class open_result : u32 { done = 0, not_listed = 1, open_failed = 2 };

// Rescans and drops the departed devices. Returns the number found.
size_t app_enum_device(std::string_view filter);

// Rescans, and leaves the departed devices listed until they are purged.
rescan_counts app_update_dev_state(std::string_view filter);
void app_purge_devices();

device_handle app_add_device(std::string_view path, void* host_handle);
void app_remove_device(device_handle dev);
device_handle app_find_device(std::string_view name);

// A walk in list order, which ends with device_handle::none. It may remove the device that it stands on.
device_handle app_enum_first_device(state_filter filter);
device_handle app_enum_next_device(device_handle previous, state_filter filter);
std::vector<device_handle> app_list_devices(state_filter filter);

std::optional<std::string> app_get_dev_name(device_handle dev);
void app_set_dev_name(device_handle dev, std::string_view name);
std::optional<std::string> app_get_dev_path(device_handle dev);
std::optional<device_type> app_get_dev_type(device_handle dev);
u32 app_get_os_handle(device_handle dev);

// Opening closes first.
open_result app_connect_device(device_handle dev);
open_result app_connect_device_by_name(std::string_view name, device_handle& dev);
transport_code app_disconnect_device(device_handle dev);

// The API's result for a device that was to be opened.
ULONG error_of(open_result result);

transport_code app_begin_transaction(device_handle dev, u32 timeout_ms);
transport_code app_end_transaction(device_handle dev);

exec_result app_transmit_raw(device_handle dev, byte_view command, byte_span answer, size_t& length);

exec_result app_dev_get_hs_data_size(device_handle dev, u32& size);
void app_hs_control(device_handle dev, bool on);
exec_result app_hs_crypt(device_handle dev, cipher_direction direction, const hs_parameters& parameters, byte_view data,
                         secure_bytes& output);

} // namespace zrskf
