#include "tests/api/journey.h"

#include <future>

namespace test {
namespace {

constexpr int thumb = 7;
constexpr int stranger = 8;

// The user's thumb is finger 3, and the handle is not logged in.
class fingers : public journey {
protected:
    fingers()
    {
        connect({.fingerprint_reader = true});
        open_application();
        user().fingers[3] = {thumb};
    }

    sim::chip::account& user() { return stored_app().accounts[USER_TYPE]; }

    ULONG value_ = unwritten;
};

TEST_F(fingers, are_enrolled_press_by_press)
{
    log_in();
    token_->keep_sensor_busy(2);
    EXPECT_EQ(SKF_EnrollFingerInit(app_, USER_TYPE, 5), SAR_OK);
    EXPECT_EQ(sim::sleeps(), (pauses{300, 300}));

    ULONG presses = unwritten;
    const auto step = [&] { return SKF_EnrollFinger(app_, USER_TYPE, 5, &presses); };
    EXPECT_EQ(step(), SAR_EX_WAITING);
    EXPECT_EQ(presses, unwritten);
    EXPECT_TRUE(
        sent({"C0 B1 01 01 00 0003 1A01 05 0000", "C0 B1 01 ...", "C0 B1 01 ...", "C0 B1 00 01 00 0003 1A01 05 0000"}));

    token_->press_finger(stranger, 3);
    for (const ULONG left : {2u, 1u}) {
        EXPECT_EQ(step(), SAR_EX_WAITING);
        EXPECT_EQ(presses, left);
    }
    EXPECT_EQ(step(), SAR_OK);
    EXPECT_EQ(user().fingers.at(5).print, stranger);

    answer("C0 B1", "06 9000");
    EXPECT_EQ(step(), SAR_FAIL) << "the token enrolled another finger";
    EXPECT_EQ(SKF_CancelEnrollFinger(app_), SAR_OK);
    EXPECT_EQ(step(), SAR_EX_CANCELLED);
}

TEST_F(fingers, log_in_by_each_kind_of_verification)
{
    create_container();
    user().fingers[3] = {thumb, bytes(16), 0x2C02, 1};
    const ULONG ids[] = {0x109, 3};
    const struct {
        std::function<ULONG()> start;
        std::function<ULONG()> step;
        std::string instruction;
        std::string data;
    } kinds[] = {
        {[&] { return SKF_VerifyFingerInit(app_, USER_TYPE); },
         [&] { return SKF_VerifyFinger(app_, USER_TYPE, &value_, &tries_); }, "C0 B2", "0003 1A01 00 0000"},
        {[&] { return SKF_VerifyFingersInit(app_, USER_TYPE, 2, ids); },
         [&] { return SKF_VerifyFingers(app_, USER_TYPE, 2, ids, &value_, &tries_); }, "C0 BE",
         "0005 1A01 02 09 03 0000"},
        {[&] { return SKF_VerifyContainerFingerInit(app_, USER_TYPE, cont_, TRUE); },
         [&] { return SKF_VerifyContainerFinger(app_, USER_TYPE, cont_, TRUE, &value_, &tries_); }, "C0 BF",
         "0005 1A01 2C02 01 0000"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.instruction);
        SKF_ClearSecureState(app_);
        device_->clear_records();
        value_ = tries_ = unwritten;

        const std::string start = kind.instruction + "01 01 00" + kind.data;
        token_->keep_sensor_busy(1);
        EXPECT_EQ(kind.start(), SAR_OK);
        EXPECT_EQ(kind.step(), SAR_EX_WAITING);
        EXPECT_TRUE(sent({start, start, kind.instruction + "00 01 00" + kind.data}));
        answer(kind.instruction, "9000");
        EXPECT_EQ(kind.step(), SAR_FAIL);
        EXPECT_EQ(tries_, unwritten);

        token_->press_finger(stranger);
        EXPECT_EQ(kind.step(), SAR_PIN_INCORRECT);
        EXPECT_EQ(tries_, 4u);
        EXPECT_FALSE(is_logged_in(app_));

        token_->press_finger(thumb);
        EXPECT_EQ(kind.start(), SAR_OK);
        EXPECT_EQ(kind.step(), SAR_OK);
        EXPECT_EQ(value_, 3u);
        EXPECT_TRUE(is_logged_in(app_));
    }
    EXPECT_TRUE(log_.has("enter SKF_VerifyFingerExInit()"));
    EXPECT_TRUE(log_.has("leave SKF_VerifyFingerEx(), ret=00000000"));
}

TEST_F(fingers, are_listed_up_to_125)
{
    const std::vector<ULONG> ids(126, 3);
    EXPECT_EQ(SKF_VerifyFingersInit(app_, USER_TYPE, 126, ids.data()), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_VerifyFingers(app_, USER_TYPE, 126, ids.data(), &value_, &tries_), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_VerifyFingersInit(app_, USER_TYPE, 125, ids.data()), SAR_OK);
    EXPECT_TRUE(sent({"C0 BE 01 01 00 0080 1A01 7D 03*125 0000"}));
}

TEST_F(fingers, stand_in_for_an_empty_pin)
{
    token_->press_finger(stranger);
    EXPECT_EQ(verify(USER_TYPE, nullptr), SAR_PIN_INCORRECT);
    EXPECT_EQ(tries_, 4u);
    EXPECT_TRUE(sent({"C0 B4 00 01 00 0002 1A01 0000", "C0 B2 01 01 ...", "C0 B2 00 01 ...", "C0 B4 ..."}));

    sim::on_sleep([&](std::uint32_t) { token_->press_finger(thumb); });
    EXPECT_EQ(verify(USER_TYPE, ""), SAR_OK);
    EXPECT_EQ(sim::sleeps(), (pauses{200, 200, 200}));
    EXPECT_TRUE(is_logged_in(app_));
}

TEST_F(fingers, in_place_of_a_pin_are_cancelled_from_another_thread_between_two_polls)
{
    sim::on_sleep([&](std::uint32_t) { std::thread([&] { SKF_CancelVerifyFinger(app_); }).join(); });
    EXPECT_EQ(verify(USER_TYPE, ""), SAR_EX_CANCELLED);
    EXPECT_EQ(tries_, 5u);
    EXPECT_TRUE(sent({"C0 B4 ...", "C0 B2 01 ...", "C0 B2 00 ...", "C0 BC 00 00", "C0 B4 ..."}));

    sim::on_sleep([](std::uint32_t) {});
    token_->press_finger(thumb);
    EXPECT_EQ(verify(USER_TYPE, ""), SAR_OK) << "a cancel ends one verification only";
}

TEST_F(fingers, are_locked_and_unblocked_like_a_pin)
{
    user().finger_tries.left = 1;
    token_->press_finger(stranger);
    EXPECT_EQ(verify(USER_TYPE, ""), SAR_PIN_LOCKED);
    device_->clear_records();
    EXPECT_EQ(verify(USER_TYPE, ""), SAR_PIN_LOCKED);
    EXPECT_EQ(SKF_UnblockPIN(app_, nullptr, nullptr, &tries_), SAR_USER_NOT_LOGGED_IN);
    EXPECT_EQ(SKF_UnblockPIN(app_, "wrong", "", &tries_), SAR_PIN_INCORRECT);
    EXPECT_TRUE(sent({"C0 B4 ...", "C0 B5 01 01 00 0002 1A01", "80 50 ...", "80 18 00 00 ..."}));

    EXPECT_EQ(SKF_UnblockPIN(app_, admin_pin, "", &tries_), SAR_OK);
    EXPECT_EQ(user().finger_tries.left, 5u);
}

TEST_F(fingers, tell_their_container_and_log_nobody_in_by_that)
{
    create_container();
    const bytes given = counting_bytes(16);
    EXPECT_EQ(SKF_SetFingerDescriptor(app_, USER_TYPE, 3, given.data(), cont_, 9), SAR_OK);
    SKF_ClearSecureState(app_);
    token_->press_finger(thumb, 2);

    for (const bool by_press : {false, true}) {
        bytes descriptor(16);
        char name[64] = {};
        BYTE flag = 0;
        EXPECT_EQ(by_press ? SKF_QueryFinger(app_, USER_TYPE, &value_, descriptor.data(), name, &flag)
                           : SKF_GetFingerDescriptor(app_, USER_TYPE, 3, descriptor.data(), name, &flag),
                  SAR_OK);
        EXPECT_BYTES(descriptor, given);
        EXPECT_STREQ(name, container_name);
        EXPECT_EQ(flag, 9);

        answer("C0 74", "41*65 9000");
        EXPECT_EQ(SKF_GetFingerDescriptor(app_, USER_TYPE, 3, descriptor.data(), name, &flag), SAR_FAIL);
    }
    EXPECT_EQ(std::exchange(value_, 0), 3u);
    EXPECT_EQ(SKF_TestFinger(app_, USER_TYPE, &value_), SAR_OK);
    EXPECT_EQ(value_, 3u);
    EXPECT_FALSE(is_logged_in(app_));
}

TEST_F(fingers, give_their_information_only_with_room_for_the_map)
{
    std::array<ULONG, 4> values{};
    bytes map(32);
    ULONG size = 10;
    const auto get = [&](BYTE* buffer) {
        return SKF_GetFingerInfo(app_, USER_TYPE, &values[0], &values[1], &values[2], &values[3], buffer, &size);
    };

    user().finger_tries.left = 2;
    EXPECT_EQ(get(nullptr), SAR_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 32u);
    EXPECT_EQ(values[0], 0u);
    EXPECT_EQ(get(map.data()), SAR_OK);
    EXPECT_EQ(values, (std::array<ULONG, 4>{32, 1, 5, 2}));
    EXPECT_BYTES(map, "00 00 00 01 00*28");
}

TEST_F(fingers, are_managed_by_single_commands)
{
    log_in();
    authenticate();
    EXPECT_EQ(SKF_InitializeFinger(app_, 1, 2, 3, 4), SAR_OK);
    EXPECT_EQ(SKF_InitializeFingerEx(app_, 5, 6, 1, 2, 3, 4), SAR_OK);
    EXPECT_EQ(SKF_EnableFinger(app_, USER_TYPE, 5), SAR_OK);
    EXPECT_EQ(SKF_EnableFinger(app_, USER_TYPE, TRUE), SAR_OK);
    EXPECT_EQ(SKF_DeleteFinger(app_, USER_TYPE, 3), SAR_OK);
    EXPECT_EQ(SKF_CleanAllFingers(dev_), SAR_OK);
    EXPECT_TRUE(
        sent({"C0 B0 00 00 00 0006 1A01 01020304", "C0 B0 05 06 00 0006 1A01 01020304", "C0 B5 03 01 00 0002 1A01",
              "C0 B5 02 01 00 0002 1A01", "C0 B3 03 01 00 0002 1A01", "C0 B5 00 00"}));
    EXPECT_TRUE(log_.has("enter SKF_FormatFinger()"));
}

} // namespace
} // namespace test
