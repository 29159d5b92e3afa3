#pragma once

// The rules by which the executors send a command and take its answer. A rule of one command writes its
// output only when the result is exec_result::done. The two that read in several commands
// (exec_read_in_pieces, exec_gathered) place each piece as it arrives: after a failure their output holds the
// pieces that came before it, and `received` is not written.

#include "command/answer_buffer.h"
#include "command/apdu.h"
#include "device/device_base.h"
#include "foundation/byte_reader.h"

namespace zrskf {

// Nothing is taken from the answer. `also_accepted` is a status word that counts like sw::ok.
exec_result exec_status(device_handle dev, const apdu_holder& command, u32 also_accepted = sw::ok);

// The answer is added to the buffer, which must have room for it.
exec_result exec_copy(device_handle dev, const apdu_holder& command, answer_buffer& out, u32 also_accepted = sw::ok);

// The answer goes to the start of the record, which must hold it. It has at least `min_size` bytes.
exec_result exec_record(device_handle dev, const apdu_holder& command, byte_span record, size_t min_size);

// `read` makes the value from the start of the answer, which must hold all the fields that it reads.
template <class Value, class Read>
exec_result exec_fields(device_handle dev, const apdu_holder& command, Value& out, Read read)
{
    if (const exec_result result = exec_status(dev, command); result != exec_result::done) return result;

    byte_reader answer(command->resp);
    Value value = read(answer);
    if (!answer.ok()) return exec_result::bad_length;
    out = std::move(value);
    return exec_result::done;
}

// The answer starts with a big-endian number of `Width` bytes.
template <size_t Width, class Number>
exec_result exec_number(device_handle dev, const apdu_holder& command, Number& out)
{
    static_assert(Width <= sizeof(Number));
    return exec_fields(dev, command, out,
                       [](byte_reader& answer) { return static_cast<Number>(answer.number(Width)); });
}

enum class id_position { first, last };

// The answer is the id of a new key, `id_size` bytes, and data for the buffer.
exec_result exec_copy_with_key_id(device_handle dev, const apdu_holder& command, id_position position, size_t id_size,
                                  answer_buffer& out, u32& key_id);

// Sends the header with its own data, then `data` in pieces. All but the last carry the chaining bit.
exec_result exec_chained(device_handle dev, const apdu_holder& header, byte_view data);

// Calls send(piece, position) for each piece of at most `piece_size` bytes. No data sends nothing.
template <class Send>
exec_result exec_in_pieces(byte_view data, size_t piece_size, Send send)
{
    for (byte_view rest = data; !rest.empty();) {
        const size_t position = data.size() - rest.size();
        if (const exec_result result = send(take_piece(rest, piece_size), position); result != exec_result::done)
            return result;
    }
    return exec_result::done;
}

// Calls fetch(piece, position) with room for at most `piece_size` bytes until the output is full or a piece comes
// short. Each piece goes to its place in the output at once; `received` is written when all are done.
template <class Fetch>
exec_result exec_read_in_pieces(byte_span output, size_t piece_size, size_t& received, Fetch fetch)
{
    size_t position = 0;
    for (bool more = true; more && position < output.size();) {
        answer_buffer piece(std::min(piece_size, output.size() - position));
        if (const exec_result result = fetch(piece, position); result != exec_result::done) return result;
        copy_bytes(piece.view(), output.subspan(position));
        position += piece.size();
        more = piece.room() == 0;
    }
    received = position;
    return exec_result::done;
}

// Calls fetch(part, is_first) with room for `part_size` bytes while the token answers sw::more_data, and adds the
// parts to `whole`, which starts empty. Parts that overflow it, or an empty part before more, are bad_length.
template <class Fetch>
exec_result exec_gathered(answer_buffer& whole, size_t part_size, Fetch fetch)
{
    for (bool more = true; more;) {
        answer_buffer part(part_size);
        const exec_result result = fetch(part, whole.size() == 0);
        if (result != exec_result::done) return result;
        more = result.word() == sw::more_data;
        if (!whole.append(part.view()) || (more && part.size() == 0)) return exec_result::bad_length;
    }
    return exec_result::done;
}

} // namespace zrskf
