#include "api/attributes.h"
#include "tests/support/token_test.h"
#include "vendor/devices.h"
#include "vendor/provisioning.h"

namespace test {
namespace {

using namespace zrskf;

class provisioning : public token_test {
protected:
    provisioning()
    {
        info_.Version = {1, 2};
        std::ranges::copy("new label", info_.Label);
    }

    ULONG format_all(ULONG key_size, const std::string& oem_text = "OEM")
    {
        const ULONG options[] = {0x105, 0x206};
        return ZRF_FormatAllDev(&info_, key_.data(), key_size, oem_text.c_str(), &options[0], &options[1], &count_);
    }

    std::shared_ptr<sim::smart_token> plug_second_token()
    {
        sim::token_options options;
        options.name = "SECOND";
        options.capacity = 0x8000;
        const auto token = std::make_shared<sim::smart_token>(options);
        sim::plug(transport::hid_hs, token);
        return token;
    }

    const bytes key_ = counting_bytes(32);
    DEVINFO info_{};
    ULONG count_ = 7;
};

// The cryptograms were made with "openssl enc -sm4-ecb".
TEST_F(provisioning, authentication_sends_a_cryptogram_as_long_as_the_key)
{
    connect();
    device_->script()
        .always("80 50 00 00 00 0008", "0102030405060708 9000")
        .expect("80 10 00 00 00 0010 25AB278E048890547BDE0340E72A586C", "9000")
        .expect("80 10 00 00 00 0020 25AB278E048890547BDE0340E72A586C 1E9634B770F9AEBAA9344F5AFF9F82A3", "9000");
    EXPECT_EQ(ZRF_DevAuth(dev_, key_.data(), 16), SAR_OK);
    EXPECT_EQ(ZRF_DevAuth(dev_, key_.data(), 32), SAR_OK);
    EXPECT_FALSE(log_.has("enter ZRF_DevAuth"));
    EXPECT_TRUE(log_.has("leave ZRF_DevAuth(), ret=00000000"));

    for (const auto& [answer, result] :
         {std::pair<const char*, ULONG>{"63C3", 3}, {"63C0", SAR_PIN_LOCKED}, {"6700", SAR_INDATALENERR}}) {
        device_->script().expect("80 10 ...", answer);
        EXPECT_EQ(ZRF_DevAuth(dev_, key_.data(), 16), result);
    }

    device_->clear_records();
    for (const ULONG size : {0U, 8U, 24U, 48U}) {
        EXPECT_EQ(ZRF_DevAuth(dev_, key_.data(), size), SAR_INVALIDPARAMERR);
        EXPECT_EQ(format_all(size), SAR_INVALIDPARAMERR);
    }
    EXPECT_TRUE(device_->commands().empty());

    const log_mark unknown_handle;
    EXPECT_EQ(ZRF_DevAuth(nullptr, key_.data(), 16), SAR_FAIL);
    EXPECT_FALSE(unknown_handle.has("leave"));
}

TEST_F(provisioning, an_application_with_four_more_bytes_needs_authentication)
{
    connect();
    const auto create = [&] {
        return ZRF_CreateApplicationEx(dev_, {app_name, "admin", 5, "user", 6, 0x10}, {1, 2, 3, 4}, &app_);
    };
    EXPECT_EQ(ZRF_DevAuth(dev_, key_.data(), 16), 9U);
    EXPECT_EQ(create(), SAR_INVALIDPARAMERR);

    ASSERT_EQ(ZRF_DevAuth(dev_, token_->state().device_key.data(), 16), SAR_OK);
    device_->clear_records();
    ASSERT_EQ(create(), SAR_OK);
    EXPECT_BYTES(device_->commands().at(0).apdu, "80 20 00 00 00 0054 'APP' 00*29 'admin' 00*11 00000005"
                                                 "'user' 00*12 00000006 10000000 00000000 01020304");
    EXPECT_EQ(SKF_VerifyPIN(app_, USER_TYPE, "user", &count_), SAR_OK);
    EXPECT_TRUE(log_.has("enter ZRF_CreateApplicationEx()"));
    EXPECT_TRUE(log_.has("leave SKF_CreateApplicationEx(), ret=00000000"));
    EXPECT_EQ(create(), SAR_APPLICATION_EXISTS);
}

TEST_F(provisioning, a_format_takes_the_size_asked_for_as_far_as_the_token_has_it)
{
    connect();
    for (const auto& [asked, sent] : {std::pair{0U, "00040000"}, {0x40001U, "00040000"}, {0x1234U, "00001234"}}) {
        device_->clear_records();
        info_.TotalSpace = asked;
        EXPECT_EQ(ZRF_FormatDev(dev_, &info_, key_.data(), 0xFFFF, 5, 6, 7), SAR_OK);

        const auto commands = device_->commands();
        ASSERT_EQ(commands.size(), 2U);
        EXPECT_BYTES(commands[0].apdu, "C0 02 00 00 00 0004");
        EXPECT_BYTES(commands[1].apdu,
                     std::string("C0 00 07 00 00 014A 'CONFIRM!' 0102 0102 00*128 'new label' 00*75 ") + sent +
                         " 00*6 0100 0200 00*58 " + to_hex(key_) + " 05 06");
        EXPECT_EQ(commands[1].timeout_ms, 30000U);
    }
    EXPECT_FALSE(log_.reveals(key_));

    device_->script().expect("C0 02 ...", "0400 9000").expect("C0 00 ...", "6A84");
    EXPECT_EQ(ZRF_FormatDev(dev_, &info_, key_.data(), 0, 0, 0, 0), SAR_FAIL);
    EXPECT_EQ(ZRF_FormatDev(dev_, &info_, key_.data(), 0, 0, 0, 0), SAR_NO_ROOM);
}

TEST_F(provisioning, every_token_is_formatted_to_its_own_size_and_gets_the_oem_text)
{
    open_application();
    const auto second = plug_second_token();
    ASSERT_EQ(format_all(16, std::string(70, 'T')), SAR_OK);
    EXPECT_EQ(count_, 2U);

    for (const auto& token : {token_, second}) {
        const sim::chip::state& state = token->state();
        EXPECT_EQ(state.label, "new label");
        EXPECT_EQ(state.total_space, state.options.capacity);
        EXPECT_BYTES(state.oem_area, "54*64 00*64 FF ...");
    }
    const auto commands = device_->commands();
    ASSERT_EQ(commands.size(), 5U);
    EXPECT_BYTES(commands[1].apdu, "C0 00 00 00 ...");
    EXPECT_BYTES(byte_view(commands[1].apdu).last(34), "000102030405060708090A0B0C0D0E0F 00*16 05 06");
    EXPECT_BYTES(commands[3].apdu, "80 10 00 00 00 0010 ...");
    EXPECT_EQ(SKF_OpenApplication(dev_, app_name, &app_), SAR_APPLICATION_NOT_EXISTS);
}

TEST_F(provisioning, the_first_failure_ends_the_format_of_every_token)
{
    connect();
    const auto second = plug_second_token();
    const std::tuple<const char*, const char*, ULONG> cases[] = {
        {"C0 02 ...", "6D00", 0x6D00}, {"C0 00 ...", "6A84", SAR_NO_ROOM},    {"80 50 ...", "01 9000", SAR_FAIL},
        {"80 10 ...", "63C2", 0x63C2}, {"80 10 ...", "63C0", SAR_PIN_LOCKED}, {"C0 0C ...", "6700", SAR_INDATALENERR},
    };
    for (const auto& [command, answer, result] : cases) {
        device_->script().expect(command, answer);
        EXPECT_EQ(format_all(32), result) << command;
        EXPECT_BYTES(device_->commands().back().apdu, command);
    }
    EXPECT_EQ(count_, 7U);
    EXPECT_EQ(second->state().label, "Simulated token");
}

TEST_F(provisioning, the_internal_format_sends_the_tokens_own_information_back)
{
    connect();
    const bytes record = "C5*288"_hex;
    device_->script().expect("80 04 00 00 00 0000", to_hex(record) + " 9000").expect("C0 00 ...", "9000");
    EXPECT_EQ(format_with_own_info(dev_, key_.data()), SAR_OK);

    const auto commands = device_->commands();
    ASSERT_EQ(commands.size(), 2U);
    EXPECT_BYTES(commands[1].apdu,
                 "C0 00 00 00 00 014A 'CONFIRM!' " + to_hex(record) + " 000102030405060708090A0B0C0D0E0F 00*16 0A 0A");
    EXPECT_FALSE(log_.reveals(byte_view(key_).first(16)));
    EXPECT_TRUE(log_.has("leave format_with_own_info(), ret=00000000"));

    device_->script().expect("80 04 00 ...", "6982");
    EXPECT_EQ(format_with_own_info(dev_, key_.data()), SAR_USER_NOT_LOGGED_IN);
    EXPECT_EQ(format_with_own_info(nullptr, key_.data()), SAR_INVALIDPARAMERR);
    EXPECT_BYTES(device_->commands().back().apdu, "80 04 00 00 00 0000");
}

TEST_F(provisioning, counting_into_an_array_replaces_every_handle_by_an_unopened_one)
{
    connect();
    plug_second_token();
    EXPECT_EQ(ZRF_GetDeviceCount(nullptr), 2U);
    EXPECT_EQ(SKF_SetLabel(dev_, "still there"), SAR_OK);

    std::vector<DEVHANDLE> handles(2);
    ASSERT_EQ(ZRF_GetDeviceCount(handles.data()), 2U);
    EXPECT_EQ(SKF_SetLabel(dev_, "gone"), SAR_INVALIDPARAMERR);
    EXPECT_FALSE(log_.has("leave ZRF_GetDeviceCount"));

    for (DEVHANDLE handle : handles) {
        EXPECT_EQ(ZRF_DevAuth(handle, key_.data(), 16), SAR_INVALIDPARAMERR);
        EXPECT_EQ(ZRF_FormatDev(handle, &info_, key_.data(), 0, 0, 0, 0), SAR_OK);
        EXPECT_EQ(ZRF_DevAuth(handle, key_.data(), 16), SAR_OK);
        SKF_DisConnectDev(handle);
    }
}

TEST_F(provisioning, the_oem_area_is_read_in_pieces_until_one_is_short)
{
    connect();
    token_->state().oem_area = counting_bytes(2200);
    bytes data(4000);
    EXPECT_EQ(ZRF_ReadOemInfo(dev_, 100, 4000, data.data(), &count_), SAR_BUFFER_TOO_SMALL);
    EXPECT_EQ(ZRF_ReadOemInfo(dev_, 0xF061, 4000, data.data(), &count_), SAR_INVALIDPARAMERR);
    EXPECT_EQ(ZRF_ReadOemInfo(dev_, 100, 4000, data.data(), &count_), SAR_OK);
    ASSERT_EQ(count_, 2100U);
    EXPECT_BYTES(byte_view(data).first(2100), byte_view(token_->state().oem_area).last(2100));
    ASSERT_EQ(device_->commands().size(), 3U);
    EXPECT_BYTES(device_->commands()[2].apdu, "C0 0A 0864 00 0400");

    device_->script().expect("C0 0A 0400 00 0001", "6982");
    EXPECT_EQ(ZRF_ReadOemInfo(dev_, 0, 1025, data.data(), &count_), SAR_USER_NOT_LOGGED_IN);
}

TEST_F(provisioning, a_container_attribute_only_needs_its_container)
{
    create_container();
    EXPECT_EQ(ZRF_SetContainerExtAtttr(app_, 0x80002001), SAR_FAIL);
    EXPECT_FALSE(log_.has("leave ZRF_SetContainerExtAtttr"));
    EXPECT_EQ(ZRF_SetContainerExtAtttr(cont_, 0x80002004), SAR_OK);
    EXPECT_TRUE(log_.has("leave ZRF_SetContainerExtAtttr(), ret=00000000"));
    EXPECT_EQ(SKF_DeleteContainer(app_, container_name), SAR_OK);
}

} // namespace
} // namespace test
