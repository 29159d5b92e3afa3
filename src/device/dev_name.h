#pragma once

#include <string>
#include <string_view>

namespace zrskf {

// The name a device has until its token gives one: Base64 of the SHA-1 of its path, 28 characters.
std::string make_dev_name(std::string_view path);

} // namespace zrskf
