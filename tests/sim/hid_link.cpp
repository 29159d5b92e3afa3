#include "tests/sim/hid_link.h"

#include "tests/sim/fields.h"
#include "tests/sim/violation.h"

#include <utility>

namespace sim {
namespace {

using namespace fields;

constexpr size_t block_size = 16;
constexpr size_t length_offset = 16;
constexpr size_t answer_length_offset = 2;
constexpr size_t sequence_offset = 19;
constexpr size_t body_offset = 20;
constexpr std::uint8_t answer_marker = 0xAA;

constexpr size_t chunk_payload = 63;
constexpr unsigned first_chunk = 0x80;
constexpr unsigned last_chunk = 0x40;
constexpr unsigned chunk_length_mask = 0x3F;

} // namespace

void hid_link::write(const bytes& report)
{
    if (!require(report.size() == report_size() && report[0] == 0, "an output report has its full size and id 0"))
        return;
    const bytes content(report.begin() + 1, report.end());
    if (owner_.kind() == transport::hid)
        take_frame(content);
    else
        take_chunk(content);
}

bytes hid_link::read()
{
    if (waiting_.empty()) return {};
    bytes report = std::move(waiting_.front());
    waiting_.pop_front();
    return report;
}

void hid_link::take_chunk(const bytes& chunk)
{
    const size_t size = chunk[0] & chunk_length_mask;
    const bool is_last = (chunk[0] & last_chunk) != 0;
    if ((chunk[0] & first_chunk) != 0) partial_frame_.emplace();
    if (!require(partial_frame_.has_value(), "a message starts with a chunk marked as first")) return;
    require(is_last ? size != 0 : size == chunk_payload, "only the last chunk is short, and none is empty");
    require(is_zero_from(chunk, 1 + size), "a chunk is zero beyond its payload");

    std::copy_n(chunk.begin() + 1, size, std::back_inserter(*partial_frame_));
    if (is_last) take_frame(*std::exchange(partial_frame_, std::nullopt));
}

void hid_link::take_frame(const bytes& frame)
{
    const size_t body_size = little_endian(frame, length_offset, 2);
    const size_t end = body_offset + body_size;
    const bool fits =
        owner_.kind() == transport::hid ? end <= frame.size() && is_zero_from(frame, end) : end == frame.size();
    if (!require(fits && frame[length_offset + 2] == 0, "a frame holds what its length says, and no more")) return;

    const bytes block = slice(frame, 0, block_size);
    const bytes body = slice(frame, body_offset, body_size);
    const std::uint8_t sequence = frame[sequence_offset];
    if (block[0] != 0xFE || block[1] != 0x01) {
        require(sequence == 0, "a vendor block has no sequence number");
        return send_answer(0, owner_.ask_block(block, body));
    }
    const std::optional<bytes> apdu = unwrap_command(body);
    if (require(apdu && sequence != 0 && is_zero_from(block, 2), "a command frame is well formed"))
        send_answer(sequence, wrap_answer(owner_.ask(*apdu)));
}

void hid_link::send_answer(std::uint8_t sequence, const bytes& body)
{
    bytes frame(body_offset + body.size());
    frame[0] = answer_marker;
    put_little_endian(frame, answer_length_offset, 2, body.size());
    frame[sequence_offset] = sequence;
    put(frame, body_offset, body);

    if (owner_.kind() == transport::hid) return put(waiting_.emplace_back(frame_report_size), 1, frame);
    for (size_t offset = 0; offset < frame.size(); offset += chunk_payload) {
        const size_t size = std::min(chunk_payload, frame.size() - offset);
        bytes& report = waiting_.emplace_back(chunk_report_size);
        report[1] = static_cast<std::uint8_t>(size | (offset == 0 ? first_chunk : 0) |
                                              (offset + size == frame.size() ? last_chunk : 0));
        put(report, 2, slice(frame, offset, size));
    }
}

} // namespace sim
