#include "command/vendor_blocks.h"
#include "tests/command/executors.h"

namespace test {
namespace {

// A HID token is sent every block and acknowledges it; a storage device needs one request for each.
class vendor_blocks : public command_test, public testing::WithParamInterface<transport> {
protected:
    vendor_blocks() : command_test(GetParam()) { g_w = earlier_word; }

    static bool is_hid() { return GetParam() == transport::hid; }
    static request sending() { return is_hid() ? request::write : request::scsi_out; }
    static request reading() { return is_hid() ? request::read : request::scsi_in; }
    static std::string block(const std::string& start) { return start + (is_hid() ? " 00*13" : " 00*9"); }

    void expect_question(const std::string& start, std::string_view reply)
    {
        script_.expect_block(block(start), is_hid() ? "00*16" : "", reply);
    }

    static constexpr u32 earlier_word = 0x6A82;

    u32 number_ = 7;
};

INSTANTIATE_TEST_SUITE_P(, vendor_blocks, testing::Values(transport::hid, transport::scsi), transport_name);

TEST_P(vendor_blocks, setters_send_their_block_and_data)
{
    const byte_view data = bytes_of("data");
    const bytes long_code = "4B*40"_hex;
    const std::tuple<bound_executor, const char*, const char*> setters[] = {
        {call(app_set_usb_vid_pid, 0x0A0B, 0x0C0D), "FC 01 AA", "0B0A 0D0C"},
        {call(app_set_inquiry_string, data), "FC 02 AA", "'data'"},
        {call(app_ble_set_broadcast_name, "name", 5), "FC 04 AA", "'name' 05"},
        {call(app_ble_set_broadcast_name, "0123456789abcdefg", 5), "FC 04 AA", "'0123456789abcdef' 05"},
        {call(app_ble_set_auth_code, data), "FC 05 AA", "'data' 00*28"},
        {call(app_ble_set_auth_code, long_code), "FC 05 AA", "4B*32"},
        {call(app_ble_set_logo, data), "FC 06 AA", "'data'"},
        {call(app_ble_disable_sleep, 5), "F8 FF 05", ""},
        {call(app_set_composite_bubble, data), "FC 07 AA", "'data'"},
        {call(app_ccid_set_reader_settings, data), "FC 08 AA", "'data'"},
        {call(app_set_usb_vendor, data), "FC 41 AA", "'data'"},
        {call(app_disable_cdrom), "F8 CC BB", ""},
        {call(app_set_template, data), "FC 10 AA", "'data'"},
        {call(app_lcd_show, data), "FC 12 AA", "'data'"},
        {call(app_set_rw_cd, true), "F3 30 00", ""},
        {call(app_set_rw_cd, false), "F3 30 F2", ""},
    };
    for (const auto& [run, start, sent] : setters) {
        token_.clear_records();
        script_.expect_block(block(start), sent);
        EXPECT_EQ(run(dev_), exec_result::done) << start;
        EXPECT_EQ(token_.traffic(reading()).size(), is_hid() ? 1U : 0U) << start;
    }
    EXPECT_EQ(get_last_sw(), earlier_word);
}

TEST_P(vendor_blocks, setters_send_nothing_beyond_their_limit)
{
    const std::pair<decltype(&app_set_usb_vendor), size_t> limits[] = {{app_set_inquiry_string, 256},
                                                                       {app_set_composite_bubble, 128},
                                                                       {app_ccid_set_reader_settings, 128},
                                                                       {app_set_usb_vendor, 32}};
    for (const auto& [set, limit] : limits) {
        EXPECT_EQ(error_of(set(dev_, bytes(limit + 1))), SAR_INDATALENERR);
        script_.expect_block("...", to_hex(bytes(limit)));
        EXPECT_EQ(set(dev_, bytes(limit)), exec_result::done);
    }
}

TEST_P(vendor_blocks, only_the_usb_identity_needs_its_acknowledgement)
{
    script_.expect_block("...", "...").expect_block("...", "...");
    token_.fail(reading(), fault::refuse, 0, sim::forever);
    EXPECT_EQ(app_disable_cdrom(dev_), exec_result::done);
    EXPECT_EQ(get_last_sw(), earlier_word);
    EXPECT_EQ(error_of(app_set_usb_vid_pid(dev_, 1, 2)), is_hid() ? 0x8004U : SAR_OK);
}

TEST_P(vendor_blocks, getters_hand_out_what_they_read)
{
    std::array<u8, ble_name_size> name;
    name.fill(0xFF);
    expect_question("FD 01 AA", "'name' 00 'rest'");
    EXPECT_EQ(app_ble_get_broadcast_name(dev_, name), exec_result::done);
    EXPECT_BYTES(name, "'name' 00*12");

    secure_bytes content;
    expect_question("FC 11 AA", "0D*1000");
    EXPECT_EQ(app_get_template(dev_, content), exec_result::done);
    EXPECT_BYTES(content, "0D*1000");

    expect_question("FC 13 AA", "F1 F2");
    EXPECT_EQ(app_get_latest_btn(dev_, number_), exec_result::done);
    EXPECT_EQ(get_last_sw(), earlier_word);
    expect_question("FC 13 AA", "");
    EXPECT_NE(error_of(app_get_latest_btn(dev_, number_)), SAR_OK);
    EXPECT_EQ(number_, 0xF1U);
}

TEST_P(vendor_blocks, only_a_hid_token_is_heard_on_its_cd_mode)
{
    for (const auto& [reply, marked] : {std::pair{"F2", is_hid()}, {"F1", false}}) {
        script_.expect_block(block("F3 40 F2"), "", reply);
        EXPECT_EQ(app_get_rw_cd(dev_, number_), exec_result::done);
        EXPECT_EQ(number_, u32{marked});
    }
}

TEST_P(vendor_blocks, failures_have_their_local_status_words)
{
    token_.fail(sending(), fault::refuse, 0, 3);
    EXPECT_EQ(error_of(app_lcd_show(dev_, {})), 0x8003U);
    EXPECT_EQ(error_of(app_get_rw_cd(dev_, number_)), 0x8003U);
    EXPECT_EQ(error_of(app_write_sectors(dev_, 0x2A, 0, 0, {})), 0x8003U);

    if (is_hid()) expect_question("FC 13 AA", "01");
    token_.fail(reading());
    EXPECT_EQ(error_of(app_get_latest_btn(dev_, number_)), 0x8004U);

    app_remove_device(dev_);
    EXPECT_EQ(error_of(app_get_latest_btn(dev_, number_)), 0x8003U);
    EXPECT_EQ(number_, 7U);
}

using sector_blocks = command_test;

TEST_F(sector_blocks, are_shaped_like_scsi_commands_and_read_all_or_fail)
{
    script_.expect_block("2A 00 01020304 00 0506 00*3", "'data'");
    EXPECT_EQ(app_write_sectors(dev_, 0x2A, 0x01020304, 0x0506, "'data'"_hex), exec_result::done);

    bytes sectors(4096);
    script_.expect_block("28 00 01020304 00 0002 00*3", "", "0D*4096").expect_block("28 ...", "", "0D*2048");
    EXPECT_EQ(app_read_sectors(dev_, 0x28, 0x01020304, 2, sectors), exec_result::done);
    EXPECT_BYTES(sectors, "0D*4096");
    EXPECT_EQ(error_of(app_read_sectors(dev_, 0x28, 0, 2, sectors)), 0x8005U);
    token_.fail(request::scsi_in);
    EXPECT_EQ(error_of(app_read_sectors(dev_, 0x28, 0, 2, sectors)), 0x8004U);
}

} // namespace
} // namespace test
