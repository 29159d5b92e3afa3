#include "tests/sim/hex.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace sim {
namespace {

constexpr int any_byte = -1;

[[noreturn]] void reject(std::string_view rest)
{
    throw std::invalid_argument("bad hex notation at: " + std::string(rest));
}

// Each reader takes one item off the front of the text.
void read_byte(std::string_view& text, std::vector<int>& items)
{
    if (text.size() < 2) reject(text);
    unsigned value = 0;
    const bool is_any = text.starts_with("??");
    if (!is_any && std::from_chars(text.data(), text.data() + 2, value, 16).ptr != text.data() + 2) reject(text);
    items.push_back(is_any ? any_byte : static_cast<int>(value));
    text.remove_prefix(2);
}

void read_quoted(std::string_view& text, std::vector<int>& items)
{
    const size_t end = text.find('\'', 1);
    if (end == std::string_view::npos) reject(text);
    for (const char character : text.substr(1, end - 1))
        items.push_back(static_cast<unsigned char>(character));
    text.remove_prefix(end + 1);
}

void read_repeat(std::string_view& text, std::vector<int>& items)
{
    size_t count = 0;
    const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), count);
    if (error != std::errc() || items.empty()) reject(text);
    items.resize(items.size() - 1 + count, int{items.back()});
    text.remove_prefix(static_cast<size_t>(end - text.data()));
}

std::vector<int> parse(std::string_view text)
{
    std::vector<int> items;
    while (!text.empty()) {
        switch (text.front()) {
        case ' ':
        case '\n': text.remove_prefix(1); break;
        case '\'': read_quoted(text, items); break;
        case '*': read_repeat(text, items); break;
        default: read_byte(text, items);
        }
    }
    return items;
}

} // namespace

bytes hex(std::string_view text)
{
    const std::vector<int> items = parse(text);
    if (std::ranges::count(items, any_byte) != 0) reject(text);
    return {items.begin(), items.end()};
}

bool matches(byte_view data, std::string_view pattern)
{
    constexpr std::string_view any_rest = "...";

    const bool is_open = pattern.ends_with(any_rest);
    if (is_open) pattern.remove_suffix(any_rest.size());
    const std::vector<int> items = parse(pattern);
    if (is_open && data.size() > items.size()) data = data.first(items.size());
    return std::ranges::equal(items, data, [](int item, int byte) { return item == any_byte || item == byte; });
}

std::string to_hex(byte_view data)
{
    constexpr std::string_view digits = "0123456789ABCDEF";

    std::string text;
    for (const std::uint8_t byte : data)
        text += {digits[byte >> 4], digits[byte & 0x0FU], ' '};
    if (!text.empty()) text.pop_back();
    return text;
}

} // namespace sim
