#include "tests/device/device_test.h"

namespace test {
namespace {

using namespace zrskf;

class io_service_test : public device_test {
protected:
    io_service_test() { connect(transport::io_service); }

    bytes last_request() const { return token_->traffic().back().sent; }

    // The next reply: its status, and its bytes from offset 16 on.
    void reply_with(const std::string& status, const std::string& fields, size_t size = 2096)
    {
        bytes reply = hex("'ovra' 00*4 " + status + " 00*4 " + fields);
        reply.resize(size);
        token_->answer_raw({reply});
    }
};

TEST_F(io_service_test, requests_have_their_layout)
{
    EXPECT_BYTES(sim::io_service().traffic().at(0).sent, "'ovra' E8030000 00*8 'rx4200' 00*2074");

    device_->close();
    EXPECT_BYTES(last_request(), "'ovra' EA030000 00*8 ??*4 00*2076");
    device_->open();
    const std::string& path = token_->path();
    EXPECT_BYTES(last_request(), "'ovra' E9030000 00*8 '" + path + "' 00*" + std::to_string(2080 - path.size()));

    const std::string handle = to_hex(byte_view(token_->traffic().back().received).subspan(276, 4));
    token_->script().always("...", "9000");
    device_->send("01 02 03"_hex);
    EXPECT_BYTES(last_request(), "'ovra' EB030000 00*8 " + handle + " 03000000 010203 00*2069");
    receive(0x102);
    EXPECT_BYTES(last_request(), "'ovra' EC030000 00*8 " + handle + " 02010000 00*2072");
    transmit("04 05"_hex);
    EXPECT_BYTES(last_request(), "'ovra' ED030000 00*8 " + handle + " 02000000 0405 00*2070");

    const vendor_block block{0xFC, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    token_->script().expect_block("...", "...").expect_block("...", "");
    device_->send_raw(block, "AB CD"_hex);
    EXPECT_BYTES(last_request(),
                 "'ovra' EF030000 00*8 " + handle + " FC0203040506070809 000000 02000000 ABCD 00*16382");
    receive_raw(block, 0x200);
    EXPECT_BYTES(last_request(), "'ovra' F0030000 00*8 " + handle + " FC0203040506070809 000000 00020000 00*16384");
}

TEST_F(io_service_test, every_call_waits_30_seconds_for_the_pipe)
{
    device_->set_timeout(100);
    token_->script().expect("01", "9000");
    transmit("01"_hex);
    EXPECT_EQ(token_->commands().at(0).timeout_ms, 30000U);
}

TEST_F(io_service_test, a_status_is_passed_through_but_for_vendor_blocks)
{
    for (int count = 0; count < 5; ++count)
        reply_with("34120000", "00*4 02000000 9000");
    EXPECT_EQ(device_->send("01"_hex), 0x1234U);
    EXPECT_EQ(receive().code, 0x1234U);
    EXPECT_EQ(transmit("01"_hex).code, 0x1234U);
    EXPECT_EQ(device_->send_raw({}, {}), 1U);
    EXPECT_EQ(receive_raw().code, 1U);
}

TEST_F(io_service_test, an_answer_must_be_in_the_reply_as_it_arrived)
{
    const struct {
        const char* length;
        size_t reply_size;
        u32 code;
    } cases[] = {
        {"18080000", 2096, 0}, {"19080000", 2096, 2}, {"FFFFFFFF", 2096, 2}, {"02000000", 26, 0},
        {"02000000", 25, 2},   {"00000000", 22, 2},   {"02000000", 11, 1},   {"02000000", 2097, 1},
    };
    for (const auto& [length, reply_size, code] : cases) {
        reply_with("00000000", std::string("00*4 ") + length, reply_size);
        EXPECT_EQ(transmit("01"_hex, 4096).code, code) << length << " in " << reply_size;
    }

    reply_with("00000000", "00*16 01400000", 16420);
    EXPECT_EQ(receive_raw({}, 20000).code, 1U);
    reply_with("00000000", "00*16 03000000", 16420);
    EXPECT_EQ(receive_raw({}, 2).code, 1U);
}

TEST_F(io_service_test, block_data_must_fit_the_message)
{
    EXPECT_EQ(device_->send_raw({0x2A}, bytes(16385)), 1U);
    token_->script().expect_block("2A 00*8", "00*16384");
    EXPECT_EQ(device_->send_raw({0x2A}, bytes(16384)), 0U);
}

TEST_F(io_service_test, the_handle_of_a_refused_open_is_sent_back_once)
{
    device_->close();
    sim::io_service().clear_records();
    reply_with("05000000", "00*260 78563412");
    EXPECT_EQ(device_->open(), 5U);

    // A close that does not get through keeps the handle.
    sim::io_service().fail(request::pipe);
    EXPECT_EQ(device_->close(), 1U);
    device_->close();
    EXPECT_EQ(device_->close(), 0U);
    ASSERT_EQ(sim::io_service().traffic().size(), 2U);
    EXPECT_BYTES(sim::io_service().traffic().back().sent, "'ovra' EA030000 00*8 78563412 ...");
}

TEST_F(io_service_test, an_open_reply_too_short_for_a_handle_fails_and_keeps_none)
{
    device_->close();
    token_->clear_records();
    sim::io_service().clear_records();
    reply_with("00000000", "00*260 7856", 278);
    EXPECT_EQ(device_->open(), 1U);
    EXPECT_EQ(device_->close(), 0U);
    EXPECT_EQ(token_->traffic().size(), 1U);
    EXPECT_TRUE(sim::io_service().traffic().empty()) << "a close is sent without a handle";
}

TEST_F(io_service_test, presence_is_asked_by_an_inquiry)
{
    EXPECT_EQ(device_->check_present(), presence::present);
    EXPECT_BYTES(last_request(), "'ovra' F0030000 00*8 ??*4 12 00 00 00 80 00*7 80000000 00*16384");

    reply_with("00000000", "00*16 02000000 00 80", 16420);
    EXPECT_EQ(device_->check_present(), presence::empty_answer);
    token_->unplug();
    EXPECT_EQ(device_->check_present(), presence::no_answer);
}

} // namespace
} // namespace test
