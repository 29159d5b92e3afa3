#pragma once

#include <optional>
#include <string_view>

namespace zrskf {

// The fields of a device filter such as "rx4200,vid_3a7d&pid_c41e,vid_3a7d&pid_b29f". They point into it,
// and are matched as they stand against lower-cased paths.
struct dev_filter {
    std::string_view model;   // in the path of the token's CD-ROM interface
    std::string_view usb_id;  // of that kind of token, for device events
    std::string_view hid_ids; // of HID tokens, separated by "|"; empty when the field is missing
};

// No value for fewer than two fields.
std::optional<dev_filter> split_dev_filter(std::string_view filter);

// Whether the name contains one of the first 16 items of a list separated by "|".
bool match_id_list(std::string_view name, std::string_view list);

} // namespace zrskf
