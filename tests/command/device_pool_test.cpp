/*
 * Checks the list that stands between device handles and tokens, and the two transfers that bypass
 * the command encoding: raw bytes and the high-speed channel. Each test starts with one token
 * listed and open as dev_ and plugs in others as needed. Plugging and unplugging do not change the
 * list by themselves; a rescan or an explicit listing does, so the order of these steps decides
 * the state a walk finds. The status word and the log are shared by the process, which is why
 * tests seed the one and mark the other before they look.
 */
#include "tests/command/executors.h"

namespace test {
namespace {

using handles = std::vector<device_handle>;

class device_pool : public command_test {
protected:
    // Gathers handles in list order. Each step passes the previous handle and the same filter, and
    // none ends the walk, also for an empty selection.
    static handles walk(state_filter filter)
    {
        handles found;
        for (auto dev = app_enum_first_device(filter); dev != device_handle::none;
             dev = app_enum_next_device(dev, filter))
            found.push_back(dev);
        return found;
    }

    exec_result transmit_raw() { return app_transmit_raw(dev_, "'command'"_hex, reply_, length_); }
    exec_result encrypt() { return app_hs_encrypt(dev_, parameters_, "0F"_hex, output_); }

    const hs_parameters parameters_{0x401, 1, 2, 3, true, {}};
    secure_bytes output_;
    // Exactly the size of the longest reply that fits below: six bytes of 'answer' and two of
    // status word.
    bytes reply_ = bytes(8);
    size_t length_ = 0;
};

TEST_F(device_pool, is_walked_by_state_and_keeps_departed_devices_until_a_purge)
{
    sim::device& leaving = sim::plug();
    const device_handle departed = list(leaving);
    leaving.unplug();
    // Plugged in but not listed, so that the rescan is what discovers it. It finds this token and
    // the fixture's own, 2 in all, and misses the one that left.
    const sim::device& arriving = sim::plug();

    const rescan_counts counts = app_update_dev_state(default_filter);
    EXPECT_EQ(std::tie(counts.found, counts.removed, counts.added), std::tuple(2U, 1U, 1U));
    // Listing a path that is already known gives its existing handle: the walks below still show
    // three devices.
    const device_handle added = list(arriving);
    EXPECT_EQ(walk(device_state::present), handles{dev_});
    EXPECT_EQ(walk(device_state::gone), handles{departed});
    EXPECT_EQ(walk(device_state::added), handles{added});
    EXPECT_EQ(walk(any_state), (handles{dev_, departed, added}));

    // Unlike the update above, a full enumeration purges what is gone, so departed disappears from
    // the walk.
    EXPECT_EQ(app_enum_device(default_filter), 2U);
    EXPECT_EQ(walk(any_state), (handles{dev_, added}));
}

TEST_F(device_pool, a_walk_goes_on_from_a_device_that_was_removed)
{
    // The declarators are evaluated from left to right, which puts second before third in the
    // list.
    const device_handle second = list(sim::plug()), third = list(sim::plug());
    app_remove_device(second);
    EXPECT_EQ(app_enum_next_device(second, any_state), third);
}

TEST_F(device_pool, opens_the_first_device_with_exactly_the_name)
{
    app_set_dev_name(dev_, "Token");
    app_set_dev_name(list(sim::plug()), "Token");
    // Closed first, so that the open handle counted at the end must come from the connection by
    // name.
    EXPECT_EQ(app_disconnect_device(dev_), 0U);
    EXPECT_EQ(token_.open_handles(), 0);

    device_handle found = device_handle::none;
    // Differs in case only, and is not found.
    EXPECT_EQ(app_connect_device_by_name("token", found), open_result::not_listed);
    token_.fail(request::open);
    // A second device has the same name, but a failed open of the first is reported and not passed
    // on to it; found stays none.
    EXPECT_EQ(app_connect_device_by_name("Token", found), open_result::open_failed);
    EXPECT_EQ(found, device_handle::none);
    EXPECT_EQ(app_connect_device_by_name("Token", found), open_result::done);
    EXPECT_EQ(found, dev_);
    EXPECT_EQ(token_.open_handles(), 1);
}

TEST_F(device_pool, tolerates_a_handle_that_is_not_listed)
{
    EXPECT_EQ(app_get_dev_path(dev_), token_.path());
    app_remove_device(dev_);

    // Removing the same handle again has no effect, and neither have the two calls after it.
    app_remove_device(dev_);
    app_set_dev_name(dev_, "name");
    app_hs_control(dev_, true);
    EXPECT_FALSE(app_get_dev_name(dev_) || app_get_dev_path(dev_) || app_get_dev_type(dev_));
    EXPECT_EQ(app_get_os_handle(dev_), 0U);
    EXPECT_EQ(app_connect_device(dev_), open_result::not_listed);
    EXPECT_EQ(app_disconnect_device(dev_), 1U);
    EXPECT_EQ(app_begin_transaction(dev_, 1), 1U);
    EXPECT_EQ(app_end_transaction(dev_), 1U);

    u32 size = 0;
    for (const bound_executor& run :
         {call(app_dev_get_hs_data_size, size), call(app_hs_decrypt, parameters_, reply_, output_),
          call(app_transmit_raw, reply_, reply_, length_)}) {
        // Without this the 0x8003 of the previous round could pass for the word of this one.
        g_w = sw::ok;
        EXPECT_EQ(error_of(run(dev_)), 0x8003U);
    }
    EXPECT_TRUE(token_.traffic().empty());
}

TEST_F(device_pool, passes_raw_bytes_through_unread_and_unlogged)
{
    const log_mark log;
    g_w = sw::ok;
    script_.expect("'command'", "'answer' 6A82");
    EXPECT_EQ(transmit_raw(), exec_result::done);
    EXPECT_BYTES(byte_view(reply_).first(length_), "'answer' 6A82");
    // The answer ended in 6A82, yet the seeded word is unchanged: on this path the last two bytes
    // are just data.
    EXPECT_EQ(get_last_sw(), 0x9000U);
    EXPECT_EQ(log.messages(), (log_lines{"[raw data]send", "[raw data]receive"}));

    // 7 + 2 = 9 bytes exceed the 8 of reply_, and the call fails instead of cutting the answer
    // short.
    answer("00*7 9000");
    EXPECT_EQ(error_of(transmit_raw()), 0x8003U);
}

TEST_F(device_pool, a_high_speed_transfer_has_its_direction_and_its_own_failures)
{
    u32 size = 0;
    EXPECT_EQ(app_dev_get_hs_data_size(dev_, size), exec_result::done);
    EXPECT_EQ(size, 4096U);

    token_.fail(request::scsi_out);
    EXPECT_EQ(error_of(encrypt()), 0x8003U);
    token_.fail(request::scsi_in);
    EXPECT_EQ(error_of(encrypt()), 0x8004U);

    EXPECT_EQ(encrypt(), exec_result::done);
    EXPECT_EQ(app_hs_decrypt(dev_, parameters_, "0F"_hex, output_), exec_result::done);
    // Output is appended: one byte in gives 'e' from encrypting and 'd' from decrypting. The two
    // failed calls before have added nothing.
    EXPECT_BYTES(output_, "'ed'");
}

} // namespace
} // namespace test
