/*
 * Exercises the set-up of a token and the verifying, changing and unlocking of its PINs. The tests
 * look at the result of a call and also at the instruction bytes the token received, which show
 * how far a call got before it was refused. User verification reports through the last error of
 * the thread as well, so that is preset before a call and read right after it. Several tests also
 * search the log for secrets.
 */
#include "tests/product/product_test.h"

#ifdef _WIN32
#include <windows.h>
#else
// What stands in for the thread's last error is the library's own interface to the system.
namespace zrskf {
std::uint32_t os_last_error();
void os_set_last_error(std::uint32_t error);
} // namespace zrskf
constexpr auto GetLastError = zrskf::os_last_error;
constexpr auto SetLastError = zrskf::os_set_last_error;
#endif

namespace test {
namespace {

class product_pins : public product_test {
protected:
    // The three functions that replace a PIN share one signature. The proof is the old PIN for a
    // change and the administrator's PIN for unlocking.
    ULONG replace(decltype(&PelkoUnlockPin) function, const bytes& proof, const bytes& new_pin) const
    {
        return function(proof.data(), static_cast<BYTE>(proof.size()), new_pin.data(),
                        static_cast<BYTE>(new_pin.size()), dev_);
    }

    // The result of a verification, and the last error after it.
    using outcome = std::pair<ULONG, ULONG>;

    outcome outcome_of(pin_function function, const bytes& pin) const
    {
        // A value that no status word here equals, so it shows whether the function touched the
        // last error at all.
        SetLastError(1234);
        const ULONG result = verify(function, pin, dev_);
        return {result, GetLastError()};
    }

