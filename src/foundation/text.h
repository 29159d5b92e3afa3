#pragma once

#include "foundation/bytes.h"

#include <string>

namespace zrskf {

// Lower-case hexadecimal, high nibble first.
constexpr std::array<char, 2> byte_to_hex(u8 byte)
{
    constexpr std::string_view digits = "0123456789abcdef";
    return {digits[byte >> 4], digits[byte & 0x0FU]};
}

std::string bytes_to_hex(byte_view bytes);

constexpr bool str_contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// ASCII only: the host's locale must not decide which device a path names.
std::string to_lower(std::string_view text);

// The first `limit` items between separators. Adjacent separators count as one.
std::vector<std::string_view> split_tokens(std::string_view text, char separator, size_t limit);

// The names of a multi-string, up to the empty name that ends it and never beyond its length.
std::vector<std::string> split_names(byte_view list);

} // namespace zrskf
