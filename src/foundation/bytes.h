#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zrskf {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i32 = std::int32_t;
using std::size_t;

using byte_view = std::span<const u8>;
using byte_span = std::span<u8>;

inline byte_view bytes_of(std::string_view text)
{
    return {reinterpret_cast<const u8*>(text.data()), text.size()};
}

// The text in a fixed field: up to the first NUL, or the whole field when there is none.
inline std::string_view text_in(byte_view field)
{
    const std::string_view text(reinterpret_cast<const char*>(field.data()), field.size());
    return text.substr(0, text.find('\0'));
}

// The bytes of a packed record of the public interface.
template <class Record>
requires std::has_unique_object_representations_v<Record>
auto record_bytes(Record& record)
{
    using byte = std::conditional_t<std::is_const_v<Record>, const u8, u8>;
    return std::span<byte, sizeof(Record)>(reinterpret_cast<byte*>(&record), sizeof(Record));
}

inline byte_view first_at_most(byte_view bytes, size_t limit)
{
    return bytes.first(std::min(bytes.size(), limit));
}

// Copies as much as fits and leaves the rest of the destination alone.
inline void copy_bytes(byte_view source, byte_span destination)
{
    const size_t count = std::min(source.size(), destination.size());
    if (count != 0) std::memmove(destination.data(), source.data(), count);
}

// Takes the next piece of at most `limit` bytes off the front of `rest`.
inline byte_view take_piece(byte_view& rest, size_t limit)
{
    const byte_view piece = first_at_most(rest, limit);
    rest = rest.subspan(piece.size());
    return piece;
}

constexpr size_t round_down(size_t value, size_t unit)
{
    return value - value % unit;
}

constexpr size_t round_up(size_t value, size_t unit)
{
    return round_down(value + unit - 1, unit);
}

// Zeroes memory in a way that the optimiser cannot drop.
inline void wipe(void* memory, size_t size)
{
    std::memset(memory, 0, size);
    asm volatile("" : : "r"(memory) : "memory");
}

template <class T>
struct wiping_allocator {
    using value_type = T;

    wiping_allocator() = default;
    template <class Other>
    explicit wiping_allocator(const wiping_allocator<Other>& /*other*/)
    {
    }

    T* allocate(size_t count) { return std::allocator<T>().allocate(count); }

    void deallocate(T* memory, size_t count)
    {
        wipe(memory, count * sizeof(T));
        std::allocator<T>().deallocate(memory, count);
    }

    bool operator==(const wiping_allocator&) const = default;
};

// Bytes that are wiped when their memory is released, also when it is released because they grow.
using secure_bytes = std::vector<u8, wiping_allocator<u8>>;

inline void append_bytes(secure_bytes& bytes, byte_view more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// An array or record that starts as zeros and is wiped at the end of its life.
template <class T>
requires std::is_trivially_copyable_v<T>
struct wiped : T {
    wiped() : T() {}
    wiped(const wiped&) = default;
    wiped& operator=(const wiped&) = default;
    ~wiped() { wipe(static_cast<T*>(this), sizeof(T)); }
};

template <size_t Size>
using secure_array = wiped<std::array<u8, Size>>;

} // namespace zrskf
