#pragma once

#include "foundation/bytes.h"

namespace zrskf {

// Assembles bytes up to a limit. A field that does not fit is not even read, and the writer stays
// overflowed from then on. Integers are big-endian unless named otherwise, and are cut to their field.
class byte_writer {
public:
    static constexpr size_t unlimited = SIZE_MAX;

    explicit byte_writer(size_t limit = unlimited) : limit_(limit) {}

    byte_writer& u8(size_t value);
    byte_writer& u16(size_t value);
    byte_writer& u32(size_t value);
    byte_writer& u16_le(size_t value);
    byte_writer& u32_le(size_t value);
    byte_writer& bytes(byte_view field);
    byte_writer& text(std::string_view characters) { return bytes(bytes_of(characters)); }
    byte_writer& fill(size_t count, std::uint8_t value = 0);

    // A field of exactly `width` bytes: the content, cut to it or filled up.
    byte_writer& field(byte_view content, size_t width, std::uint8_t filler = 0);
    byte_writer& field(std::string_view content, size_t width, std::uint8_t filler = 0)
    {
        return field(bytes_of(content), width, filler);
    }

    bool overflowed() const { return overflowed_; }
    size_t size() const { return bytes_.size(); }
    byte_view view() const { return bytes_; }
    secure_bytes take() { return std::move(bytes_); }

private:
    bool make_room(size_t count);

    secure_bytes bytes_;
    size_t limit_;
    bool overflowed_ = false;
};

} // namespace zrskf
