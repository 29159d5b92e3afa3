/*
 * Checks containers from creation to deletion, together with the key pairs, certificates and extra
 * information in them. The fixture starts each test with an open container in cont_ and a
 * logged-in user, so a test of missing rights has to log out first. Most results are judged twice,
 * by the returned code and by the recorded commands, in which 1A01 is the application and 2C02 the
 * container.
 */
#include "tests/api/journey.h"

namespace test {
namespace {

class containers : public journey {
protected:
    containers() { create_container(); }

    ULONG export_certificate(BYTE* certificate, ULONG* size)
    {
        return SKF_ExportCertificate(cont_, TRUE, certificate, size);
    }
};

TEST_F(containers, are_created_listed_closed_and_deleted)
{
    HCONTAINER other = nullptr;
    EXPECT_EQ(SKF_CreateContainer(app_, std::string(39, 'C').c_str(), &other), SAR_OK);
    EXPECT_TRUE(sent({"80 40 00 00 00 0029 1A01 43*39 0002"}));
    EXPECT_BYTES(fetch_list(SKF_EnumContainer, app_), "'CONT' 00 43*39 00 00");

    HCONTAINER twin = nullptr;
    ASSERT_EQ(SKF_OpenContainer(app_, container_name, &twin), SAR_OK);
    // Deletion ends both handles to the container, and the name can no longer be opened.
    EXPECT_EQ(SKF_DeleteContainer(app_, container_name), SAR_OK);
    EXPECT_EQ(SKF_CloseContainer(cont_), SAR_INVALIDHANDLEERR);
    EXPECT_EQ(SKF_CloseContainer(twin), SAR_INVALIDHANDLEERR);
    EXPECT_EQ(SKF_OpenContainer(app_, container_name, &twin), SAR_EX_CONTAINER_NOT_EXISTS);

    // A close that the token refuses leaves the handle valid, so the second try succeeds and the
    // third finds no handle.
    answer("80 44 00 00 00 0004 1A01 2C03", "6581");
    EXPECT_EQ(SKF_CloseContainer(other), SAR_UNKNOWNERR);
    EXPECT_EQ(SKF_CloseContainer(other), SAR_OK);
    EXPECT_EQ(SKF_CloseContainer(other), SAR_INVALIDHANDLEERR);
}

TEST_F(containers, need_the_login_for_changes_only)
{
    SKF_ClearSecureState(app_);
    device_->clear_records();
    // A name of 40 characters is refused for its length even without a login; 39 is the longest
    // that the first test creates. The failed calls must leave cont_ as it was, because the
    // deletions below still use it.
    EXPECT_EQ(SKF_CreateContainer(app_, std::string(40, 'C').c_str(), &cont_), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_CreateContainer(app_, "NEW", &cont_), SAR_USER_NOT_LOGGED_IN);
    EXPECT_EQ(SKF_DeleteCertificate(cont_, TRUE), SAR_USER_NOT_LOGGED_IN);
    EXPECT_EQ(SKF_DeleteKeyPair(cont_, TRUE), SAR_USER_NOT_LOGGED_IN);
    EXPECT_EQ(SKF_OpenContainer(app_, std::string(127, 'C').c_str(), &cont_), SAR_NAMELENERR);
    EXPECT_TRUE(sent({}));
    EXPECT_EQ(SKF_OpenContainer(app_, container_name, &cont_), SAR_OK);
}

TEST_F(containers, tell_what_they_hold)
{
    const auto type = [&] {
        // The return code is dropped on purpose: a failed call shows by leaving the marker value
        // in place, as with the reply of 10 bytes below, where 11 are expected.
        ULONG value = unwritten;
        SKF_GetContainerType(cont_, &value);
        return value;
    };

    ECCPUBLICKEYBLOB key{};
    ASSERT_EQ(SKF_GenECCKeyPair(cont_, SGD_SM2_1, &key), SAR_OK);
    EXPECT_EQ(type(), 2u);
    EXPECT_EQ(SKF_DeleteKeyPair(cont_, TRUE), SAR_OK);
    EXPECT_EQ(type(), 0u);
    answer("80 4A", "01*10 9000");
    EXPECT_EQ(type(), unwritten);

    bytes small(3);
    ULONG sign_bits = 0;
    ULONG exchange_bits = 0;
    answer("80 4A 00 00 00 0006 1A01 'CONT' 000B", "01 00000800 00000400 02 03 9000");
    EXPECT_EQ(SKF_GetContainerInfo(cont_, &small[0], &sign_bits, &exchange_bits, &small[1], &small[2]), SAR_OK);
    EXPECT_BYTES(small, "01 02 03");
    EXPECT_EQ(std::pair(sign_bits, exchange_bits), std::pair(ULONG{2048}, ULONG{1024}));
    EXPECT_TRUE(log_.has("leave SKF_GetContainerInfo(), ret=00000000"));
}

TEST_F(containers, keep_a_certificate_of_several_commands)
{
    const bytes certificate = counting_bytes(2500);
    ASSERT_EQ(SKF_ImportCertificate(cont_, TRUE, certificate.data(), 2500), SAR_OK);
    // The first 90 4C announces the total, 0x9C4 = 2500, and the data follows as 1024 + 1024 + 452
    // bytes. Class 90 marks a command with more to come, 80 the last one.
    EXPECT_TRUE(sent({"80 4A ...", "90 4C 00 00 00 0009 1A01 2C02 01 000009C4", "90 4C 00 00 00 0400 ...",
                      "90 4C 00 00 00 0400 ...", "80 4C 00 00 00 01C4 ..."}));
    EXPECT_TRUE(log_.has("enter SKF_ImportCertificate()  bSignFlag=1,  CertLen = 2500"));
    EXPECT_BYTES(fetch([&](BYTE* buffer, ULONG* size) { return export_certificate(buffer, size); }), certificate);

    ULONG size = 0;
    EXPECT_EQ(SKF_ExportCertificate(cont_, FALSE, nullptr, &size), SAR_CERTNOTFOUNTERR);
    EXPECT_EQ(SKF_DeleteCertificate(cont_, TRUE), SAR_OK);
    EXPECT_EQ(export_certificate(nullptr, &size), SAR_CERTNOTFOUNTERR);

    answer("80 4A", "6A91");
    EXPECT_EQ(SKF_ImportCertificate(cont_, TRUE, certificate.data(), 1), SAR_EX_CONTAINER_NOT_EXISTS);
    device_->clear_records();
    EXPECT_EQ(SKF_ImportCertificate(cont_, FALSE, certificate.data(), 0), SAR_INVALIDPARAMERR);
    EXPECT_TRUE(sent({}));
}

TEST_F(containers, export_at_most_65536_bytes_and_never_loop)
{
    ULONG size = 0;
    const auto export_after = [&](int full_parts, const char* last_part) {
        device_->script().expect("C0 52 00 00", "6D00");
        // The first part carries 4 bytes ahead of the data, hence 1028 instead of 1024. So 63 full
        // parts and a last one of 1024 make exactly 65536 bytes, and one byte after 64 parts is
        // too many. A part that brings no data but announces more is a failure, which keeps the
        // export from asking forever.
        for (int part = 0; part < full_parts; ++part)
            answer("80 4E 01 00 00 0004 1A01 2C02 0000", part == 0 ? "00*1028 6A9E" : "00*1024 6A9E");
        answer("80 4E", last_part);
        return export_certificate(nullptr, &size);
    };

    EXPECT_EQ(export_after(64, "00 9000"), SAR_FAIL);
    EXPECT_EQ(export_after(1, "6A9E"), SAR_FAIL);
    EXPECT_EQ(export_after(0, "00*4 6A9E"), SAR_FAIL);
    EXPECT_EQ(export_after(0, "00*3 9000"), SAR_FAIL);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(export_after(63, "00*1024 9000"), SAR_OK);
    EXPECT_EQ(size, 65536u);
}

TEST_F(containers, take_extended_information_with_small_results)
{
    // The call answers with numbers of its own instead of SAR codes: 0 for success, 2 for a
    // refusal by the token and 1 when the token is gone.
    const auto write = [&] { return SKF_SetContainerExInfo(cont_, 0x0102, 2, text("xy").data()); };
    EXPECT_EQ(write(), 0u);
    EXPECT_TRUE(sent({"C0 70 0102 00 0006 1A01 2C02 'xy'"}));
    answer("C0 70", "6982");
    EXPECT_EQ(write(), 2u);
    device_->unplug();
    EXPECT_EQ(write(), 1u);
}

} // namespace
} // namespace test