    // One byte more than the longest PIN accepted.
    const bytes long_pin_ = bytes(17, '1');
};

TEST_F(product_pins, the_set_up_erases_every_application_and_creates_the_products)
{
    connect_blank_token();
    sim::chip::state& state = token_.chip->state();
    state.add_application("A", "admin", "user");
    state.add_application("B", "admin", "user");
    // The user gets 4 tries and the administrator 16, which return in the creating command as
    // 00000004 and 00000010.
    ASSERT_DONE(init_key(dev_, 4, 16));

    const auto commands = token_.device->commands();
    EXPECT_BYTES(commands.front().apdu, "80 50 00 00 00 0010");
    // The creating command is the last but one, since the new application is opened right after
    // it. Its 0x50 bytes begin with the name filled up to 32 and hold each PIN filled up to 16,
    // followed by its tries.
    EXPECT_BYTES(commands.at(commands.size() - 2).apdu,
                 "80 20 00 00 00 0050 'VORN_ECC' 00*24 'admin-pin-of-16!' 00000010 'user-secret' 00*5 00000004"
                 "10000000 00000000");
    // The run 26 04 24 occurs once for each of the two old applications, after 22 has listed them
    // and before 20 creates the new one.
    EXPECT_BYTES(byte_view(take_instructions()).last(10), "10 22 26 04 24 26 04 24 20 26");
    EXPECT_EQ(state.applications.size(), 2U) << "the hidden one and the product's";
    for (const bytes& secret : {user_pin_, admin_pin_, state.device_key})
        EXPECT_FALSE(log_.reveals(secret));
}

TEST_F(product_pins, the_set_up_checks_its_arguments_before_any_command)
{
    connect_blank_token();
    // The values just outside the range of tries, whose ends 4 and 16 are accepted above.
    for (const ULONG tries : {3U, 17U}) {
        EXPECT_REFUSED(init_key(dev_, tries, 6));
        EXPECT_REFUSED(init_key(dev_, 6, tries));
    }
    EXPECT_REFUSED(PelkoInitKey(long_pin_.data(), 17, 6, long_pin_.data(), 16, 6, dev_));
    EXPECT_REFUSED(PelkoInitKey(long_pin_.data(), 16, 6, long_pin_.data(), 17, 6, dev_));
    EXPECT_REFUSED(PelkoInitKey(long_pin_.data(), 16, 6, nullptr, 16, 6, dev_));
    EXPECT_BYTES(take_instructions(), "");
}

TEST_F(product_pins, the_set_up_ends_at_its_first_failure)
{
    connect_blank_token();
    token_.chip->state().add_application("A", "admin", "user");
    // In the order in which the set-up reaches these commands. The last row has to stay last: by
    // the time 20 is sent, "A" has been erased, and the rows for 26 and 24 need it. The third row
    // is a list of names that is too long.
    const std::pair<const char*, const char*> failures[] = {
        {"80 50 ...", "6F00"},
        {"80 10 ...", "63C0"},
        {"80 22 ...", "41*300 00 00 9000"},
        {"80 26 00 00 00 0001 'A' ...", "6A8B"},
        {"80 24 ...", "6982"},
        {"80 20 ...", "6A84"},
    };
    for (const auto& [command, answer] : failures) {
        script().expect(command, answer);
        EXPECT_REFUSED(init_key(dev_)) << command;
        EXPECT_BYTES(token_.device->commands().back().apdu, command);
    }
}

TEST_F(product_pins, a_name_list_without_its_end_is_walked_within_its_length)
{
    connect_blank_token();
    token_.chip->state().add_application("A", "admin", "user");
    // The second name fills the answer to its end without a zero, so the walk has to stop at the
    // length.
    script().expect("80 22 ...", "'A' 00 42*254 9000");
    EXPECT_REFUSED(init_key(dev_));
    // "A" was erased before the second name ended the set-up, so just the hidden application is
    // left.
    EXPECT_EQ(token_.chip->state().applications.size(), 1U);
}

TEST_F(product_pins, a_user_verification_leaves_the_tries_in_the_last_error)
{
    set_up_and_log_in();
    // The administrator's PIN serves as a wrong one. The last digit of the status counts the tries
    // left, here 5.
    EXPECT_EQ(outcome_of(PelkoVerifyUserPin, admin_pin_), outcome(0, 0x63C5));
    // A success leaves 0x63C0 too, so the last error means something only together with the
    // result.
    EXPECT_EQ(outcome_of(PelkoVerifyUserPin, user_pin_), outcome(1, 0x63C0));
    EXPECT_BYTES(take_instructions(), "26 50 18 26 50 18");
    // A PIN that is too long is turned down after the application is opened but before it costs a
    // try, and still leaves 0x63C0.
    EXPECT_EQ(outcome_of(PelkoVerifyUserPin, long_pin_), outcome(0, 0x63C0));
    EXPECT_BYTES(take_instructions(), "26");

    // Verifying the administrator leaves the last error as it was, whether it succeeds or not.
    EXPECT_EQ(outcome_of(PelkoVerifyAdminPin, user_pin_), outcome(0, 1234));
    EXPECT_EQ(outcome_of(PelkoVerifyAdminPin, admin_pin_), outcome(1, 1234));

    script().expect("80 26 ...", "6A8B");
    EXPECT_EQ(outcome_of(PelkoVerifyUserPin, user_pin_), outcome(0, 0x63C0));
}

TEST_F(product_pins, are_changed_and_unlocked)
{
    set_up_and_log_in();
    const bytes new_user = "'new user'"_hex;
    const bytes new_admin = "'new admin'"_hex;
    EXPECT_REFUSED(replace(PelkoChangeUserPin, admin_pin_, new_user));
    EXPECT_DONE(replace(PelkoChangeUserPin, user_pin_, new_user));
    EXPECT_DONE(replace(PelkoChangeAdminPin, admin_pin_, new_admin));
    EXPECT_DONE(verify(PelkoVerifyUserPin, new_user, dev_));

    // Six wrong attempts use up the tries, so below even the right PIN is refused until it is
    // unlocked.
    for (int attempt = 0; attempt < 6; ++attempt)
        EXPECT_REFUSED(verify(PelkoVerifyUserPin, user_pin_, dev_));
    // The administrator's PIN was changed above, so the old one no longer unlocks.
    EXPECT_REFUSED(replace(PelkoUnlockPin, admin_pin_, user_pin_));
    EXPECT_REFUSED(verify(PelkoVerifyUserPin, new_user, dev_));
    EXPECT_DONE(replace(PelkoUnlockPin, new_admin, user_pin_));
    EXPECT_DONE(verify(PelkoVerifyUserPin, user_pin_, dev_));
    for (const bytes& pin : {user_pin_, admin_pin_, new_user, new_admin})
        EXPECT_FALSE(log_.reveals(pin));
}

TEST_F(product_pins, of_17_bytes_are_refused_before_the_application_is_opened)
{
    connect_blank_token();
    // Either PIN may be the long one. Unlike a verification, these functions check the length
    // before they send anything, so not even the opening command appears.
    for (const auto function : {PelkoChangeUserPin, PelkoChangeAdminPin, PelkoUnlockPin}) {
        EXPECT_REFUSED(replace(function, admin_pin_, long_pin_));
        EXPECT_REFUSED(replace(function, long_pin_, admin_pin_));
    }
    EXPECT_BYTES(take_instructions(), "");
}

TEST_F(product_pins, a_second_set_up_needs_a_new_verification)
{
    set_up_and_log_in();
    ASSERT_DONE(init_key(dev_));
    // The login made before the second set-up does not carry over to the new application, although
    // the PIN is the same.
    EXPECT_REFUSED(PelkoCreateFile("note", 1, 0xFF, 0xFF, dev_));
    EXPECT_DONE(verify(PelkoVerifyUserPin, user_pin_, dev_));
    EXPECT_DONE(PelkoCreateFile("note", 1, 0xFF, 0xFF, dev_));
}

} // namespace
} // namespace test
