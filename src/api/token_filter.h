#pragma once

// Which tokens the library serves. ZRF_SetEnumDeviceString sets both texts, from any thread.

#include "command/answer_buffer.h"
#include "command/status_words.h"
#include "device/device_base.h"

#include <string>

namespace zrskf {

// Matched against device paths; see dev_filter.
std::string current_dev_filter();

// Up to five OEM ids separated by ",", or "*" for every token.
std::string current_oem_ids();

// The id is empty when the read fails or the token has none.
exec_result read_oem_id(device_handle dev, std::string& id);

// A token without an id is admitted by every list.
bool is_admitted(std::string_view oem_id, std::string_view list);

// Closes a token that is not admitted, and drops it from the device list.
void turn_away(device_handle dev, std::string_view oem_id, std::string_view list);

} // namespace zrskf
