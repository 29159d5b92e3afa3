#include "tests/support/token_test.h"

namespace test {
namespace {

// A token that the host has opened by itself.
class admission : public token_test {
protected:
    ULONG add()
    {
        if (dev_) SKF_DisConnectDev(dev_);
        dev_ = nullptr;
        host_handle_ = device_->open_as_host();
        return ZRF_AddConnectedDev(device_->path().c_str(), host_handle_, &dev_);
    }

    void plug_in(const std::string& oem_id, transport kind = transport::hid_hs)
    {
        sim::token_options options;
        options.oem_id = oem_id;
        token_ = std::make_shared<sim::smart_token>(options);
        device_ = &sim::plug(kind, token_);
    }

    void* host_handle_ = nullptr;
};

TEST_F(admission, gives_a_working_handle_on_the_hosts_connection)
{
    for (const transport kind : {transport::hid_hs, transport::scsi}) {
        plug_in("rx4200", kind);
        ASSERT_EQ(add(), SAR_OK) << sim::name_of(kind);

        const auto commands = device_->commands();
        ASSERT_EQ(commands.size(), 2U);
        EXPECT_BYTES(commands[0].apdu, "80 04 01 00 00 0000");
        EXPECT_BYTES(commands[1].apdu, "C0 0A 00 80 00 0080");
        EXPECT_TRUE(log_.has("enter ZRF_AddConnectedDev() szName:" + device_->path() + ", "));

        EXPECT_EQ(SKF_SetLabel(dev_, "new label"), SAR_OK);
        EXPECT_EQ(token_->state().label, "new label");
        EXPECT_TRUE(device_->traffic(request::open).empty());
    }
    EXPECT_TRUE(log_.has("app_read_oem_info lRslt=0  rx4200"));
    EXPECT_TRUE(log_.has("leave ZRF_AddConnectedDev(), ret=00000000, *phDev = "));
}

TEST_F(admission, follows_the_oem_ids_and_closes_only_a_foreign_token)
{
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"A", "", true},  {"A", "A", true},    {"A,B", "B", true},   {"A,B", "A,B", true},
        {"*", "Z", true}, {"A,B", "Z", false}, {"AB,C", "A", false}, {"a", "A", false},
    };
    for (const auto& [list, id, admitted] : cases) {
        SCOPED_TRACE(std::string(id) + " in " + list);
        ZRF_SetEnumDeviceString(nullptr, list);
        plug_in(id);
        EXPECT_EQ(add(), admitted ? SAR_OK : SAR_FAIL);
        EXPECT_EQ(dev_ != nullptr, admitted);
        EXPECT_EQ(sim::close_as_host(host_handle_), admitted);
    }
    EXPECT_TRUE(log_.has("invalid OEM id Z, g_szOEMID A,B"));
}

TEST_F(admission, an_id_ends_with_its_128_bytes)
{
    plug_in("");
    device_->script().expect("C0 0A ...", "41*128 9000");
    EXPECT_EQ(add(), SAR_FAIL);
    EXPECT_TRUE(log_.has("invalid OEM id " + std::string(128, 'A') + ", g_szOEMID rx4200"));
}

TEST_F(admission, a_token_that_lacks_the_commands_is_admitted)
{
    plug_in("foreign");
    device_->script().expect("80 04 01 ...", "6F00").expect("C0 0A ...", "6D00");
    EXPECT_EQ(add(), SAR_OK);
    EXPECT_TRUE(log_.has("app_read_oem_info lRslt=2  "));
}

TEST_F(admission, other_failures_give_no_handle_and_leave_the_hosts_open)
{
    const std::tuple<const char*, const char*, ULONG> cases[] = {
        {"80 04 01 ...", "6A84", SAR_NO_ROOM},
        {"80 04 01 ...", "00*69 9000", SAR_FAIL},
        {"C0 0A ...", "00*129 9000", SAR_FAIL},
    };
    for (const auto& [command, answer, result] : cases) {
        plug_in("");
        device_->script().expect(command, answer);
        EXPECT_EQ(add(), result) << answer;
        EXPECT_EQ(dev_, nullptr);
        EXPECT_TRUE(sim::close_as_host(host_handle_)) << answer;
    }
    EXPECT_FALSE(log_.has("invalid OEM id"));
}

using vendor_device = token_test;

