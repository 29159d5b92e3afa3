#pragma once

#include "foundation/bytes.h"

#include <optional>
#include <string>

namespace zrskf {

enum class interface_class { hid, cdrom };

// The paths of the interfaces that are present now, as the system spells them.
std::vector<std::string> os_list_interfaces(interface_class kind);

// In bytes, with the report id.
struct hid_report_sizes {
    size_t output = 0;
    size_t feature = 0;
};

std::optional<hid_report_sizes> os_hid_report_sizes(const std::string& path);

} // namespace zrskf
