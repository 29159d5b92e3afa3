#include "tests/hostile/arguments.h"

#include "tests/sim/token/wire.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace hostile {
namespace {

using action = edit::action;

// The token's own codes for these algorithms pass as identifiers too.
size_t key_size(ULONG algorithm)
{
    const auto is = [&](std::initializer_list<ULONG> ecb_forms) {
        return std::ranges::any_of(ecb_forms, [&](ULONG ecb) { return algorithm == ecb || algorithm == ecb + 1; });
    };
    if (is({SGD_DES_ECB, 0x80000211})) return 8;
    if (is({SGD_3DES168_ECB, SGD_AES192_ECB, 1, 0x80000241, 0x80000121})) return 24;
    return is({SGD_AES256_ECB, 0x80000141}) ? 32 : 16;
}

template <class Value>
Value read_as(const std::uint8_t* memory)
{
    Value value;
    std::memcpy(&value, memory, sizeof value);
    return value;
}

template <class Value>
const Value& picked(const std::vector<Value>& choices, const edit& change)
{
    return choices[change.number % choices.size()];
}

} // namespace

arguments::arguments(const export_row& row, const argument_edits& edits, const surroundings& around)
    : parameters_(row.parameters), edits_(edits), around_(around), words_(parameters_.size()),
      blocks_(parameters_.size())
{
    for (size_t position = 0; position < parameters_.size(); ++position)
        make(position);
    for (size_t position = 0; position < parameters_.size(); ++position)
        if (parameters_[position].kind == role::length_of_next)
            words_[position] = blocks_[position + 1].size / parameters_[position + 1].unit;
}

HANDLE arguments::new_handle(size_t position) const
{
    if (parameters_[position].kind != role::new_handle || words_[position] == 0) return nullptr;
    return read_as<HANDLE>(blocks_[position].memory.get());
}

std::vector<std::pair<size_t, size_t>> arguments::untouched() const
{
    // A call that only asks for a length owes nothing else.
    for (size_t position = 0; position < parameters_.size(); ++position)
        if (parameters_[position].kind == role::room && words_[position - 1] == 0) return {};

    std::vector<std::pair<size_t, size_t>> found;
    for (size_t position = 0; position < parameters_.size(); ++position) {
        const parameter& described = parameters_[position];
        if (described.kind == role::new_handle && !new_handle(position)) found.emplace_back(position, 0);
        if (described.kind != role::output || words_[position] == 0) continue;

        const byte_view result = delivered(position);
        for (const auto [start, size] :
             described.written ? described.written(result) : std::vector<byte_range>{{0, result.size()}}) {
            if (start + size > result.size()) throw std::length_error("a blob claims more than it holds");
            for (size_t offset = start; offset < start + size; ++offset)
                if (result[offset] == around_.filler) found.emplace_back(position, offset);
        }
    }
    return found;
}

void arguments::make(size_t position)
{
    using sim::chip::join;

    std::uintptr_t& word = words_[position];
    switch (parameters_[position].kind) {
    case role::number: word = number(position); break;
    case role::handle: word = reinterpret_cast<std::uintptr_t>(handle(position)); break;
    case role::system_handle:
        if (!is_cleared(position)) word = reinterpret_cast<std::uintptr_t>(around_.open_device());
        break;
    case role::device_path:
        allocate(position, join(content(position, sim::chip::to_bytes(around_.device_path)), bytes{0}));
        break;
    case role::text: allocate(position, join(input(position), bytes{0})); break;
    case role::input:
    case role::key_value: allocate(position, input(position)); break;
    case role::length: word = blocks_[position - 1].size; break;
    case role::length_of_next: break;
    case role::new_handle: allocate(position, bytes(sizeof(HANDLE))); break;
    case role::output: allocate(position, output(position)); break;
    case role::room: allocate(position, sim::chip::le32(static_cast<ULONG>(blocks_[position - 1].size))); break;
    }
}

// A buffer that is left out keeps its size, so that NULL comes with a length.
void arguments::allocate(size_t position, const bytes& content)
{
    block& made = blocks_[position] = {std::make_unique<std::uint8_t[]>(content.size()), content.size()};
    std::ranges::copy(content, made.memory.get());
    if (!is_cleared(position)) words_[position] = reinterpret_cast<std::uintptr_t>(made.memory.get());
}

bool arguments::is_cleared(size_t position) const
{
    return std::ranges::count(edits_of(position), action::clear, &edit::what) != 0;
}

std::vector<edit> arguments::edits_of(size_t position) const
{
    std::vector<edit> found;
    for (auto [next, end] = edits_.equal_range(position); next != end; ++next)
        found.push_back(next->second);
    return found;
}

ULONG arguments::number(size_t position) const
{
    const std::vector<ULONG>& choices = parameters_[position].numbers;
    const std::vector<edit> changes = edits_of(position);
    if (changes.empty()) return choices[0];

    const edit& change = changes.back();
    if (change.what == action::pick) return picked(choices, change);
    return change.what == action::clear ? 0 : change.number;
}

HANDLE arguments::handle(size_t position) const
{
    const std::vector<edit> changes = edits_of(position);
    if (changes.empty()) {
        const auto found = around_.at_hand.find(parameters_[position].names);
        return found == around_.at_hand.end() ? nullptr : found->second;
    }
    if (is_cleared(position) || around_.all_handles.empty()) return nullptr;
    return picked(around_.all_handles, changes.back());
}

bytes arguments::content(size_t position, bytes usual) const
{
    const std::vector<bytes>& choices = parameters_[position].contents;
    for (const edit& change : edits_of(position)) {
        if (change.what == action::pick && !choices.empty()) usual = picked(choices, change);
        if (change.what != action::clear) change.apply(usual);
    }
    return usual;
}

bytes arguments::input(size_t position) const
{
    const parameter& described = parameters_[position];
    bytes made = content(position, described.contents[0]);
    if (described.required_size) made.resize(described.required_size(made));
    if (described.kind == role::key_value) made.resize(key_size(number(position + 1)));
    return made;
}

bytes arguments::output(size_t position) const
{
    const parameter& described = parameters_[position];
    size_t size = described.numbers[0];
    if (described.has_any_size) size = content(position, bytes(size)).size();
    if (described.grows_with_input) {
        const auto length = std::ranges::find(parameters_, role::length, &parameter::kind);
        size += std::max<size_t>(words_[static_cast<size_t>(length - parameters_.begin())], 1);
    }
    return bytes(size, around_.filler);
}

byte_view arguments::delivered(size_t position) const
{
    const byte_view whole(blocks_[position].memory.get(), blocks_[position].size);
    if (position + 1 == parameters_.size() || parameters_[position + 1].kind != role::room) return whole;

    const auto length = read_as<ULONG>(blocks_[position + 1].memory.get());
    if (length > whole.size()) throw std::length_error("a success reports more bytes than there is room for");
    return whole.first(length);
}

} // namespace hostile
