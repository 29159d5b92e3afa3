#pragma once

#include "tests/sim/bus.h"

namespace sim {

constexpr size_t frame_report_size = 1093;
constexpr size_t chunk_report_size = 65;

// The token's end of the three HID transports.
class hid_link {
public:
    explicit hid_link(device& owner) : owner_(owner) {}

    size_t report_size() const { return owner_.kind() == transport::hid ? frame_report_size : chunk_report_size; }

    void write(const bytes& report);
    void flush() { waiting_.clear(); }

    // Empty when no report is waiting.
    bytes read();

private:
    void take_chunk(const bytes& chunk);
    void take_frame(const bytes& frame);
    void send_answer(std::uint8_t sequence, const bytes& body);

    device& owner_;
    std::optional<bytes> partial_frame_;
    std::deque<bytes> waiting_;
};

} // namespace sim
