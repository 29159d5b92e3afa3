#include "foundation/log_message.h"

#include <algorithm>
#include <charconv>

namespace zrskf {

void log_message::append_formatted(std::string_view pattern, std::initializer_list<log_value> values)
{
    for (const log_value& value : values) {
        const size_t start = pattern.find('%');
        const size_t end = pattern.find_first_of("sduxp", start) + 1;
        append(pattern.substr(0, start));
        append_value(pattern.substr(start + 1, end - start - 1), value);
        pattern.remove_prefix(end);
    }
    append(pattern);
}

void log_message::append_value(std::string_view conversion, const log_value& value)
{
    constexpr size_t address_width = 8;

    const char kind = conversion.back();
    // As printf reads a C string: up to its first NUL.
    if (kind == 's') return append(value.text.substr(0, value.text.find('\0')));

    size_t width = kind == 'p' ? address_width : 0;
    std::from_chars(conversion.data(), conversion.data() + conversion.size(), width);

    std::array<char, 11> digits{};
    char* const first = digits.data();
    char* const last = first + digits.size();
    char* const end = kind == 'd' ? std::to_chars(first, last, static_cast<i32>(value.number)).ptr
                                  : std::to_chars(first, last, value.number, kind == 'u' ? 10 : 16).ptr;
    // The Windows C runtime writes an address in capitals.
    if (kind == 'p')
        std::transform(first, end, first,
                       [](char digit) { return digit >= 'a' ? static_cast<char>(digit - 'a' + 'A') : digit; });

    const std::string_view number(first, end);
    for (size_t written = number.size(); written < width; ++written)
        append("0");
    append(number);
}

void log_message::append(std::string_view more)
{
    size_ += more.copy(characters_.data() + size_, capacity - size_);
}

} // namespace zrskf
