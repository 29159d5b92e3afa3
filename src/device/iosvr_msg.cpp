#include "device/iosvr_msg.h"

#include "foundation/os/io_service.h"

namespace zrskf {
namespace {

constexpr const wchar_t* pipe_name = LR"(\\.\pipe\OrvaneIOSvr)";
constexpr u32 pipe_wait_ms = 30000;

constexpr size_t header_size = 16;
constexpr size_t status_offset = 8;

constexpr size_t message_size(iosvr_command command)
{
    return command >= iosvr_command::block_out ? 16420 : 2096;
}

} // namespace

iosvr_msg::iosvr_msg(iosvr_command command) : size_(message_size(command)), request_(size_)
{
    request_.text("ovra").u32_le(static_cast<u32>(command)).fill(header_size - status_offset);
}

bool iosvr_msg::call()
{
    if (request_.overflowed()) return false;

    reply_ = request_.take();
    reply_.resize(size_);
    const std::optional<size_t> received = os_call_named_pipe(pipe_name, reply_, pipe_wait_ms);
    reply_.resize(std::min(received.value_or(0), size_));

    byte_reader header(reply_);
    status_ = header.skip(status_offset).u32_le();
    return header.ok();
}

byte_reader iosvr_msg::reply() const
{
    return byte_reader(reply_).skip(header_size);
}

} // namespace zrskf
