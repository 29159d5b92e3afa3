#include "tests/support/token_test.h"
#include "vendor/configuration.h"

namespace test {
namespace {

using namespace zrskf;

struct operation {
    std::string name;
    std::function<ULONG(DEVHANDLE)> run;
};

// The function's own name is the one that its log lines must have.
#define OPERATION(name, ...) bind_operation(#name, name __VA_OPT__(, ) __VA_ARGS__)

template <class... Parameters>
operation bind_operation(const char* name, ULONG (*function)(DEVHANDLE, Parameters...),
                         std::type_identity_t<Parameters>... arguments)
{
    return {name, [=](DEVHANDLE device) { return function(device, arguments...); }};
}

class configuration : public token_test {
protected:
    // The scripted exchange succeeds within its two lines; it fails without a device or a connection.
    void check(const operation& tested)
    {
        SCOPED_TRACE(tested.name);
        const log_mark call;
        EXPECT_EQ(tested.run(dev_), SAR_OK);
        EXPECT_TRUE(call.has("enter " + tested.name + "()"));
        EXPECT_TRUE(call.has("leave " + tested.name + "(), ret=00000000"));

        EXPECT_EQ(tested.run(nullptr), SAR_INVALIDPARAMERR);
        fail_requests(sim::forever);
        EXPECT_EQ(tested.run(dev_) & ~7U, 0x8000U);
        fail_requests(0);
    }

    void fail_requests(int times)
    {
        for (const request kind : {request::write, request::scsi_out, request::scsi_in})
            device_->fail(kind, fault::refuse, 0, times);
    }

