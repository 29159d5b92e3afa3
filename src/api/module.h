#pragma once

#include "foundation/mutex.h"

namespace zrskf {

constexpr std::string_view api_mutex_name = "Global\\tqsx_mutex";

// Serialises all work on tokens, the device list and the object tree, across threads and processes.
extern zr_mutex g_api_mutex;

} // namespace zrskf
