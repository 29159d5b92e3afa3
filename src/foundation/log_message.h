#pragma once

#include "foundation/bytes.h"

#include <initializer_list>
#include <stdexcept>
#include <string>

namespace zrskf {

// The conversions of a format: '%', a width, an optional 'l' and one of the kinds that log_message knows.
// Any other one fails to compile, for the writer would not render it as printf does.
consteval size_t count_conversions(std::string_view text)
{
    size_t count = 0;
    for (size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at)) {
        at = text.find_first_not_of("0123456789", at + 1);
        if (at < text.size() && text[at] == 'l') ++at;
        if (at >= text.size() || std::string_view("sduxp").find(text[at]) == std::string_view::npos)
            throw std::logic_error("the log writer does not know this conversion");
        ++count;
    }
    return count;
}

// A printf-style format with `Count` conversions. Only a literal can become one, so text from
// outside is never a format, and a wrong number of values does not compile.
template <size_t Count>
struct log_format {
    consteval log_format(const char* literal) : text(literal)
    {
        if (count_conversions(text) != Count) throw std::logic_error("the format does not match its values");
    }

    std::string_view text;
};

// The value of one conversion: a text, or 32 bits of a number, handle or address.
struct log_value {
    template <class Number>
    requires std::is_integral_v<Number> || std::is_enum_v<Number> log_value(Number value)
        : number(static_cast<u32>(value))
    {
    }
    log_value(const void* address) : log_value(reinterpret_cast<std::uintptr_t>(address)) {}
    log_value(const char* characters) : text(characters ? characters : "(null)") {}
    log_value(std::string_view characters) : text(characters) {}
    log_value(const std::string& characters) : text(characters) {}

    u32 number = 0;
    std::string_view text;
};

// The text of one log record. It knows %s, %d, %u, %x and %p with a zero-filled width, and is cut at
// its capacity. It never allocates or throws.
class log_message {
public:
    static constexpr size_t capacity = 2047;

    // NOLINTNEXTLINE(modernize-use-equals-default): that would clear the whole buffer for each record
    log_message() {}

    template <class... Values>
    log_message& format(log_format<sizeof...(Values)> pattern, const Values&... values)
    {
        append_formatted(pattern.text, {log_value(values)...});
        return *this;
    }

    std::string_view text() const { return {characters_.data(), size_}; }

private:
    void append_formatted(std::string_view pattern, std::initializer_list<log_value> values);
    void append_value(std::string_view conversion, const log_value& value);
    void append(std::string_view more);

    std::array<char, capacity> characters_;
    size_t size_ = 0;
};

} // namespace zrskf
