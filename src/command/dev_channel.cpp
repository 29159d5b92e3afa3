#include "command/dev_channel.h"

#include "foundation/logger.h"
#include "foundation/os/system.h"

namespace zrskf {
namespace {

constexpr int lookup_tries = 3;
constexpr u32 lookup_pause_ms = 200;

size_t g_max_data_len = default_max_data_len;

transmit_result fail(apdu& command, transmit_result result, u32 word)
{
    command.set_sw(word);
    g_w = word;
    return result;
}

} // namespace

size_t get_max_data_len()
{
    return g_max_data_len;
}

void set_max_data_len(size_t length)
{
    g_max_data_len = length;
}

transmit_result dev_channel::transmit(device_handle handle, apdu& command)
{
    secure_bytes encoded;
    if (command.encode_for_send(encoded) != apdu_result::done)
        return fail(command, transmit_result::encoding_failed, sw::encoding_failed);

    // Only a lookup that missed is repeated. A failed exchange may have reached the token.
    secure_array<max_answer_size> answer;
    size_t length = 0;
    u32 word = sw::not_listed;
    for (int tries = 0; tries < lookup_tries; ++tries) {
        word = device_transmit(handle, encoded, command.timeout, answer, length);
        if (word != sw::not_listed) break;
        if (check_lost(handle)) return fail(command, transmit_result::device_lost, sw::send_failed);
        os_sleep(lookup_pause_ms);
    }
    if (word != sw::ok) return fail(command, transmit_result::exchange_failed, word);

    if (command.decode_received(first_at_most(answer, length)) != apdu_result::done)
        return fail(command, transmit_result::unreadable_answer, sw::unreadable_answer);
    g_w = command.get_sw();
    return transmit_result::done;
}

exec_result dev_channel::transmit_raw(device_handle handle, byte_view command, byte_span answer, size_t& length) const
{
    zr_logger::log("[raw data]send");
    device_base* device = find_device(handle);
    if (!device || device->send(command) != transport_ok || device->receive(answer, length) != transport_ok)
        return local_failure(sw::send_failed);
    zr_logger::log("[raw data]receive");
    return exec_result::done;
}

exec_result dev_channel::send_raw(device_handle handle, const vendor_block& block, byte_view data) const
{
    device_base* device = find_device(handle);
    if (!device || device->send_raw(block, data) != transport_ok) return local_failure(sw::send_failed);
    return exec_result::done;
}

exec_result dev_channel::receive_raw(device_handle handle, const vendor_block& block, byte_span data,
                                     size_t& length) const
{
    device_base* device = find_device(handle);
    if (!device) return local_failure(sw::send_failed);
    if (device->receive_raw(block, data, length) != transport_ok) return local_failure(sw::receive_failed);
    return exec_result::done;
}

bool dev_channel::check_lost(device_handle handle)
{
    device_base* device = find_device(handle);
    if (!device) return true;
    if (device->check_present() == presence::present) return false;

    device->close();
    device->set_dev_state(device_state::gone);
    devices_.remove_departed();
    return true;
}

u32 dev_channel::device_transmit(device_handle handle, byte_view command, u32 timeout_ms, byte_span answer,
                                 size_t& length) const
{
    device_base* device = find_device(handle);
    if (!device) return sw::not_listed;

    device->set_timeout(timeout_ms);
    switch (device->transmit(command, answer, length)) {
    case transport_ok: return sw::ok;
    case receive_failed: return sw::receive_failed;
    default: return sw::send_failed;
    }
}

} // namespace zrskf
