/*
 * Declares a one-call SHA-1 that returns the digest by value.
 */
#pragma once

#include "foundation/bytes.h"

namespace zrskf {

secure_array<20> sha1(byte_view data);

} // namespace zrskf
