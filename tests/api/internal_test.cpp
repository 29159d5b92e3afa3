// The call frame, and the operations that the library does not export.

#include "api/call_frame.h"
#include "api/containers.h"
#include "api/devices.h"
#include "api/files.h"
#include "api/fingers.h"
#include "api/pins.h"
#include "api_crypto/session_keys.h"
#include "command/pin_commands.h"
#include "tests/api/journey.h"

namespace test {
namespace {

using namespace zrskf;
using call_frame = journey;
using internal_operations = journey;

TEST_F(call_frame, turns_an_exception_into_an_error_and_traces_it)
{
    const auto throwing = [](auto exception) {
        return api_call("SKF_Test", " value=%d", 7).run([&]() -> ULONG { throw exception; });
    };
    EXPECT_EQ(throwing(std::bad_alloc()), SAR_MEMORYERR);
    EXPECT_TRUE(log_.has("enter SKF_Test() value=7"));
    EXPECT_TRUE(log_.has("leave SKF_Test(), ret=0a00000e"));
    EXPECT_EQ(throwing(std::length_error("")), SAR_MEMORYERR);
    EXPECT_EQ(throwing(1), SAR_FAIL);
}

TEST_F(internal_operations, frame_a_transaction_and_read_the_short_information)
{
    connect({.name = "KEY", .label = "label"});
    EXPECT_EQ(SKF_BeginTransaction(dev_), SAR_OK);
    bytes first(32);
    bytes name(32);
    EXPECT_EQ(ZRF_GetDevInfo(dev_, first.data(), name.data()), SAR_OK);
    EXPECT_EQ(SKF_EndTransaction(dev_), SAR_OK);
    EXPECT_BYTES(first, "'label' 00*27");
    EXPECT_BYTES(name, "'KEY' 00*29");

    EXPECT_EQ(SKF_BeginTransaction(nullptr), SAR_OK);
    EXPECT_EQ(SKF_EndTransaction(nullptr), SAR_OK);
}

TEST_F(internal_operations, reload_the_user_pin_for_the_administrator)
{
    open_application();
    EXPECT_EQ(SKF_UnloadUPIN(app_, "reloaded-secret"), SAR_USER_NOT_LOGGED_IN);
    verify(ADMIN_TYPE, admin_pin);
    EXPECT_EQ(SKF_UnloadUPIN(app_, "reloaded-secret"), SAR_OK);
    EXPECT_EQ(verify(USER_TYPE, "reloaded-secret"), SAR_OK);
    EXPECT_FALSE(log_.reveals(text("secret")));
}

TEST_F(internal_operations, tell_where_a_container_and_a_key_belong)
{
    create_container();
    BYTE small = 0;
    ULONG number = 0;
    std::string name(260, '?');
    HAPPLICATION app = nullptr;
    answer("80 4A", "6581");
    EXPECT_EQ(SKF_GetContainerInfoEx(cont_, &small, &number, &number, &small, &small, name.data(), &app),
              SAR_UNKNOWNERR);
    EXPECT_STREQ(name.c_str(), container_name);
    EXPECT_EQ(std::exchange(app, nullptr), app_);

    HANDLE key = nullptr;
    DEVHANDLE dev = nullptr;
    ASSERT_EQ(SKF_GenerateKey(cont_, SGD_3DES168_ECB, &key), SAR_OK);
    EXPECT_EQ(SKF_GetKeyInfo(key, &number, &app, &dev), SAR_OK);
    EXPECT_EQ(std::tuple(number, app, dev), std::tuple(0x80000241, app_, dev_));
    EXPECT_EQ(SKF_GetKeyInfo(cont_, &number, &app, &dev), SAR_INVALIDHANDLEERR);
}

TEST_F(internal_operations, read_extended_information_with_small_results)
{
    create_container();
    bytes data(4);
    ULONG size = 4;
    const auto read = [&](const char* reply) {
        answer("C0 72 0102 00 0004 1A01 2C02", reply);
        return SKF_GetContainerExInfo(cont_, 0x0102, &size, data.data());
    };

    EXPECT_EQ(read("01 02 9000"), 0u);
    EXPECT_EQ(read("6982"), 2u);
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(read("EE*5 9000"), 3u);
    EXPECT_EQ(size, 5u);
    EXPECT_BYTES(data, "01 02 00 00");
}

TEST_F(internal_operations, set_file_information_and_the_finger_mode)
{
    connect({.fingerprint_reader = true});
    open_application();
    EXPECT_EQ(SKF_SetFileInfo(app_, std::string(33, 'F').c_str(), 1), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_SetFileInfo(app_, "F", 0x01020304), SAR_OK);
    for (const ULONG presses : {2u, 3u, 15u, 16u})
        EXPECT_EQ(SKF_SetFingerMode(dev_, presses), presses % 3 == 0 ? SAR_OK : SAR_INVALIDPARAMERR);
    EXPECT_TRUE(sent({"C0 50 1A01 00 0004 04030201", "C0 BD 03 01", "C0 BD 0F 01"}));
}

TEST_F(internal_operations, generate_a_mac_or_say_which_stage_failed)
{
    connect();
    const std::array<u8, 16> zeros{};
    std::array<u8, 16> mac{};
    const auto generate = [&](DEVHANDLE dev, byte_view data) {
        return SKF_MacGen(static_cast<u32>(reinterpret_cast<std::uintptr_t>(dev)), zeros, zeros, data, mac);
    };

    EXPECT_EQ(generate(nullptr, zeros), SAR_INVALIDHANDLEERR);
    for (const char* stage : {"80 26", "80 42", "C0 12", "80 BC", "80 C0", "80 C2"}) {
        answer(stage, "6984");
        EXPECT_EQ(generate(dev_, zeros), SAR_INDATAERR) << stage;
        EXPECT_BYTES(device_->commands().back().apdu, std::string(stage) + " ...");
    }
    EXPECT_BYTES(mac, zeros);

    device_->clear_records();
    answer("80 C2", "77*16 9000");
    EXPECT_EQ(generate(dev_, {}), SAR_OK);
    EXPECT_TRUE(sent({"C0 12 ...", "80 BC ...", "80 C2 ..."}));
    EXPECT_BYTES(mac, "77*16");
}

} // namespace
} // namespace test
