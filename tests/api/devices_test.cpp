/*
 * Exercises what belongs to the device itself: connecting over each transport, handles, device
 * information, raw commands, the lock, random bytes and the device key. Tests plug a simulated
 * token, connect to it by name and then either let it answer by itself or queue replies with
 * answer. Results that fail part of the way are compared with the caller's earlier data, to show
 * that nothing was half written. Authentication and open objects belong to one connection, so
 * several tests connect twice.
 */
#include "tests/api/journey.h"

#include <future>

namespace test {
namespace {

using devices = journey;

class each_transport : public journey, public testing::WithParamInterface<transport> {};

TEST_P(each_transport, carries_a_login_and_a_file_of_several_commands)
{
    connect({}, GetParam());
    authenticate();
    ASSERT_EQ(SKF_CreateApplication(dev_, app_name, admin_pin, 5, user_pin, 5, SECURE_USER_ACCOUNT, &app_), SAR_OK);
    EXPECT_EQ(verify(USER_TYPE, "wrong"), SAR_PIN_INCORRECT);
    EXPECT_EQ(verify(USER_TYPE, user_pin), SAR_OK);

    const std::string longest_name(32, 'n');
    // 2500 bytes need more than one command in each direction, so every transport has to keep the
    // order of the pieces as well as the bytes.
    const bytes content = counting_bytes(2500);
    bytes read(2500);
    ULONG size = 2500;
    EXPECT_EQ(SKF_CreateFile(app_, longest_name.c_str(), size, SECURE_USER_ACCOUNT, SECURE_USER_ACCOUNT), SAR_OK);
    EXPECT_EQ(SKF_WriteFile(app_, longest_name.c_str(), 0, content.data(), size), SAR_OK);
    EXPECT_EQ(SKF_ReadFile(app_, longest_name.c_str(), 0, size, read.data(), &size), SAR_OK);
    EXPECT_BYTES(read, content);

    device_->unplug();
    EXPECT_EQ(verify(USER_TYPE, user_pin), SAR_IO_SEND);
}

INSTANTIATE_TEST_SUITE_P(api, each_transport, testing::ValuesIn(sim::all_transports), transport_name);

TEST_F(devices, are_found_by_a_connection_without_an_enumeration)
{
    EXPECT_EQ(SKF_ConnectDev("", &dev_), SAR_DEVICE_REMOVED);
    EXPECT_EQ(SKF_ConnectDev("KEY", &dev_), SAR_FAIL);

    device_ = &sim::plug(transport::hid, std::make_shared<sim::smart_token>(sim::token_options{.name = "KEY"}));
    ASSERT_EQ(SKF_ConnectDev("KEY", &dev_), SAR_OK);
    // A connection does its own enumeration: C0 0A asks for the OEM id and 80 04 01 for the name,
    // and 80 04 00 then reads the device information.
    EXPECT_TRUE(sent({"C0 0A 0080 00 0080", "80 04 01 00 00 0000", "80 04 00 00 00 0000"}));
    EXPECT_TRUE(log_.has("app_enum_device ncount = 00000001"));
    EXPECT_TRUE(log_.has("devName :KEY "));
}

TEST_F(devices, give_no_handle_when_the_connection_fails)
{
    connect({.name = "KEY"});
    DEVHANDLE other = nullptr;
    // Names are compared with regard to case, so "key" does not find the token "KEY".
    EXPECT_EQ(SKF_ConnectDev("key", &other), SAR_DEVICE_REMOVED);

    answer("80 04 00", "6581");
    EXPECT_EQ(SKF_ConnectDev("KEY", &other), SAR_UNKNOWNERR);
    device_->unplug();
    EXPECT_NE(SKF_ConnectDev("KEY", &other), SAR_OK);
    EXPECT_EQ(other, nullptr);
}

TEST_F(devices, have_a_handle_for_each_connection)
{
    connect({.name = "KEY"});
    create_container();
    DEVHANDLE second = nullptr;
    ASSERT_EQ(SKF_ConnectDev("KEY", &second), SAR_OK);
    device_->clear_records();

    EXPECT_EQ(SKF_DisConnectDev(dev_), SAR_OK);
    // std::exchange passes the handle that has just been closed and leaves the live one in dev_.
    // Ending the first connection also ended its container handle, without a command to the token.
    EXPECT_EQ(SKF_DisConnectDev(std::exchange(dev_, second)), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_CloseContainer(cont_), SAR_INVALIDHANDLEERR);
    EXPECT_TRUE(sent({}));
    EXPECT_EQ(SKF_SetLabel(second, "mine"), SAR_OK);
}

TEST_F(devices, are_present_while_they_state_a_capacity)
{
    const auto state_of = [](const char* name) {
        ULONG state = unwritten;
        EXPECT_EQ(SKF_GetDevState(name, &state), SAR_OK);
        return state;
    };

    connect({.name = "KEY"});
    EXPECT_EQ(state_of("KEY"), 1u);
    EXPECT_EQ(state_of("OTHER"), 0u);
    EXPECT_TRUE(sent({"C0 02 00 00 00 0004"}));
    // A capacity of zero, an error status and a reply that is too short all mean absent. The call
    // itself still returns SAR_OK, so callers have to look at the state.
    for (const char* reply : {"00000000 9000", "00010000 6581", "01 9000"}) {
        answer("C0 02", reply);
        EXPECT_EQ(state_of("KEY"), 0u) << reply;
    }
    device_->unplug();
    EXPECT_EQ(state_of("KEY"), 0u);
}

TEST_F(devices, take_a_label_of_31_characters)
{
    connect();
    EXPECT_EQ(SKF_SetLabel(dev_, std::string(32, 'L').c_str()), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_SetLabel(dev_, std::string(31, 'L').c_str()), SAR_OK);
    EXPECT_TRUE(sent({"80 02 00 00 00 001F 4C*31"}));
    EXPECT_TRUE(log_.has("leave SKF_SetLabel(), ret=00000000"));
}

TEST_F(devices, give_their_information_in_the_standard_record)
{
    const std::string head = "0102 FFFF 11*64 22*64 33*32 44*32 0304 0506 01020304 05060708 07000000 01040000";
    const std::string converted = "0102 11*64 22*64 33*32 44*32 0304 0506 01020304 05060708";
    const std::string rest = "01040000 00000100 34120000 9B070000 E0070000 00*64";

    connect();
    device_->script().always("80 04 00 ...", head + "00010000 00001234 0800 0102 0304 EE*58 9000");
    DEVINFO info;
    // The view lies over info itself, so each later comparison sees what the latest call wrote
    // there.
    const byte_view record(reinterpret_cast<const BYTE*>(&info), sizeof info);
    ASSERT_EQ(SKF_GetDevInfo(dev_, &info), SAR_OK);
    EXPECT_BYTES(record, converted + "07000880" + rest);

    ULONG second = 0;
    ULONG first = 0;
    ASSERT_EQ(ZRF_GetDeviceCaps(dev_, &info, &second, &first), SAR_OK);
    EXPECT_EQ(first, 0x0102u);
    EXPECT_EQ(second, 0x0304u);

    // The record has 288 bytes, so 289 are refused. The comparison below still finds the values
    // that ZRF_GetDeviceCaps left, with 07000000 where SKF_GetDevInfo gives 07000880.
    answer("80 04", "00*289 9000");
    EXPECT_EQ(SKF_GetDevInfo(dev_, &info), SAR_FAIL);
    EXPECT_BYTES(record, converted + "07000000" + rest);

    // The room left by a command size that the token states, after the fields around the data.
    for (const auto& [stated, room, ecc_room] :
         {std::tuple("0050", 48U, 0U), {"0020", 0U, 0U}, {"0000", 0U, 0U}, {"0065", 69U, 0U}, {"0066", 70U, 1U}}) {
        answer("80 04", head + "00010000 00001234 " + stated + " 0102 0304 EE*58 9000");
        ASSERT_EQ(SKF_GetDevInfo(dev_, &info), SAR_OK) << stated;
        EXPECT_EQ(ULONG{info.MaxBufferSize}, room) << stated;
        EXPECT_EQ(ULONG{info.MaxECCBufferSize}, ecc_room) << stated;
    }
}

TEST_F(devices, pass_raw_commands_without_reading_or_logging_them)
{
    connect();
    const bytes command = "00 20 00 00 06 'hidden'"_hex;
    bytes reply(8);
    ULONG size = 8;
    const auto transmit = [&] { return SKF_Transmit(dev_, command.data(), 11, reply.data(), &size); };

    // An error status from the token is part of the reply here, not a failure of the call.
    // Afterwards size is 7, five bytes and the status, so the 11 bytes of the next reply do not
    // fit.
    answer("00 20", "'reply' 6A82");
    EXPECT_EQ(transmit(), SAR_OK);
    EXPECT_TRUE(sent({"00 20 00 00 06 'hidden'"}));
    EXPECT_BYTES(byte_view(reply).first(size), "'reply' 6A82");
    EXPECT_FALSE(log_.reveals(text("hidden")) || log_.reveals(text("reply")));

    answer("00 20", "00*9 9000");
    EXPECT_EQ(transmit(), SAR_IO_SEND);
    device_->unplug();
    EXPECT_EQ(transmit(), SAR_IO_SEND);
}

TEST_F(devices, are_locked_against_other_threads_once_for_each_lock)
{
    const auto lock_elsewhere = [](ULONG timeout_ms) {
        const auto lock = [=] {
            const ULONG result = SKF_LockDev(nullptr, timeout_ms);
            EXPECT_EQ(SKF_UnlockDev(nullptr), SAR_OK);
            return result;
        };
        return std::async(std::launch::async, lock).get();
    };

    connect();
    // A timeout of 0 returns SAR_OK without taking the lock, which is why the other thread gets
    // SAR_OK from it while this one holds the lock. Only the two calls after it count, so two
    // unlocks free the device. The unlock made by the other thread in between releases nothing, as
    // the timeout after the first unlock shows.
    EXPECT_EQ(SKF_LockDev(dev_, 0), SAR_OK);
    EXPECT_EQ(SKF_LockDev(dev_, 0xFFFFFFFF), SAR_OK);
    EXPECT_EQ(SKF_LockDev(dev_, 1), SAR_OK);
    EXPECT_EQ(SKF_SetLabel(dev_, "mine"), SAR_OK);
    EXPECT_EQ(lock_elsewhere(0), SAR_OK);

    SKF_UnlockDev(dev_);
    EXPECT_EQ(lock_elsewhere(1), SAR_TIMEOUTERR);
    SKF_UnlockDev(dev_);
    EXPECT_EQ(lock_elsewhere(60000), SAR_OK);
}

TEST_F(devices, give_random_bytes_whole_or_not_at_all)
{
    connect();
    bytes random(2500);
    answer("80 50", "11*1024 9000");
    answer("80 50", "22*1024 9000");
    answer("80 50", "33*452 9000");
    EXPECT_EQ(SKF_GenRandom(dev_, random.data(), 2500), SAR_OK);
    // A request for no bytes succeeds without a command; the three commands below ask for 1024 +
    // 1024 + 452 bytes.
    EXPECT_EQ(SKF_GenRandom(dev_, random.data(), 0), SAR_OK);
    EXPECT_TRUE(sent({"80 50 00 00 00 0400", "80 50 00 00 00 0400", "80 50 00 00 00 01C4"}));

    const std::pair<const char*, ULONG> failures[] = {
        {"55*1024 6581", SAR_UNKNOWNERR},
        {"55*1023 9000", SAR_FAIL},
        {"55*1025 9000", SAR_FAIL},
        {"6A82", 0x6A82},
        {"0000", SAR_FAIL},
    };
    // Each failure comes after a good first piece of 44, which must not reach the buffer. A piece
    // has to have exactly the size asked for, and the status 6A82 is handed on unchanged as the
    // error.
    for (const auto& [reply, error] : failures) {
        answer("80 50", "44*1024 9000");
        answer("80 50", reply);
        EXPECT_EQ(SKF_GenRandom(dev_, random.data(), 2500), error) << reply;
    }
    EXPECT_BYTES(random, "11*1024 22*1024 33*452");
}

TEST_F(devices, count_the_tries_of_their_key)
{
    const bytes new_key = text("another-key-1234");
    connect();
    const bytes old_key = token_->state().device_key;
    // The result 9 is not a SAR code but the number of tries left. A status of 63C2 likewise
    // becomes 2, while 63C0 becomes SAR_PIN_LOCKED.
    EXPECT_EQ(SKF_DevAuth(dev_, challenge_response(new_key).data(), 16), 9u);
    EXPECT_TRUE(sent({"80 50 ...", "80 10 00 00 00 0010 ..."}));
    answer("80 10", "63C0");
    EXPECT_EQ(SKF_DevAuth(dev_, new_key.data(), 16), SAR_PIN_LOCKED);
    // Without a successful authentication on this handle the key change is refused before a
    // command is sent. A new connection starts without one again, as the end of the test shows.
    EXPECT_EQ(SKF_ChangeDevAuthKey(dev_, new_key.data(), 16), SAR_INVALIDPARAMERR);
    EXPECT_TRUE(sent({"80 10 ..."}));

    authenticate();
    answer("C0 36", "63C2");
    answer("C0 36", "63C0");
    EXPECT_EQ(SKF_ChangeDevAuthKey(dev_, new_key.data(), 16), 2u);
    EXPECT_EQ(SKF_ChangeDevAuthKey(dev_, new_key.data(), 16), SAR_PIN_LOCKED);
    EXPECT_EQ(SKF_ChangeDevAuthKey(dev_, new_key.data(), 16), SAR_OK);
    EXPECT_BYTES(token_->state().device_key, new_key);

    SKF_DisConnectDev(dev_);
    ASSERT_EQ(SKF_ConnectDev("SIMTOKEN0001", &dev_), SAR_OK);
    EXPECT_EQ(SKF_ChangeDevAuthKey(dev_, old_key.data(), 16), SAR_INVALIDPARAMERR);
}

} // namespace
} // namespace test
