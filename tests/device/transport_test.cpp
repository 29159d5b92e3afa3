#include "tests/device/device_test.h"

#include "device/dev_name.h"
#include "foundation/os/sync.h"

namespace test {
namespace {

using namespace zrskf;

class every_transport : public device_test, public testing::WithParamInterface<transport> {
protected:
    every_transport() { connect(GetParam()); }

    static bool is_hid() { return GetParam() != transport::scsi && GetParam() != transport::io_service; }

    static request sending()
    {
        if (is_hid()) return request::write;
        return GetParam() == transport::scsi ? request::scsi_out : request::pipe;
    }

    void expect_a_working_exchange()
    {
        token_->script().expect("00 84 00 00 02", "C0 DE 9000");
        EXPECT_BYTES(transmit("00 84 00 00 02"_hex).data, "C0 DE 9000");
    }
};

INSTANTIATE_TEST_SUITE_P(, every_transport, testing::ValuesIn(sim::all_transports), transport_name);

TEST_P(every_transport, carries_commands_of_all_sizes_whether_requests_complete_late_or_at_once)
{
    for (const bool at_once : {false, true}) {
        token_->complete_at_once(at_once);
        for (const size_t size : {2U, 39U, 40U, 41U, 103U, 1069U}) {
            const bytes command = counting_bytes(size);
            const bytes answer(command.rbegin(), command.rend());
            token_->script().expect(to_hex(command), answer);
            EXPECT_BYTES(transmit(command, size).data, answer);
        }
    }
}

TEST_P(every_transport, sends_and_receives_in_two_steps)
{
    token_->script().expect("80 04 00 00", "01 9000");
    EXPECT_EQ(device_->send("80 04 00 00"_hex), 0U);
    EXPECT_BYTES(receive().data, "01 9000");
}

TEST_P(every_transport, carries_vendor_blocks)
{
    const vendor_block block{0xFC, 0x11, 0xAA};
    EXPECT_EQ(device_->get_dev_type(), is_hid() ? device_type::hid : device_type::storage);

    token_->script().expect_block("FC 11 AA 00 ...", "01 02 03", is_hid() ? "0A 0B" : "");
    if (!is_hid()) token_->script().expect_block("FC 11 AA 00 ...", "", "0A 0B");
    EXPECT_EQ(device_->send_raw(block, "01 02 03"_hex), 0U);
    EXPECT_BYTES(receive_raw(block).data, "0A 0B");
}

TEST_P(every_transport, fails_to_receive_an_answer_that_does_not_fit)
{
    token_->script().expect("01", "AA*9 9000");
    EXPECT_EQ(transmit("01"_hex, 10).code, 2U);
    expect_a_working_exchange();
}

TEST_P(every_transport, sends_nothing_of_a_command_that_does_not_fit)
{
    const size_t limit = is_hid() ? 1069 : GetParam() == transport::scsi ? 0xFFFF : 2072;
    EXPECT_EQ(transmit(bytes(limit + 1)).code, 1U);
    EXPECT_TRUE(token_->traffic().empty());

    token_->script().expect("...", "9000");
    EXPECT_EQ(transmit(bytes(limit)).code, 0U);
}

TEST_P(every_transport, reports_each_kind_of_failed_send_and_recovers)
{
    for (const bool at_once : {false, true}) {
        token_->complete_at_once(at_once);
        for (const fault how : {fault::refuse, fault::error, fault::stall}) {
            token_->fail(sending(), how);
            EXPECT_EQ(transmit("01"_hex).code, 1U) << static_cast<int>(how);
            expect_a_working_exchange();
        }
    }
}

TEST_P(every_transport, stays_dead_after_its_token_was_away_until_it_is_opened_again)
{
    token_->unplug();
    EXPECT_EQ(transmit("01"_hex).code, 1U);
    token_->replug();
    EXPECT_EQ(transmit("01"_hex).code, 1U);

    EXPECT_EQ(device_->open(), 0U);
    EXPECT_EQ(token_->open_handles(), 1);
    expect_a_working_exchange();
}

TEST_P(every_transport, has_locks_that_hold_nothing_and_a_bulk_channel_only_on_storage)
{
    for (const u32 timeout : {0U, wait_forever})
        EXPECT_EQ(device_->lock(timeout) | device_->lock_trans(timeout) | device_->lock_named(timeout, ""), 0U);
    EXPECT_EQ(device_->unlock() | device_->unlock_trans(), 0U);
    EXPECT_EQ(device_->get_os_handle(), 0U);
    if (GetParam() == transport::scsi) return;

    secure_bytes output;
    EXPECT_EQ(device_->get_hs_data_size(), 0U);
    EXPECT_EQ(device_->set_hs_mode(true), 0U);
    EXPECT_EQ(device_->hs_transfer(cipher_direction::encrypt, {}, "01"_hex, output), 0U);
    EXPECT_TRUE(output.empty());
    EXPECT_TRUE(token_->traffic().empty());
}

TEST_P(every_transport, closes_its_handle_when_asked_and_when_destroyed)
{
    EXPECT_EQ(device_->close(), 0U);
    EXPECT_EQ(token_->open_handles(), 0);
    EXPECT_EQ(device_->close(), 0U);
    EXPECT_EQ(transmit("01"_hex).code, 1U);

    EXPECT_EQ(device_->open(), 0U);
    device_manager::instance().remove_device(device_->handle());
    EXPECT_EQ(token_->open_handles(), 0);
}

// The transports that read in a request of its own.
class direct_transport : public every_transport {};

INSTANTIATE_TEST_SUITE_P(, direct_transport,
                         testing::Values(transport::hid, transport::hid_hs, transport::hid_ctrl_io, transport::scsi),
                         transport_name);

TEST_P(direct_transport, reports_each_kind_of_failed_receive_and_recovers)
{
    const request polling = GetParam() == transport::hid_ctrl_io ? request::feature : request::read;
    for (const bool at_once : {false, true}) {
        token_->complete_at_once(at_once);
        for (const fault how : {fault::refuse, fault::error, fault::stall}) {
            token_->script().expect("01", "9000");
            token_->fail(is_hid() ? polling : request::scsi_in, how);
            EXPECT_EQ(transmit("01"_hex).code, 2U) << static_cast<int>(how);
            expect_a_working_exchange();
        }
    }
}

TEST_P(direct_transport, waits_as_long_as_the_command_asks_or_by_its_own_default)
{
    const std::pair<u32, u32> cases[] = {{0, is_hid() ? 5000 : 120}, {100, is_hid() ? 5000 : 100}, {60000, 60000}};
    for (const auto& [asked, waited] : cases) {
        device_->set_timeout(asked);
        expect_a_working_exchange();
        EXPECT_EQ(token_->commands().back().timeout_ms, waited);
        EXPECT_EQ(device_->get_timeout(), is_hid() ? waited : asked);
        if (GetParam() != transport::hid_ctrl_io) {
            EXPECT_EQ(token_->traffic().back().timeout_ms, waited);
        }
    }
}

TEST(device_name, is_the_base64_of_the_sha1_of_the_path)
{
    EXPECT_EQ(make_dev_name("abc"), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
}

TEST_F(device_test, a_name_comes_from_the_path_until_one_of_at_most_255_characters_is_set)
{
    device_base& device = device_manager::instance().create_device_by_path("abc");
    EXPECT_EQ(device.get_dev_name(), make_dev_name("abc"));
    EXPECT_EQ(device.get_dev_state(), device_state::unclassified);
    device.set_dev_name(std::string(256, 'n'));
    EXPECT_EQ(device.get_dev_name(), std::string(255, 'n'));
}

} // namespace
} // namespace test
