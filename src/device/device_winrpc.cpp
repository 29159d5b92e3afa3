#include "device/device_winrpc.h"

#include <exception>

namespace zrskf {
namespace {

constexpr size_t path_field_size = 260;
constexpr size_t handle_size = 4;

// The service is given the first 9 bytes of a vendor block, in a field of 12.
constexpr size_t block_bytes_sent = 9;
constexpr size_t block_field_size = 12;

transport_code call_for_status(iosvr_msg& call)
{
    return call.call() ? call.status() : transport_failed;
}

} // namespace

device_winrpc::~device_winrpc()
{
    try {
        close();
    } catch (const std::exception&) {
        // Without memory for the message the service keeps its handle.
    }
}

transport_code device_winrpc::open()
{
    close();

    iosvr_msg call(iosvr_command::open);
    call.request().field(get_dev_path(), path_field_size);
    if (!call.call()) return transport_failed;

    byte_reader reply = call.reply();
    const u32 opened = reply.skip(path_field_size).u32_le();
    if (!reply.ok()) return transport_failed;
    service_handle_ = opened;
    return call.status();
}

transport_code device_winrpc::close()
{
    if (service_handle_ == no_handle) return transport_ok;

    iosvr_msg call = message(iosvr_command::close);
    if (!call.call()) return transport_failed;
    service_handle_ = no_handle;
    return call.status();
}

transport_code device_winrpc::send(byte_view apdu)
{
    iosvr_msg call = message(iosvr_command::send_apdu);
    call.request().u32_le(apdu.size()).bytes(apdu);
    return call_for_status(call);
}

transport_code device_winrpc::receive(byte_span answer, size_t& length)
{
    iosvr_msg call = message(iosvr_command::receive_answer);
    call.request().u32_le(answer.size());
    return call_for_answer(call, handle_size, answer, length);
}

transport_code device_winrpc::transmit(byte_view apdu, byte_span answer, size_t& length)
{
    iosvr_msg call = message(iosvr_command::exchange_apdu);
    call.request().u32_le(apdu.size()).bytes(apdu);
    return call_for_answer(call, handle_size, answer, length);
}

transport_code device_winrpc::send_raw(const vendor_block& block, byte_view data)
{
    iosvr_msg call = block_message(iosvr_command::block_out, block, data.size());
    call.request().bytes(data);
    return call_for_status(call) == transport_ok ? transport_ok : transport_failed;
}

transport_code device_winrpc::receive_raw(const vendor_block& block, byte_span data, size_t& length)
{
    iosvr_msg call = block_message(iosvr_command::block_in, block, data.size());
    const transport_code result = call_for_answer(call, handle_size + block_field_size, data, length);
    return result == transport_ok ? transport_ok : transport_failed;
}

iosvr_msg device_winrpc::message(iosvr_command command) const
{
    iosvr_msg call(command);
    call.request().u32_le(service_handle_);
    return call;
}

iosvr_msg device_winrpc::block_message(iosvr_command command, const vendor_block& block, size_t length) const
{
    iosvr_msg call = message(command);
    call.request().field(byte_view(block).first(block_bytes_sent), block_field_size).u32_le(length);
    return call;
}

transport_code device_winrpc::call_for_answer(iosvr_msg& call, size_t offset, byte_span answer, size_t& length)
{
    if (const transport_code failure = call_for_status(call)) return failure;

    byte_reader reply = call.reply().skip(offset);
    const byte_view received = reply.bytes(reply.u32_le());
    return reply.ok() && copy_answer(received, answer, length) ? transport_ok : receive_failed;
}

} // namespace zrskf
