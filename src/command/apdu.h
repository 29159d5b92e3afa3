#pragma once

#include "command/status_words.h"
#include "crypto/sm4.h"

namespace zrskf {

// The cases of ISO/IEC 7816-4. An automatic case becomes short or extended by its Le.
enum class apdu_case : u32 {
    case_1 = 1,
    short_2 = 2,
    short_3 = 3,
    short_4 = 4,
    extended_2 = 0x12,
    extended_3 = 0x13,
    extended_4 = 0x14,
    automatic_2 = 0x22,
    automatic_3 = 0x23,
    automatic_4 = 0x24,
};

enum class apdu_result : i32 {
    done = 0,
    invalid_arguments = -1300,
    buffer_too_small = -1303,
    invalid_data = -1305,
    failed = -1400,
};

struct apdu_header {
    constexpr apdu_header(u8 class_byte, u8 instruction, u8 first, u8 second)
        : cla(class_byte), ins(instruction), p1(first), p2(second)
    {
    }

    // P1 and P2 as one big-endian value.
    constexpr apdu_header(u8 class_byte, u8 instruction, u16 p1p2)
        : apdu_header(class_byte, instruction, static_cast<u8>(p1p2 >> 8), static_cast<u8>(p1p2))
    {
    }

    u8 cla, ins, p1, p2;
};

// One token command and, after the exchange, its answer. Both are wiped with it.
struct apdu : apdu_header {
    apdu(apdu_case command_case, apdu_header header, std::string_view literal_name)
        : apdu_header(header), cse(command_case), name(literal_name)
    {
    }

    // Reads an encoded command into the record.
    apdu_result parse(byte_view bytes);

    void set_data(byte_view bytes) { data.assign(bytes.begin(), bytes.end()); }
    void set_chaining() { cla |= chaining_bit; }
    void clear_chaining() { cla &= static_cast<u8>(~chaining_bit); }

    // Adds to the data a 4-byte SM4 CBC-MAC over header, length and data.
    void append_mac(sm4_key key, std::span<const u8, sm4_block_size> iv);

    // The same command without data, Le and time-out.
    std::unique_ptr<apdu> clone() const;

    void detect_case();
    apdu_result check() const;

    // The encoded length; 0 for a case that has no encoding.
    size_t get_length() const;
    apdu_result to_bytes(byte_span buffer, size_t& length) const;

    // These two also write the trace.
    apdu_result encode_for_send(secure_bytes& encoded);
    apdu_result decode_received(byte_view answer);

    apdu_result set_resp(byte_view answer);
    // After an exchange, the token's SW1 SW2, or the local word of an exchange that failed.
    u32 get_sw() const { return u32{sw1} << 8 | sw2; }
    void set_sw(u32 word)
    {
        sw1 = static_cast<u8>(word >> 8);
        sw2 = static_cast<u8>(word);
    }

    static constexpr u8 chaining_bit = 0x10;

    apdu_case cse;
    std::string_view name;
    secure_bytes data;
    size_t le = 0;
    u32 timeout = 0;     // in milliseconds; 0 leaves it to the transport
    bool secret = false; // its bytes and those of its answer stay out of the log

    // Set by a builder whose arguments do not fit. Such a command is never sent.
    std::optional<exec_result> rejection;

    secure_bytes resp;
    u8 sw1 = 0;
    u8 sw2 = 0;
};

using apdu_holder = std::unique_ptr<apdu>;

} // namespace zrskf
