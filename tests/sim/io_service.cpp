#include "tests/sim/driver.h"
#include "tests/sim/fields.h"
#include "tests/sim/guarded.h"
#include "tests/sim/scsi_link.h"
#include "tests/sim/violation.h"

#include <map>
#include <utility>

namespace sim {
namespace {

using namespace fields;

enum operation : std::uint32_t {
    op_list = 1000,
    op_open,
    op_close,
    op_send,
    op_receive,
    op_exchange,
    op_block_out = 1007,
    op_block_in,
};

constexpr size_t short_message = 2096;
constexpr size_t long_message = 16420;
constexpr size_t word = 4;
constexpr size_t operation_offset = 4;
constexpr size_t status_offset = 8;
constexpr size_t subject_offset = 16; // model word, path or handle
constexpr size_t apdu_length_offset = 20;
constexpr size_t block_offset = 20;
constexpr size_t block_size = 9;
constexpr size_t block_length_offset = 32;
constexpr size_t model_size = 32;
constexpr size_t list_offset = 48;
constexpr size_t list_entry_size = 256;
constexpr size_t path_size = 260;
constexpr size_t new_handle_offset = 276;

constexpr std::uint32_t status_failed = 1;
constexpr std::uint32_t no_handle = 0xFFFFFFFF;

struct opened_device {
    std::shared_ptr<connection> link;
    std::optional<bytes> answer;
};

struct service_state {
    endpoint front;
    std::map<std::uint32_t, opened_device> handles;
    std::uint32_t last_handle = 0x100;
};

using service = guarded<service_state>;

std::string subject_text(const bytes& message, size_t size)
{
    const bytes field = slice(message, subject_offset, size);
    return {field.begin(), std::ranges::find(field, 0)};
}

// The bytes that a length field announces. Nothing may follow them.
bytes take_counted(const bytes& message, size_t offset)
{
    const size_t size = little_endian(message, offset, word);
    const size_t start = offset + word;
    if (!require(size <= message.size() - start, "a pipe message holds the data it announces")) return {};
    require(is_zero_from(message, start + size), "a pipe message is zero beyond its data");
    return slice(message, start, size);
}

void put_counted(bytes& reply, size_t offset, const bytes& data)
{
    put_little_endian(reply, offset, word, data.size());
    put(reply, offset + word, data);
}

std::uint32_t list_devices(const bytes& message, bytes& reply)
{
    require(is_zero_from(message, subject_offset + model_size), "a list request holds only the model word");
    const std::string model = subject_text(message, model_size);
    std::uint32_t count = 0;
    for (const auto& candidate : present_devices()) {
        const std::string& path = candidate->path();
        if (candidate->kind() == transport::io_service && path.find(model) != std::string::npos)
            put(reply, list_offset + list_entry_size * count++, bytes(path.begin(), path.end()));
    }
    return count;
}

std::uint32_t open_device(const bytes& message, bytes& reply)
{
    require(is_zero_from(message, subject_offset + path_size), "an open request holds only the path");
    const service state;
    const std::shared_ptr<device> found = find_device(subject_text(message, path_size));
    if (found) state->handles[++state->last_handle].link = std::make_shared<connection>(found, false);
    put_little_endian(reply, new_handle_offset, word, found ? state->last_handle : no_handle);
    return found ? 0 : error_not_found;
}

std::uint32_t carry_block(device& target, operation asked, const bytes& message, bytes& reply)
{
    require(little_endian(message, block_offset + block_size, 3) == 0, "a block in a pipe message has 9 bytes");
    const bytes block = slice(message, block_offset, block_size);
    if (asked == op_block_out) {
        target.ask_block(block, take_counted(message, block_length_offset));
        return 0;
    }
    std::optional<bytes> data = answer_inquiry(block);
    if (!data) data = target.ask_block(block, {});
    data->resize(std::min<size_t>(data->size(), little_endian(message, block_length_offset, word)));
    put_counted(reply, block_length_offset, *data);
    return 0;
}

std::uint32_t carry_apdu(opened_device& opened, operation asked, const bytes& message, bytes& reply)
{
    if (asked != op_receive) opened.answer = opened.link->target().ask(take_counted(message, apdu_length_offset));
    if (asked == op_send) return 0;
    if (!opened.answer) return status_failed;
    put_counted(reply, apdu_length_offset, *std::exchange(opened.answer, std::nullopt));
    return 0;
}

opened_device* find_opened(const bytes& message)
{
    const service state;
    const auto found = state->handles.find(little_endian(message, subject_offset, word));
    return found == state->handles.end() ? nullptr : &found->second;
}

std::uint32_t perform(operation asked, const bytes& message, bytes& reply)
{
    if (asked == op_list) return list_devices(message, reply);
    if (asked == op_open) return open_device(message, reply);
    if (asked == op_close)
        return service()->handles.erase(little_endian(message, subject_offset, word)) == 1 ? 0 : status_failed;

    opened_device* opened = find_opened(message);
    if (!opened || !opened->link->is_alive()) return status_failed;
    if (asked >= op_block_out) return carry_block(opened->link->target(), asked, message, reply);
    return carry_apdu(*opened, asked, message, reply);
}

std::shared_ptr<device> addressee(operation asked, const bytes& message)
{
    if (asked == op_list) return nullptr;
    if (asked == op_open) return find_device(subject_text(message, path_size));
    const opened_device* opened = find_opened(message);
    return opened && opened->link->is_alive() ? opened->link->target().shared_from_this() : nullptr;
}

bool is_well_formed(operation asked, const bytes& message)
{
    const bool is_long = asked == op_block_out || asked == op_block_in;
    return (is_long || (asked >= op_list && asked <= op_exchange)) &&
           message.size() == (is_long ? long_message : short_message) && matches(message, "'ovra' ??*4 00*8 ...");
}

} // namespace

endpoint& io_service()
{
    return service()->front;
}

std::optional<bytes> serve_pipe_message(const bytes& message, std::uint32_t wait_ms)
{
    const bus_lock lock;
    const auto asked = static_cast<operation>(little_endian(message, operation_offset, word));
    if (!require(is_well_formed(asked, message), "a pipe message has its magic, operation and size"))
        return std::nullopt;

    const std::shared_ptr<device> target = addressee(asked, message);
    endpoint& receiver = target ? *target : io_service();
    outcome result = receiver.carry({request::pipe, message}, [&] {
        bytes reply = slice(message, 0, status_offset);
        reply.resize(message.size());
        put_little_endian(reply, status_offset, word, perform(asked, message, reply));
        return outcome{fault::none, reply};
    });
    receiver.note_wait(wait_ms);
    if (result.trouble != fault::none || result.data.empty()) return std::nullopt;
    return std::move(result.data);
}

void reset_io_service()
{
    const service state;
    state->front = {};
    state->handles.clear();
}

} // namespace sim
