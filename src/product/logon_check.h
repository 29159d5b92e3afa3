#pragma once

namespace zrskf {

// Whether this process is one that the person at the console could be using now. The library does not export it.
bool may_use_token_now();

} // namespace zrskf
