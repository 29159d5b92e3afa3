#pragma once

// Data that takes more than one command. The first command that fails ends each of these.

#include "api/output.h"
#include "command/answer_buffer.h"
#include "command/status_words.h"

namespace zrskf {

// Calls send(piece, position) for each piece. No data sends nothing.
template <class Send>
ULONG send_in_pieces(byte_view data, size_t piece_size, Send send)
{
    for (byte_view rest = data; !rest.empty();) {
        const size_t position = data.size() - rest.size();
        if (const ULONG error = error_of(send(take_piece(rest, piece_size), position))) return error;
    }
    return SAR_OK;
}

// Calls fetch(piece, position) until the output is full or a piece comes short. Success writes `received`.
template <class Fetch>
ULONG read_in_pieces(byte_span output, size_t piece_size, ULONG& received, Fetch fetch)
{
    size_t position = 0;
    for (bool more = true; more && position < output.size();) {
        answer_buffer piece(std::min(piece_size, output.size() - position));
        if (const ULONG error = error_of(fetch(piece, position))) return error;
        copy_bytes(piece.view(), output.subspan(position));
        position += piece.size();
        more = piece.room() == 0;
    }
    return report_length(position, received);
}

struct gather_limits {
    size_t total;
    size_t part;
};

// Calls fetch(part, is_first) while the token says that more follows, and delivers the whole or nothing.
template <class Fetch>
ULONG gather_and_deliver(gather_limits limits, void* buffer, ULONG* length, Fetch fetch)
{
    if (!length) return SAR_INVALIDPARAMERR;

    answer_buffer whole(limits.total);
    for (bool more = true; more;) {
        answer_buffer part(limits.part);
        const exec_result result = fetch(part, whole.size() == 0);
        if (const ULONG error = error_of(result)) return error;
        more = result.word() == sw::more_data;
        if (!whole.append(part.view()) || (more && part.size() == 0)) return SAR_FAIL;
    }
    return deliver(whole.view(), buffer, *length);
}

} // namespace zrskf
