#include "command/executor.h"

#include "command/builders/cmd_builder.h"
#include "command/dev_channel.h"

namespace zrskf {

exec_result exec_status(device_handle dev, const apdu_holder& command, u32 also_accepted)
{
    if (command->rejection) return *command->rejection;
    const bool exchanged = dev_channel::instance().transmit(dev, *command) == transmit_result::done;
    const u32 word = command->get_sw();
    if (!exchanged) return {exec_result::channel_failed, word};
    return {word == sw::ok || word == also_accepted ? exec_result::done : exec_result::refused, word};
}

exec_result exec_copy(device_handle dev, const apdu_holder& command, answer_buffer& out, u32 also_accepted)
{
    const exec_result result = exec_status(dev, command, also_accepted);
    if (result != exec_result::done) return result;
    return out.append(command->resp) ? result : exec_result::bad_length;
}

exec_result exec_record(device_handle dev, const apdu_holder& command, byte_span record, size_t min_size)
{
    if (const exec_result result = exec_status(dev, command); result != exec_result::done) return result;
    if (command->resp.size() < min_size || command->resp.size() > record.size()) return exec_result::bad_length;
    copy_bytes(command->resp, record);
    return exec_result::done;
}

exec_result exec_copy_with_key_id(device_handle dev, const apdu_holder& command, id_position position, size_t id_size,
                                  answer_buffer& out, u32& key_id)
{
    if (const exec_result result = exec_status(dev, command); result != exec_result::done) return result;

    const byte_view answer = command->resp;
    if (answer.size() < id_size) return exec_result::bad_length;

    const bool id_first = position == id_position::first;
    const size_t data_size = answer.size() - id_size;
    if (!out.append(id_first ? answer.last(data_size) : answer.first(data_size))) return exec_result::bad_length;
    key_id = byte_reader(id_first ? answer : answer.last(id_size)).number(id_size);
    return exec_result::done;
}

exec_result exec_chained(device_handle dev, const apdu_holder& header, byte_view data)
{
    const size_t piece_size = get_max_data_len(dev);

    header->set_chaining();
    exec_result result = exec_status(dev, header);
    while (result == exec_result::done && !data.empty()) {
        const apdu_holder piece = cmd_builder::clone_with_data(*header, take_piece(data, piece_size));
        if (data.empty()) piece->clear_chaining();
        result = exec_status(dev, piece);
    }
    return result;
}

} // namespace zrskf
