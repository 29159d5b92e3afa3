#pragma once

// What the normal and the high-speed cipher paths share.

#include "api/call_frame.h"
#include "api/output.h"

namespace zrskf {

// No value for an IV that is longer than its field.
inline std::optional<cipher_parameters> to_cipher_parameters(const BLOCKCIPHERPARAM& given)
{
    if (given.IVLen > sizeof given.IV) return std::nullopt;
    return cipher_parameters{byte_view(given.IV).first(given.IVLen), given.PaddingType, given.FeedBitLen};
}

// The buffers of one call. They may be the same: all input is taken before any output is written.
struct cipher_io {
    const BYTE* input;
    ULONG input_size;
    BYTE* output;
    ULONG* output_size;

    bool is_query() const { return !output; }
    bool is_valid() const { return output_size && (is_query() || !is_missing(input, input_size)); }

    // A value when the call ends here, because it only asks for the length or has too little room.
    std::optional<ULONG> ends_before(u64 predicted) const
    {
        if (is_query()) return report_length(predicted, *output_size);
        if (const ULONG error = check_room(predicted, *output_size)) return error;
        return std::nullopt;
    }
};

// Starts an operation on the key's side, and drops what was pending.
void begin_operation(const key_ref& at, u32 padding);

// One call's way through the key's block buffer, on the path that its device uses.
class cipher_stream {
public:
    // Takes the call's input behind the pending bytes.
    cipher_stream(const key_ref& at, cipher_direction direction, const cipher_io& io);

    // Sends chunk after chunk. With `hold_back`, the block that may hold the padding stays pending.
    ULONG send_chunks(bool hold_back);

    // Sends the first pending bytes as one chunk, if there are any, and drops them.
    ULONG send_chunk(size_t size);

    // Sends the end of the message, and drops nothing.
    ULONG send_last(byte_view data);

    ULONG remove_padding();

    // The second also ends the operation, when the output was delivered.
    ULONG deliver_output() const;
    ULONG finish() const;

private:
    ULONG transfer(byte_view data);
    ULONG command(byte_view data, bool last);
    bool is_whole_answer(size_t answer, size_t sent, bool last) const;

    key_ref at_;
    cipher_direction direction_;
    cipher_io io_;
    secure_bytes output_;
};

// An update call from its size test to its output, on either path.
ULONG cipher_update(const key_ref& at, cipher_direction direction, const cipher_io& io);

// The tests that open a final call on either path. A value when the call ends with them.
std::optional<ULONG> ends_before_final_encryption(const key_ref& at, const cipher_io& io);
std::optional<ULONG> ends_before_final_decryption(const key_ref& at, const cipher_io& io);

} // namespace zrskf
