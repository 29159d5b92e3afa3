/*
 * Takes SCSI requests apart and passes their content to the token, choosing by the first byte of
 * the command block. Wrapped commands and bulk data take two requests: data_out lets the token
 * work and stores the result, and a later data_in fetches it. Blocks with another first byte go on
 * as vendor blocks. A result that is absent becomes a SCSI status fault.
 */
#include "tests/sim/scsi_link.h"

#include "tests/sim/fields.h"
#include "tests/sim/violation.h"

#include <utility>

namespace sim {
namespace {

using namespace fields;

constexpr std::uint8_t op_inquiry = 0x12;
constexpr std::uint8_t op_bulk_size = 0xF9;
constexpr std::uint8_t op_bulk_mode = 0xFB;
constexpr std::uint8_t op_apdu = 0xFE;
constexpr std::uint8_t op_bulk_data = 0xFF;

constexpr size_t bulk_unit = 512;

} // namespace

std::optional<bytes> answer_inquiry(const bytes& block)
{
    if (block[0] != op_inquiry) return std::nullopt;
    require(matches(block, "12 00 00 00 80 ...") && is_zero_from(block, 5), "INQUIRY asks for 128 bytes");
    // The fifth byte, 1F, announces 31 more, which makes 36 in all: 8 of header, 8 for the vendor,
    // 16 for the product and 4 for the revision. The spaces pad the names to these widths.
    return hex("05 80 02 02 1F 00 00 00 'Token   ' 'rx4200          ' '1.00'");
}

outcome scsi_link::data_out(const bytes& cdb, const bytes& data)
{
    bool is_good = true;
    switch (cdb[0]) {
    case op_apdu: is_good = take_command(cdb, data); break;
    case op_bulk_data: is_good = take_bulk_data(cdb, data); break;
    case op_bulk_mode:
        is_good = require(cdb[1] <= 1 && is_zero_from(cdb, 2) && data.empty(), "the mode command is well formed");
        owner_.script().set_high_speed_mode(cdb[1] == 1);
        break;
    // Whatever the token answers to a vendor block sent with data is dropped, and the request
    // succeeds.
    default: owner_.ask_block(cdb, data);
    }
    return {is_good ? fault::none : fault::scsi_status};
}

outcome scsi_link::data_in(const bytes& cdb, size_t capacity)
{
    std::optional<bytes> data = respond(cdb, capacity);
    if (!data) return {fault::scsi_status};
    // Cuts but never pads: of the 36 INQUIRY bytes a capacity of 16 gets the first 16, while a
    // capacity of 128 gets just the 36.
    data->resize(std::min(data->size(), capacity));
    return {fault::none, std::move(*data)};
}

bool scsi_link::take_command(const bytes& cdb, const bytes& data)
{
    const std::optional<bytes> apdu = unwrap_command(data);
    // The return also keeps an empty apdu from being dereferenced below.
    if (!require(apdu && matches(cdb, "FE 01 'GMCAPIDFS' 00"), "a SCSI command request is well formed")) return false;
    answer_ = wrap_answer(owner_.ask(*apdu));
    return true;
}

bool scsi_link::take_bulk_data(const bytes& cdb, const bytes& data)
{
    const size_t size = little_endian(cdb, 7, 2);
    // The data travels in whole units, filled up with zeros. A size of 700 needs 1024 bytes, as
    // (700 + 511) / 512 is 2, while 512 needs exactly 512.
    const bool is_padded = data.size() == (size + bulk_unit - 1) / bulk_unit * bulk_unit && is_zero_from(data, size);
    if (!require(cdb[1] == 1 && cdb[2] <= 1 && is_zero_from(cdb, 9) && is_padded, "bulk data is well formed"))
        return false;

    // The token sees only the first size bytes, without the padding.
    bulk_result_ = owner_.script().high_speed_transfer(little_endian(cdb, 3, 4), cdb[2] == 1, slice(data, 0, size));
    // Padded to the length that came in, because the result is read back at that length. If the
    // token gives no result, the sending request already fails.
    if (bulk_result_) bulk_result_->resize(data.size());
    return bulk_result_.has_value();
}

std::optional<bytes> scsi_link::respond(const bytes& cdb, size_t capacity)
{
    switch (cdb[0]) {
    case op_inquiry: return answer_inquiry(cdb);
    case op_apdu:
        require(matches(cdb, "FE 02 'GMCAPIDFS' 00"), "a SCSI answer request is well formed");
        // The exchange makes an answer readable once. A second read, or one without a command
        // before it, finds no value and fails.
        return std::exchange(answer_, std::nullopt);
    case op_bulk_data:
        require(cdb[1] == 2 && is_zero_from(cdb, 2), "the request for a bulk result is well formed");
        require(!bulk_result_ || bulk_result_->size() == capacity, "a bulk result is read at its padded length");
        return std::exchange(bulk_result_, std::nullopt);
    case op_bulk_size: {
        require(is_zero_from(cdb, 1) && capacity == 4, "the request for the bulk size is well formed");
        const std::optional<std::uint32_t> size = owner_.script().high_speed_size();
        if (!size) return std::nullopt;
        bytes field(4);
        // The size goes out with its lowest byte first, so 65536 becomes 00 00 01 00.
        put_little_endian(field, 0, field.size(), *size);
        return field;
    }
    default: return owner_.ask_block(cdb, {});
    }
}

} // namespace sim