    bytes buffer_ = bytes(6144, 0xD7);
    BYTE* data_ = buffer_.data();
    ULONG number_ = 7;
};

TEST_F(configuration, commands_have_their_bytes)
{
    connect();
    const bytes serial = "'0123456789' 53*30"_hex;
    const bytes short_serial = "'SN' 00 'rest'"_hex;
    ULONG capacity = 0;
    const std::tuple<operation, const char*, const char*> cases[] = {
        {OPERATION(ZRF_GetFSMaxCap, &capacity), "C0 02 00 00 00 0004", "00100000 9000"},
        {OPERATION(ZRF_GetDevStatus, &number_), "C0 08 00 00 00 0000", "05 06 9000"},
        {OPERATION(ZRF_BackToBootloader), "C0 06 00 00 00 0008 'CONFIRM!'", "9000"},
        {OPERATION(ZRF_LedControl, 3, 0x0A0B0C0D), "C0 40 00 03 00 0004 0A0B0C0D", "9000"},
        {OPERATION(ZRF_LockDev, data_, 3), "C0 0E 00 00 00 0003 D7*3", "9000"},
        {OPERATION(ZRF_SetSerialNumber, serial.data(), 40), "80 02 01 00 00 0020 '0123456789' 53*22", "9000"},
        {OPERATION(ZRF_SetSerialNumber, short_serial.data(), 7), "80 02 01 00 00 0002 'SN'", "9000"},
    };
    for (const auto& [tested, command, answer] : cases) {
        device_->script().expect(command, answer).expect(command, "01020304 6982");
        check(tested);
        EXPECT_EQ(tested.run(dev_), SAR_USER_NOT_LOGGED_IN) << tested.name;
    }
    EXPECT_EQ(capacity, 0x100000U);
    EXPECT_EQ(number_, 5U);
}

TEST_F(configuration, settings_have_their_blocks)
{
    connect({}, transport::scsi);
    const std::tuple<operation, const char*, const char*> cases[] = {
        {OPERATION(ZRF_WriteSectors, 0x01020304, 3, data_), "2A 00 01020304 00 0003 00*3", "D7*6144"},
        {OPERATION(ZRF_SetUSBVIDPID, 0x0A0B, 0x0C0D), "FC 01 AA 00*9", "0B0A 0D0C"},
        {OPERATION(ZRF_SetInquiryString, "ab", "0123456789abcdefghij"), "FC 02 AA 00*9",
         "'ab' 20*6 '0123456789abcdef'"},
        {OPERATION(ZRF_SetInquiryString, "0123456789", "c"), "FC 02 AA 00*9", "'01234567' 'c' 20*15"},
        {OPERATION(ZRF_SetCompositeDeviceBubble, data_, 100), "FC 07 AA 00*9", "D7*64"},
        {OPERATION(ZRF_SetUSBVendor, data_, 5), "FC 41 AA 00*9", "D7*5"},
        {OPERATION(ZRF_DisableCDROM), "F8 CC BB 00*9", ""},
        {OPERATION(ZRF_BLE_SetBroadcastName, "0123456789abcdefg", 9), "FC 04 AA 00*9", "'0123456789abcdef' 09"},
        {OPERATION(ZRF_Ble_SetAuthCode, data_, 5), "FC 05 AA 00*9", "D7*5 00*27"},
        {OPERATION(ZRF_Ble_SetLogo, data_, 300), "FC 06 AA 00*9", "D7*300"},
        {OPERATION(ZR_Ble_DisableSleep, 9), "F8 FF 09 00*9", ""},
        {OPERATION(ZRF_SetTemplate, data_, 301), "FC 10 AA 00*9", "D7*301"},
        {OPERATION(ZRF_LCDShow, data_, 302), "FC 12 AA 00*9", "D7*302"},
        {OPERATION(ZRF_Set_RW_CD, 0x100), "F3 30 00 00*9", ""},
        {OPERATION(ZRF_Set_RW_CD, 0), "F3 30 F2 00*9", ""},
    };
    for (const auto& [tested, block, data] : cases) {
        device_->script().expect_block(block, data);
        check(tested);
    }
}

TEST_F(configuration, questions_have_their_blocks_and_outputs)
{
    connect({}, transport::scsi);
    bytes name(17, 0xEE);
    bytes content(2048);
    ULONG button = 0;
    const std::tuple<operation, const char*, const char*> cases[] = {
        {OPERATION(ZRF_ReadSectors, 0x01020304, 2, data_), "28 00 01020304 00 0002 00*3", "51*4096"},
        {OPERATION(ZRF_BLE_GetBroadcastName, name.data()), "FD 01 AA 00*9", "'name'"},
        {OPERATION(ZRF_GetTemplate, content.data(), &number_), "FC 11 AA 00*9", "54*2047"},
        {OPERATION(ZRF_GetLatestBtn, &button), "FC 13 AA 00*9", "F1 02"},
    };
    for (const auto& [tested, block, answer] : cases) {
        device_->script().expect_block(block, "", answer);
        check(tested);
    }

    device_->script().expect_block("28 ...", "", "00*2048");
    EXPECT_EQ(ZRF_ReadSectors(dev_, 0, 2, data_), 0x8005U);
    EXPECT_BYTES(buffer_, "51*4096 D7*2048");
    EXPECT_BYTES(name, "'name' 00*12 EE");
    EXPECT_BYTES(content, "54*2047 00");
    EXPECT_EQ(number_, 2047U);
    EXPECT_EQ(button, 0xF1U);
}

TEST_F(configuration, a_hid_token_takes_a_bubble_and_no_inquiry_string)
{
    connect();
    EXPECT_EQ(ZRF_GetDeviceType(dev_, &number_), SAR_OK);
    EXPECT_EQ(number_, 1U);
    EXPECT_EQ(ZRF_SetInquiryString(dev_, "vendor", "product"), SAR_FAIL);
    EXPECT_TRUE(device_->blocks().empty());

    device_->script().expect_block("FC 02 AA 00*13", "D7*64");
    check(OPERATION(ZRF_SetHIDBubble, data_, 100));

    for (const auto& [answer, mode] : {std::pair{"00", 0U}, {"F2", 1U}}) {
        device_->script().expect_block("F3 40 F2 00*13", "", answer);
        check(OPERATION(ZRF_Get_RW_CD, &number_));
        EXPECT_EQ(number_, mode);
    }
}

TEST_F(configuration, a_question_whose_answer_cannot_be_read_fails_as_a_receive)
{
    connect();
    bytes content(2048, 0xEE);
    const std::tuple<operation, const char*, const char*> cases[] = {
        {OPERATION(ZRF_Get_RW_CD, &number_), "F3 40 F2 00*13", ""},
        {OPERATION(ZRF_GetTemplate, content.data(), &number_), "FC 11 AA 00*13", "00*16"},
    };
    for (const auto& [tested, block, data] : cases) {
        device_->script().expect_block(block, data, "F2*32");
        device_->fail(request::read);
        EXPECT_EQ(tested.run(dev_), 0x8004U) << tested.name;
        fail_requests(0);
    }
    EXPECT_EQ(number_, 7U);
    EXPECT_BYTES(content, "EE*2048");
}

TEST_F(configuration, a_storage_device_takes_no_bubble)
{
    connect({}, transport::scsi);
    EXPECT_EQ(ZRF_GetDeviceType(dev_, &number_), SAR_OK);
    EXPECT_EQ(number_, 0U);
    EXPECT_EQ(ZRF_SetHIDBubble(dev_, data_, 1), SAR_FAIL);
    EXPECT_TRUE(device_->blocks().empty());
}

TEST_F(configuration, a_token_that_has_left_the_list_has_the_type_of_storage)
{
    connect();
    device_->unplug();
    SKF_EnumDev(TRUE, nullptr, &number_);
    number_ = 7;
    EXPECT_EQ(ZRF_GetDeviceType(dev_, &number_), SAR_OK);
    EXPECT_EQ(number_, 0U);
    EXPECT_EQ(ZRF_SetHIDBubble(dev_, data_, 1), SAR_FAIL);
    EXPECT_EQ(ZRF_SetInquiryString(dev_, "vendor", "product"), 0x8003U) << "sent to a device that is not there";
    EXPECT_TRUE(device_->blocks().empty());
}

TEST_F(configuration, reader_settings_are_up_to_three_blocks_and_end_at_a_failure)
{
    connect({}, transport::scsi);
    for (const BOOL disable_cdrom : {FALSE, TRUE}) {
        device_->script().expect_block("FC 07 AA 00*9", "D7*100").expect_block("FC 08 AA 00*9", "D7*3");
        if (disable_cdrom) device_->script().expect_block("F8 CC BB 00*9", "");
        check(OPERATION(ZRF_CCID_SetReaderSettings, data_, 100, data_, 3, disable_cdrom));
    }
    EXPECT_EQ(device_->blocks().size(), 5U);

    device_->fail(request::scsi_out);
    EXPECT_EQ(ZRF_CCID_SetReaderSettings(dev_, data_, 1, data_, 1, TRUE), 0x8003U);
    EXPECT_EQ(device_->blocks().size(), 5U);
}

TEST_F(configuration, system_facts_and_reopening_last_while_the_token_is_listed)
{
    connect({}, transport::scsi);
    std::string path(256, '?');
    EXPECT_EQ(ZRF_GetDevOSPath(dev_, path.data()), SAR_OK);
    EXPECT_EQ(path.c_str(), device_->path());
    EXPECT_EQ(ZRF_GetDevOSHandle(dev_, &number_), SAR_OK);
    EXPECT_NE(number_, 7U);

    device_->unplug();
    EXPECT_EQ(reopen_device_by_handle(dev_), 0x8003U);
    device_->replug();
    EXPECT_EQ(reopen_device_by_handle(dev_), SAR_OK);
    EXPECT_EQ(ZRF_GetFSMaxCap(dev_, &number_), SAR_OK);
    EXPECT_FALSE(log_.has("reopen_device_by_handle"));

    device_->unplug();
    SKF_EnumDev(TRUE, nullptr, &number_);
    EXPECT_EQ(ZRF_GetDevOSPath(dev_, path.data()), 1U);
}

} // namespace
} // namespace test
