#include "tests/device/device_test.h"

namespace test {
namespace {

using namespace zrskf;

// Its bulk channel inverts the data.
class bulk_token : public sim::scripted_token {
public:
    std::optional<u32> high_speed_size() override { return size; }

    std::optional<bytes> high_speed_transfer(u32 /*algorithm*/, bool /*encrypt*/, const bytes& data) override
    {
        bytes result = data;
        for (u8& byte : result)
            byte = static_cast<u8>(~byte);
        return result;
    }

    std::optional<u32> size = 2048;
};

class scsi_test : public device_test {
protected:
    scsi_test() { connect(transport::scsi, bulk_); }

    reception transfer(const bytes& data, cipher_direction direction = cipher_direction::encrypt)
    {
        token_->clear_records();
        secure_bytes output;
        const transport_code code = device_->hs_transfer(direction, {0x01020304, 1, 2, 3, true, {}}, data, output);
        return {code, {output.begin(), output.end()}};
    }

    std::shared_ptr<bulk_token> bulk_ = std::make_shared<bulk_token>();
};

TEST_F(scsi_test, a_command_and_its_answer_are_two_vendor_requests)
{
    token_->script().expect("...", "9000");
    transmit("00 84 00 08"_hex, 100);

    const std::vector<sim::transfer> requests = token_->traffic();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_BYTES(requests[0].cdb, "FE 01 47 4D 43 41 50 49 44 46 53 00");
    EXPECT_BYTES(requests[0].sent, "12 0004 00840008");
    EXPECT_BYTES(requests[1].cdb, "FE 02 47 4D 43 41 50 49 44 46 53 00");
    EXPECT_EQ(requests[1].capacity, 103U);
}

TEST_F(scsi_test, each_fault_of_an_answer_has_its_code)
{
    const std::pair<const char*, u32> cases[] = {
        {"12 0002 9000", 0},
        {"12 0001 9000", 0},
        {"13 0002 9000", 2},
        {"13", 2},
        {"", 2},
        {"12 0000", 3},
        {"12 0001 90", 3},
        {"12 0003 9000", 4},
        {"12 FFFF 9000", 4},
        {"12 0002 00*11", 1}, // the driver claims more than it was offered
    };
    for (const auto& [answer, code] : cases) {
        token_->answer_raw({hex(answer)});
        EXPECT_EQ(receive(10).code, code) << answer;
    }
}

TEST_F(scsi_test, a_check_condition_fails_the_request_and_only_a_refusal_is_logged)
{
    const log_mark attempts;
    token_->fail(request::scsi_out, fault::scsi_status);
    EXPECT_EQ(transmit("01"_hex).code, 1U);
    token_->script().expect("01", "9000");
    token_->fail(request::scsi_in, fault::scsi_status);
    EXPECT_EQ(transmit("01"_hex).code, 2U);
    token_->fail(request::scsi_out);
    EXPECT_EQ(transmit("01"_hex).code, 1U);
    EXPECT_EQ(attempts.messages(), std::vector<std::string>{"DeviceIoControl dwError= 31"});
}

TEST_F(scsi_test, the_first_12_bytes_of_a_vendor_block_are_the_descriptor_block)
{
    const vendor_block block{0x28, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    token_->script().expect_block("28 02 03 04 05 06 07 08 09 0A 0B 0C", "");
    EXPECT_EQ(device_->send_raw(block, {}), 0U);
    token_->script().expect_block("28 02 03 04 05 06 07 08 09 0A 0B 0C", "", "AB*20");
    EXPECT_BYTES(receive_raw(block, 512).data, "AB*20");
    EXPECT_EQ(token_->traffic().back().capacity, 512U);
}

TEST_F(scsi_test, opening_turns_media_notification_off_whatever_comes_of_that)
{
    const log_mark opening;
    token_->fail(request::media_control, fault::stall);
    EXPECT_EQ(device_->open(), 0U);
    EXPECT_EQ(token_->traffic(request::media_control).at(0).timeout_ms, 1000U);

    token_->unplug();
    EXPECT_EQ(device_->open(), 2U);
    EXPECT_TRUE(sim::sleeps().empty());
    const std::string enter = "enter open  CreateFile = " + token_->path();
    EXPECT_EQ(opening.messages(), (std::vector<std::string>{enter, "leave open  CreateFile = " + token_->path(), enter,
                                                            "failed to CreateFile, ret = 2"}));
}

TEST_F(scsi_test, presence_is_asked_by_an_inquiry)
{
    EXPECT_EQ(device_->check_present(), presence::present);
    EXPECT_BYTES(token_->traffic().back().cdb, "12 00 00 00 80 00*7");
    EXPECT_EQ(token_->traffic().back().capacity, 128U);

    token_->answer_raw({"00 80"_hex});
    EXPECT_EQ(device_->check_present(), presence::empty_answer);
    token_->unplug();
    EXPECT_EQ(device_->check_present(), presence::no_answer);
}

TEST_F(scsi_test, the_bulk_size_is_1024_unless_the_token_states_one)
{
    token_->answer_raw({"00 10 02 00"_hex, "00 00 00 00"_hex, "00 10"_hex});
    EXPECT_EQ(device_->get_hs_data_size(), 0x21000U);
    EXPECT_BYTES(token_->traffic().back().cdb, "F9 00*11");
    EXPECT_EQ(device_->get_hs_data_size(), 1024U);
    EXPECT_EQ(device_->get_hs_data_size(), 1024U);
    bulk_->size.reset();
    EXPECT_EQ(device_->get_hs_data_size(), 1024U);
}

TEST_F(scsi_test, bulk_mode_is_switched_by_one_request)
{
    EXPECT_EQ(device_->set_hs_mode(true), 0U);
    EXPECT_BYTES(token_->traffic().back().cdb, "FB 01 00*10");
    token_->fail(request::scsi_out);
    EXPECT_EQ(device_->set_hs_mode(false), 1U);
    EXPECT_BYTES(token_->traffic().back().cdb, "FB 00*11");
}

TEST_F(scsi_test, bulk_data_travels_in_units_of_512_bytes)
{
    device_->get_hs_data_size();
    EXPECT_BYTES(transfer("0F"_hex).data, "F0");
    const std::vector<sim::transfer> requests = token_->traffic();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_BYTES(requests[0].cdb, "FF 01 01 04030201 0100 000000");
    EXPECT_BYTES(requests[0].sent, "0F 00*511");
    EXPECT_BYTES(requests[1].cdb, "FF 02 00*10");
    EXPECT_EQ(requests[1].capacity, 512U);

    EXPECT_BYTES(transfer("0F*2048"_hex, cipher_direction::decrypt).data, "F0*2048");
    EXPECT_BYTES(token_->traffic().at(0).cdb, "FF 01 00 04030201 0008 000000");
}

TEST_F(scsi_test, bulk_data_beyond_the_token_or_the_length_field_is_not_sent)
{
    for (const auto& [stated, size] : {std::pair{2048U, 2049U}, {1000U, 513U}, {0x20000U, 0x10000U}}) {
        bulk_->size = stated;
        device_->get_hs_data_size();
        EXPECT_EQ(transfer(bytes(size)).code, 1U);
        EXPECT_TRUE(token_->traffic().empty());
    }
}

TEST_F(scsi_test, a_failed_or_short_bulk_transfer_gives_no_output)
{
    device_->get_hs_data_size();
    token_->fail(request::scsi_out);
    EXPECT_EQ(transfer(bytes(16)).code, 1U);
    token_->fail(request::scsi_in, fault::error);
    EXPECT_EQ(transfer(bytes(16)).code, 2U);

    token_->answer_raw({bytes(15)});
    const reception cut = transfer(bytes(16));
    EXPECT_EQ(cut.code, 2U);
    EXPECT_TRUE(cut.data.empty());
}

} // namespace
} // namespace test
