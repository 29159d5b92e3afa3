#pragma once

#include "foundation/bytes.h"

#include <optional>
#include <string>

namespace zrskf {

enum class dev_event : u32 { none = 0, arrival = 1, removal = 2, cancel = 3 };

// Blocks until a device that matches the filter arrives or leaves, or until the wait is cancelled. It
// needs no API mutex. The thread's window stays after an arrival or removal, so that the next wait misses
// nothing. No value when there is no window to wait on.
std::optional<dev_event> dev_event_wait(std::string_view filter);

// From any thread. Without a window it does nothing; with an idle one it ends that window's next wait.
void dev_event_cancel();

// What a broadcast of the given event type about the named device means under the filter. A name that
// has to be compared is left in lower case, and the log shows it so.
dev_event classify_dev_event(u32 event_type, std::string_view filter, std::string& name);

} // namespace zrskf
