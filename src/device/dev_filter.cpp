/*
 * Splits a device filter into its fields and matches names against ID lists by substring.
 */
#include "device/dev_filter.h"

#include "foundation/text.h"

namespace zrskf {

std::optional<dev_filter> split_dev_filter(std::string_view filter)
{
    const auto fields = split_tokens(filter, ',', 3);
    // "rx4200" alone is refused, while "rx4200,vid_3a7d" passes with hid_ids empty.
    if (fields.size() < 2) return std::nullopt;
    return dev_filter{fields[0], fields[1], fields.size() > 2 ? fields[2] : ""};
}

bool match_id_list(std::string_view name, std::string_view list)
{
    constexpr size_t max_items = 16;

    return std::ranges::any_of(split_tokens(list, '|', max_items),
                               [&](std::string_view item) { return str_contains(name, item); });
}

} // namespace zrskf
