#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zrskf {

using path_list = std::vector<std::string>;

// The three roads on which tokens are found. Each adds the paths it finds, until there are 32 in all.

// HID interfaces whose path contains an item of the list, spelled as the system spells them.
void winhid_discover(std::string_view hid_ids, path_list& paths);

// CD-ROM interfaces whose path contains the model word, in lower case.
void windevice_discover(std::string_view model, path_list& paths);

// What the I/O service lists for the model word, but for HID paths.
void winrpc_discover(std::string_view model, path_list& paths);

// Whether the path holds "hid", in any letter case. Such a device is opened by a HID transport, the others by
// the pipe or by SCSI.
bool is_hid_path(std::string_view path);

} // namespace zrskf
