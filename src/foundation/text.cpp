#include "foundation/text.h"

namespace zrskf {

std::string bytes_to_hex(byte_view bytes)
{
    std::string text;
    for (const u8 byte : bytes)
        text.append(byte_to_hex(byte).data(), 2);
    return text;
}

std::string to_lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::vector<std::string_view> split_tokens(std::string_view text, char separator, size_t limit)
{
    std::vector<std::string_view> items;
    while (!text.empty() && items.size() < limit) {
        const std::string_view item = text.substr(0, text.find(separator));
        if (!item.empty()) items.push_back(item);
        text.remove_prefix(std::min(text.size(), item.size() + 1));
    }
    return items;
}

std::vector<std::string> split_names(byte_view list)
{
    std::vector<std::string> names;
    for (auto name = text_in(list); !name.empty(); name = text_in(list)) {
        names.emplace_back(name);
        take_piece(list, name.size() + 1);
    }
    return names;
}

} // namespace zrskf
