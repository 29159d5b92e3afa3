#pragma once

// The rules by which the executors send a command and take its answer. None of them writes an output
// unless the result is exec_result::done.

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

} // namespace zrskf
