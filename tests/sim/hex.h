#pragma once

#include "tests/sim/token.h"

#include <span>
#include <string>
#include <string_view>

namespace sim {

using byte_view = std::span<const std::uint8_t>;

// Bytes from text such as "80 18 0001 'name' 00*14": pairs of digits, quoted characters, and "*n" to
// have the byte before it n times. Blanks are for the reader.
bytes hex(std::string_view text);

// The same notation, with "??" for any byte and a closing "..." for any rest.
bool matches(byte_view data, std::string_view pattern);

// "80 18 00 01", which hex() reads back.
std::string to_hex(byte_view data);

} // namespace sim
