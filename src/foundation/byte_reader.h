#pragma once

#include "foundation/bytes.h"

namespace zrskf {

// Takes fields off untrusted bytes. A field beyond the end reads as zero or empty, and the reader is
// no longer ok() from then on. Integers are big-endian unless named otherwise.
class byte_reader {
public:
    explicit byte_reader(byte_view input) : rest_(input) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint16_t u16_le();
    std::uint32_t u32_le();
    std::uint32_t number(size_t width);
    byte_view bytes(size_t count);
    byte_view rest() { return bytes(rest_.size()); }

    // Fills the whole destination, or none of it.
    byte_reader& into(byte_span destination);
    byte_reader& skip(size_t count);

    bool ok() const { return ok_; }
    size_t remaining() const { return rest_.size(); }

private:
    byte_view rest_;
    bool ok_ = true;
};

} // namespace zrskf
