#include "tests/command/command_test.h"

namespace test {
namespace {

using apdu_record = bus_test;

apdu make(u32 cse, size_t data_size = 0, size_t le = 0)
{
    apdu command(apdu_case{cse}, {0x80, 0x01, 0x02, 0x03}, "Sample");
    command.set_data(bytes(data_size, 0xDD));
    command.le = le;
    return command;
}

TEST_F(apdu_record, encodes_each_case)
{
    const std::pair<apdu, std::string> cases[] = {
        {make(1), ""},
        {make(2, 0, 16), "10"},
        {make(2, 0, 256), "00"},
        {make(3, 255), "FF DD*255"},
        {make(4, 5, 16), "05 DD*5"},
        {make(0x12), "00 0000"},
        {make(0x12, 0, 65536), "00 0000"},
        {make(0x13, 65535), "00 FFFF DD*65535"},
        {make(0x14, 3, 256), "00 0003 DD*3 0100"},
        {make(0x22, 0, 256), "00"},
        {make(0x22, 0, 257), "00 0101"},
        {make(0x23, 2), "02 DD*2"},
        {make(0x24, 2, 300), "00 0002 DD*2 012C"},
    };
    for (auto [command, body] : cases) {
        secure_bytes encoded;
        command.secret = true;
        EXPECT_EQ(command.encode_for_send(encoded), apdu_result::done) << body;
        EXPECT_BYTES(encoded, "80 01 02 03 " + body);
        EXPECT_EQ(command.get_length(), encoded.size());
    }
}

TEST_F(apdu_record, refuses_what_breaks_the_rules_of_its_case)
{
    const std::pair<apdu, const char*> cases[] = {
        {make(1, 1), "Invalid Case 1 short"},
        {make(1, 0, 5), "Invalid Case 1 short"},
        {make(2, 1), "Invalid Case 2 short"},
        {make(2, 0, 257), "Invalid Case 2 short"},
        {make(3, 256), "Invalid Case 3 short APDU:\ncse=03 cla=80 ins=01 p1=02 p2=03 lc=256 le=0\nresp="},
        {make(3, 1, 1), "Invalid Case 3 short"},
        {make(0x23, 256), "Invalid Case 3 short"},
        {make(0x12, 0, 65537), "Invalid Case 2 extended"},
        {make(0x13), "Invalid Case 3 extended"},
        {make(0x14), "Invalid Case 4 extended"},
        {make(0x14, 65536), "Invalid Case 4 extended"},
        {make(0x21), "Invalid Case 1 short"},
        {make(0), "Invalid APDU case 0"},
        {make(5), "Invalid APDU case 5"},
        {make(0x15), "Invalid APDU case 21"},
    };
    for (auto [command, complaint] : cases) {
        const log_mark log;
        secure_bytes encoded;
        EXPECT_EQ(static_cast<int>(command.encode_for_send(encoded)), -1300) << complaint;
        EXPECT_TRUE(log.has(complaint));
        EXPECT_EQ(log.messages().size(), 1U);
    }
}

TEST_F(apdu_record, writes_into_a_buffer_only_what_fits)
{
    bytes buffer(6);
    size_t length = 0;
    EXPECT_EQ(static_cast<int>(make(3, 2).to_bytes(buffer, length)), -1303);
    EXPECT_EQ(static_cast<int>(make(0x23, 1).to_bytes(buffer, length)), -1400);
    EXPECT_BYTES(buffer, "00*6");
    EXPECT_EQ(make(3, 1).to_bytes(buffer, length), apdu_result::done);
    EXPECT_BYTES(byte_view(buffer).first(length), "80 01 02 03 01 DD");
}

TEST_F(apdu_record, splits_the_status_word_off_an_answer)
{
    apdu command = make(1);
    EXPECT_EQ(command.set_resp("01 02 6A9E"_hex), apdu_result::done);
    EXPECT_EQ(static_cast<int>(command.set_resp("90"_hex)), -1400);
    EXPECT_EQ(log_.messages(), log_lines{"invalid response: SW1 SW2 missing"});
    EXPECT_BYTES(command.resp, "01 02");
    EXPECT_EQ(command.get_sw(), 0x6A9EU);

    EXPECT_EQ(command.set_resp("9000"_hex), apdu_result::done);
    EXPECT_TRUE(command.resp.empty());
    EXPECT_EQ(command.get_sw(), 0x9000U);
}

TEST_F(apdu_record, is_cloned_without_data_le_and_timeout)
{
    apdu command = make(0x14, 3, 16);
    command.timeout = 30000;
    const apdu_holder copy = command.clone();
    EXPECT_EQ(copy->cse, apdu_case::extended_4);
    EXPECT_EQ(std::tuple(copy->data.size(), copy->le, copy->timeout), std::tuple(0U, 0U, 0U));
}

TEST_F(apdu_record, parses_the_forms_of_iso_7816_4)
{
    const std::tuple<std::string, u32, const char*, size_t> cases[] = {
        {"", 1, "", 0},
        {"00", 2, "", 256},
        {"02 DDEE", 3, "DDEE", 0},
        {"02 DDEE 10", 4, "DDEE", 16},
        {"00 0000", 0x12, "", 65536},
        {"00 0100 DD*256", 0x13, "DD*256", 0},
        {"00 0002 DDEE 0123", 0x14, "DDEE", 0x123},
    };
    for (const auto& [body, cse, data, le] : cases) {
        apdu command = make(0x14, 9, 9);
        EXPECT_EQ(command.parse(hex("00 A4 04 0C " + body)), apdu_result::done) << body;
        EXPECT_EQ(std::tuple(command.cse, command.cla, command.le), std::tuple(apdu_case{cse}, 0, le));
        EXPECT_BYTES(command.data, data);
    }
    EXPECT_TRUE(log_.has("CASE_1 APDU: 4 bytes:\tins=a4 p1=04 p2=0c lc=0000 le=0000"));
    EXPECT_TRUE(log_.has("Case 4 extended APDU, 11 bytes:\tins=a4 p1=04 p2=0c lc=0002 le=0123"));
}

TEST_F(apdu_record, parses_no_command_whose_lengths_do_not_add_up)
{
    const std::pair<const char*, const char*> cases[] = {
        {"00 A4 04", "APDU too short (must be at least 4 bytes)"},
        {"00 A4 04 0C 05 DDEE", "APDU too short (need 3 more bytes)"},
        {"00 A4 04 0C 00 FFFF DD", "APDU too short (need 65534 more bytes)"},
        {"00 A4 04 0C 01 DD 10 FF FF", "APDU too long (2 bytes extra)"},
        {"00 A4 04 0C 00 0001 DD 10", "APDU too long (1 bytes extra)"},
        {"00 A4 04 0C 00 10", "APDU too long (1 bytes extra)"}, // no Lc is zero
    };
    for (const auto& [encoded, complaint] : cases) {
        const log_mark log;
        EXPECT_EQ(static_cast<int>(make(1).parse(hex(encoded))), -1305) << encoded;
        EXPECT_EQ(log.messages(), log_lines{complaint});
    }
}

// The MACs are the start of what `openssl enc -sm4-cbc` makes of header, length, data and 80 00 ...
TEST_F(apdu_record, appends_a_mac_over_header_length_and_data)
{
    const bytes mac_key = "'0123456789abcdef'"_hex, iv = "'fedcba9876543210'"_hex;
    for (const auto& [cse, data] : {std::pair{3U, "DDDD D1DFA8DB"}, {0x13U, "DDDD 4D27EDAC"}}) {
        apdu command = make(cse, 2);
        command.append_mac(std::span(mac_key).first<16>(), std::span(iv).first<16>());
        EXPECT_BYTES(command.data, data);
    }
}

} // namespace
} // namespace test
