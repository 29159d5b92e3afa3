#include "command/apdu.h"

#include "crypto/cbc_mac.h"
#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "foundation/logger.h"

namespace zrskf {
namespace {

constexpr u32 extended_bit = 0x10;
constexpr size_t header_size = 4;
constexpr size_t max_short_lc = 255;
constexpr size_t max_short_le = 256;
constexpr size_t max_extended_lc = 65535;
constexpr size_t max_extended_le = 65536;

constexpr u32 case_number(apdu_case cse)
{
    return static_cast<u32>(cse) & 0x0F;
}

constexpr bool is_extended(apdu_case cse)
{
    return (static_cast<u32>(cse) & extended_bit) != 0;
}

constexpr apdu_case make_case(u32 number, bool extended)
{
    return apdu_case{number | (extended ? extended_bit : 0)};
}

constexpr const char* form_of(apdu_case cse)
{
    return is_extended(cse) ? "extended" : "short";
}

bool keeps_size_rule(const apdu& command)
{
    if (static_cast<u32>(command.cse) >= extended_bit)
        return is_extended(command.cse) && command.le <= max_extended_le && command.data.size() <= max_extended_lc;
    return command.cse == apdu_case::case_1 || (command.le <= max_short_le && command.data.size() <= max_short_lc);
}

bool keeps_content_rule(const apdu& command)
{
    const u32 number = case_number(command.cse);
    const bool has_data = number >= 3;
    const bool may_have_le = number % 2 == 0;
    return command.data.empty() != has_data && (may_have_le || command.le == 0);
}

// The header and the length field that follows it, which holds Lc or, in case 2, Le.
byte_writer start_encoding(const apdu& command, std::optional<size_t> length)
{
    byte_writer bytes;
    bytes.u8(command.cla).u8(command.ins).u8(command.p1).u8(command.p2);
    if (length && is_extended(command.cse))
        bytes.u8(0).u16(*length);
    else if (length)
        bytes.u8(*length);
    return bytes;
}

secure_bytes encode(const apdu& command)
{
    switch (case_number(command.cse)) {
    case 1: return start_encoding(command, std::nullopt).take();
    case 2: return start_encoding(command, command.le).take();
    default: break;
    }

    // The tokens take a short case 4 without its Le.
    byte_writer bytes = start_encoding(command, command.data.size());
    bytes.bytes(command.data);
    if (command.cse == apdu_case::extended_4) bytes.u16(command.le);
    return bytes.take();
}

// The Le that a length field stands for.
size_t expected_length(size_t field, bool extended)
{
    if (field != 0) return field;
    return extended ? max_extended_le : max_short_le;
}

} // namespace

apdu_result apdu::parse(byte_view bytes)
{
    if (bytes.size() < header_size) {
        zr_logger::log("APDU too short (must be at least 4 bytes)");
        return apdu_result::invalid_data;
    }
    *this = apdu(apdu_case::case_1, {bytes[0], bytes[1], bytes[2], bytes[3]}, name);

    byte_reader body(bytes.subspan(header_size));
    if (body.remaining() == 0) {
        zr_logger::log("CASE_1 APDU: %lu bytes:\tins=%02x p1=%02x p2=%02x lc=%04x le=%04x", bytes.size(), ins, p1, p2,
                       data.size(), le);
        return apdu_result::done;
    }

    const bool extended = body.remaining() >= 3 && bytes[header_size] == 0;
    const auto read_length = [&]() -> size_t { return extended ? body.u16() : body.u8(); };
    body.skip(extended ? 1 : 0);

    // An Lc is never zero, so such a field is an Le.
    const size_t length = read_length();
    if (length == 0 || body.remaining() == 0) {
        cse = make_case(2, extended);
        le = expected_length(length, extended);
    } else if (length > body.remaining()) {
        zr_logger::log("APDU too short (need %lu more bytes)", length - body.remaining());
        return apdu_result::invalid_data;
    } else {
        set_data(body.bytes(length));
        const bool has_le = body.remaining() >= (extended ? 2U : 1U);
        cse = make_case(has_le ? 4 : 3, extended);
        if (has_le) le = expected_length(read_length(), extended);
    }

    if (body.remaining() != 0) {
        zr_logger::log("APDU too long (%lu bytes extra)", body.remaining());
        return apdu_result::invalid_data;
    }
    zr_logger::log("Case %d %s APDU, %lu bytes:\tins=%02x p1=%02x p2=%02x lc=%04x le=%04x", case_number(cse),
                   form_of(cse), bytes.size(), ins, p1, p2, data.size(), le);
    return apdu_result::done;
}

void apdu::append_mac(sm4_key key, std::span<const u8, sm4_block_size> iv)
{
    byte_writer covered = start_encoding(*this, data.size() + sizeof(mac4));
    append_bytes(data, sm4_cbc_mac4(key, iv, covered.bytes(data).view(), mac_padding::always));
}

apdu_holder apdu::clone() const
{
    auto copy = std::make_unique<apdu>(cse, *this, name);
    copy->secret = secret;
    return copy;
}

void apdu::detect_case()
{
    if (cse >= apdu_case::automatic_2 && cse <= apdu_case::automatic_4)
        cse = make_case(case_number(cse), le > max_short_le);
}

apdu_result apdu::check() const
{
    const u32 number = case_number(cse);
    if (keeps_size_rule(*this)) {
        if (number < 1 || number > 4) {
            zr_logger::log("Invalid APDU case %d", cse);
            return apdu_result::invalid_arguments;
        }
        if (keeps_content_rule(*this)) return apdu_result::done;
    }

    zr_logger::log("Invalid Case %d %s APDU:\ncse=%02x cla=%02x ins=%02x p1=%02x p2=%02x lc=%lu le=%lu\n"
                   "resp=%p resplen=%lu data=%p datalen=%lu",
                   number, form_of(cse), cse, cla, ins, p1, p2, data.size(), le, resp.data(),
                   resp.empty() ? le : resp.size(), data.data(), data.size());
    return apdu_result::invalid_arguments;
}

size_t apdu::get_length() const
{
    switch (cse) {
    case apdu_case::case_1: return header_size;
    case apdu_case::short_2: return header_size + 1;
    case apdu_case::short_3:
    case apdu_case::short_4: return header_size + 1 + data.size();
    case apdu_case::extended_2: return header_size + 3;
    case apdu_case::extended_3: return header_size + 3 + data.size();
    case apdu_case::extended_4: return header_size + 3 + data.size() + 2;
    default: return 0;
    }
}

apdu_result apdu::to_bytes(byte_span buffer, size_t& length) const
{
    const size_t needed = get_length();
    if (needed == 0) return apdu_result::failed;
    if (buffer.size() < needed) return apdu_result::buffer_too_small;

    copy_bytes(encode(*this), buffer);
    length = needed;
    return apdu_result::done;
}

apdu_result apdu::encode_for_send(secure_bytes& encoded)
{
    detect_case();
    if (const apdu_result result = check(); result != apdu_result::done) return result;
    if (get_length() == 0) return apdu_result::failed;

    encoded = encode(*this);
    zr_logger::log_hex(secret ? byte_view() : encoded, "[%s]send", name);
    return apdu_result::done;
}

apdu_result apdu::decode_received(byte_view answer)
{
    zr_logger::log_hex(secret ? byte_view() : answer, "[%s]receive", name);
    return set_resp(answer);
}

apdu_result apdu::set_resp(byte_view answer)
{
    constexpr size_t status_size = 2;

    if (answer.size() < status_size) {
        zr_logger::log("invalid response: SW1 SW2 missing");
        return apdu_result::failed;
    }
    const byte_view body = take_piece(answer, answer.size() - status_size);
    resp.assign(body.begin(), body.end());
    sw1 = answer[0];
    sw2 = answer[1];
    return apdu_result::done;
}

} // namespace zrskf
