#pragma once

#include "tests/sim/bus.h"

namespace sim {

// What a CD-ROM drive answers to INQUIRY, or no value when the block is another command.
std::optional<bytes> answer_inquiry(const bytes& block);

// The token's end of the CD-ROM interface.
class scsi_link {
public:
    explicit scsi_link(device& owner) : owner_(owner) {}

    outcome data_out(const bytes& cdb, const bytes& data);
    outcome data_in(const bytes& cdb, size_t capacity);

private:
    bool take_command(const bytes& cdb, const bytes& data);
    bool take_bulk_data(const bytes& cdb, const bytes& data);
    std::optional<bytes> respond(const bytes& cdb, size_t capacity);

    device& owner_;
    std::optional<bytes> answer_;
    std::optional<bytes> bulk_result_;
};

} // namespace sim