TEST_F(vendor_device, oem_data_goes_in_pieces_until_one_fails)
{
    connect();
    const bytes data = counting_bytes(2500);
    EXPECT_EQ(ZRF_WriteOemInfo(dev_, 100, 2500, data.data()), SAR_OK);

    const auto commands = device_->commands();
    ASSERT_EQ(commands.size(), 3U);
    EXPECT_BYTES(commands[0].apdu, "C0 0C 0064 00 0400 ...");
    EXPECT_BYTES(commands[1].apdu, "C0 0C 0464 00 0400 ...");
    EXPECT_BYTES(commands[2].apdu, "C0 0C 0864 00 01C4 ...");
    EXPECT_BYTES(byte_view(token_->state().oem_area).subspan(100, 2500), data);

    device_->script().expect("C0 0C 0464 ...", "6A84");
    EXPECT_EQ(ZRF_WriteOemInfo(dev_, 100, 2500, data.data()), SAR_NO_ROOM);
    EXPECT_EQ(device_->commands().size(), 5U);
    EXPECT_TRUE(log_.has("leave ZRF_WriteOemInfo(), ret=0a000030"));
}

TEST_F(vendor_device, oem_offsets_never_wrap)
{
    connect();
    const bytes data = "'ab'"_hex;
    EXPECT_EQ(ZRF_WriteOemInfo(dev_, 0x10005, 1, data.data()), SAR_INVALIDPARAMERR);
    EXPECT_EQ(ZRF_WriteOemInfo(dev_, 0xFFFF, 2, data.data()), SAR_INVALIDPARAMERR);
    EXPECT_EQ(ZRF_WriteOemInfo(dev_, 2, 0xFFFFFFFF, data.data()), SAR_INVALIDPARAMERR);
    EXPECT_EQ(ZRF_WriteOemInfo(dev_, 5, 0, nullptr), SAR_OK);
    EXPECT_TRUE(device_->commands().empty());

    device_->script().expect("C0 0C FFFE 00 0002 'ab'", "9000");
    EXPECT_EQ(ZRF_WriteOemInfo(dev_, 0xFFFE, 2, data.data()), SAR_OK);
}

TEST_F(vendor_device, the_hardware_serial_takes_two_calls)
{
    connect();
    bytes serial(12);
    ULONG size = 0;
    EXPECT_EQ(ZRF_GetRawHWSN(dev_, nullptr, &size), SAR_OK);
    EXPECT_EQ(size--, 12U);
    EXPECT_EQ(ZRF_GetRawHWSN(dev_, serial.data(), &size), SAR_BUFFER_TOO_SMALL);
    EXPECT_EQ(ZRF_GetRawHWSN(dev_, serial.data(), &size), SAR_OK);
    EXPECT_BYTES(serial, "'HW-0000-0001'");

    device_->script().expect("C0 04 00 00 00 0000", "00*257 9000");
    EXPECT_EQ(ZRF_GetRawHWSN(dev_, nullptr, &size), SAR_FAIL);
}

TEST_F(vendor_device, attributes_set_the_librarys_login_state_and_not_the_tokens)
{
    open_application();
    const auto reaches_the_token_after = [&](ULONG code) {
        device_->clear_records();
        EXPECT_EQ(ZRF_SetApplicationExtAtttr(app_, code), SAR_OK);
        EXPECT_TRUE(device_->commands().empty());
        EXPECT_NE(SKF_CreateContainer(app_, container_name, &cont_), SAR_OK);
        return !device_->commands().empty();
    };
    EXPECT_FALSE(reaches_the_token_after(0x80002001));
    EXPECT_TRUE(reaches_the_token_after(0x80002003));
    EXPECT_TRUE(reaches_the_token_after(0x12345678));
    EXPECT_FALSE(reaches_the_token_after(0x80002004));

    const log_mark unknown_handle;
    EXPECT_EQ(ZRF_SetApplicationExtAtttr(dev_, 0x80002003), SAR_FAIL);
    EXPECT_TRUE(unknown_handle.has("enter ZRF_SetApplicationExtAtttr()"));
    EXPECT_FALSE(unknown_handle.has("leave"));
}

TEST_F(vendor_device, only_the_key_specification_2_decrypts_with_the_signing_key)
{
    create_container();
    ECCCIPHERBLOB cipher{};
    cipher.CipherLen = 1;
    const bytes block(128, 1);

    for (const auto& [key_spec, p1] : {std::pair{2U, "01"}, {1U, "00"}, {0U, "00"}, {0x102U, "00"}}) {
        bytes plain(128);
        ULONG size = 128;
        device_->script().expect(std::string("C0 16 ") + p1 + " 00 ...", "52*128 9000");
        EXPECT_EQ(SKFEX_RSADecrypt(cont_, block.data(), 128, plain.data(), &size, key_spec), SAR_OK);

        device_->script().expect(std::string("C0 28 ") + p1 + " 00 ...", "45 9000");
        EXPECT_EQ(SKFEX_ECCDecrypt(cont_, key_spec, &cipher, plain.data(), &size), SAR_OK);
        EXPECT_BYTES(plain, "45 52*127");
        EXPECT_EQ(size, 1U);
    }
    EXPECT_FALSE(log_.has("SKFEX"));
}

} // namespace
} // namespace test
