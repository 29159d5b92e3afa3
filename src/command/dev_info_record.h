#pragma once

#include "foundation/bytes.h"

#include <zrskf/skf.h>

namespace zrskf {

// The token's description of itself. What a short answer leaves out is zero.
struct dev_info_record {
    // The most that a command may hold, and how much of that is kept for the fields around the data.
    static constexpr u32 command_overhead = 32;
    u32 max_command_size() const;

    u32 capabilities() const;
    u32 second_capabilities() const;
    bool has_fingerprint_reader() const { return (capabilities() & 0x0002) != 0; }

    VERSION firmware_version() const;
    void set_total_space(u32 size);

    std::array<u8, 288> bytes{};
};

DEVINFO devinfo_from_token(const dev_info_record& record);

// For formatting a token. The total space is left to the caller.
dev_info_record devinfo_to_token(const DEVINFO& info);

struct short_dev_info_record {
    static constexpr size_t field_size = 32;

    byte_view first_field() const { return byte_view(bytes).first(field_size); }
    byte_view name_field() const { return byte_view(bytes).subspan(field_size, field_size); }
    std::string_view name() const { return text_in(name_field()); }

    std::array<u8, 68> bytes{};
};

} // namespace zrskf
