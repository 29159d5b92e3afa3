#include "device/device_hid.h"

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "foundation/os/system.h"

namespace zrskf {
namespace {

constexpr u32 min_report_timeout_ms = 5000;
constexpr u32 min_answer_timeout_ms = 20000;
constexpr int max_frames_read = 3;

constexpr vendor_block apdu_header{0xFE, 0x01};
constexpr u8 apdu_tag = 0x12;
constexpr size_t apdu_prefix_size = 3; // the tag and the length
constexpr u8 answer_marker = 0xAA;

} // namespace

struct device_hid::dev_frame {
    secure_bytes bytes;
    bool has_marker = false;
    size_t stated_length = 0;
    u8 sequence = 0;
    byte_view payload; // as much of it as arrived

    void parse(secure_bytes received)
    {
        bytes = std::move(received);
        byte_reader reader(bytes);
        has_marker = std::ranges::count(reader.bytes(2), answer_marker) != 0;
        stated_length = reader.u16_le();
        sequence = reader.skip(15).u8();
        payload = reader.rest();
    }
};

device_hid::device_hid(std::string_view path, u8& sequence, size_t max_stated_length)
    : device_base(path, min_report_timeout_ms), sequence_(sequence), max_stated_length_(max_stated_length)
{
}

transport_code device_hid::close()
{
    device_.close();
    return transport_ok;
}

transport_code device_hid::send(byte_view apdu)
{
    // 0 is left out: it marks an answer that belongs to any command.
    const auto sequence = static_cast<u8>(sequence_ % 255 + 1);

    byte_writer frame(dev_frame_size);
    frame.bytes(apdu_header).u16_le(apdu_prefix_size + apdu.size()).u8(0).u8(sequence);
    frame.u8(apdu_tag).u16(apdu.size()).bytes(apdu);
    if (frame.overflowed()) return transport_failed;

    sequence_ = sequence;
    return write_message(frame.view()) ? transport_ok : transport_failed;
}

transport_code device_hid::receive(byte_span answer, size_t& length)
{
    dev_frame frame;
    if (const transport_code failure = read_answer(frame)) return failure;

    byte_reader payload(frame.payload);
    if (payload.u8() != apdu_tag) return not_an_apdu_answer;
    const byte_view received = payload.bytes(payload.u16());
    return payload.ok() && copy_answer(received, answer, length) ? transport_ok : bad_answer_length;
}

transport_code device_hid::send_raw(const vendor_block& block, byte_view data)
{
    byte_writer frame(dev_frame_size);
    frame.bytes(block).u16_le(data.size()).u16(0).bytes(data);
    return !frame.overflowed() && write_message(frame.view()) ? transport_ok : transport_failed;
}

transport_code device_hid::receive_raw(const vendor_block& /*block*/, byte_span data, size_t& length)
{
    dev_frame frame;
    if (const transport_code failure = read_answer(frame)) return failure;
    if (!data.data()) {
        length = 0;
        return transport_ok;
    }

    byte_reader payload(frame.payload);
    const byte_view received = payload.bytes(frame.stated_length);
    return payload.ok() && copy_answer(received, data, length) ? transport_ok : bad_frame_length;
}

u32 device_hid::report_timeout()
{
    set_timeout(std::max(get_timeout(), min_report_timeout_ms));
    return get_timeout();
}

transport_code device_hid::read_answer(dev_frame& frame)
{
    const u64 deadline = os_tick_count() + std::max(get_timeout(), min_answer_timeout_ms);

    // Late answers to earlier commands are passed over, but the last frame read is taken as it is.
    for (int count = 0; count < max_frames_read; ++count) {
        std::optional<secure_bytes> received = read_message(deadline);
        if (!received) return read_failed;
        frame.parse(std::move(*received));
        if (frame.sequence == 0 || frame.sequence == sequence_) break;
    }

    if (!frame.has_marker) return no_marker;
    return frame.stated_length > max_stated_length_ ? bad_frame_length : transport_ok;
}

} // namespace zrskf
