#include "tests/api_crypto/crypto_test.h"

namespace test {
namespace {

const std::string peer_keys = " 00000100 A1*32 A2*32 00000100 B1*32 B2*32 ";
const std::string temporary_key_answer = "00000100 C1*32 C2*32 ";
constexpr const char* temporary_blob = "00010000 EE*32 C1*32 EE*32 C2*32";

class agreement : public crypto_test {
protected:
    void SetUp() override
    {
        create_container();
        log_out();
    }

    // The handle names the token's key, and has the 8-byte blocks of the algorithm that was asked for.
    void expect_des_key(const std::string& id)
    {
        output query;
        EXPECT_EQ(call(SKF_EncryptUpdate, key_, bytes(9), query), SAR_OK);
        EXPECT_EQ(query.length, 8U);
        script().expect("80 C4 0000 000006" CONTAINER_IDS + id, "9000");
        EXPECT_EQ(SKF_CloseHandle(key_), SAR_OK);
    }

    ULONG sponsor(HANDLE& handle)
    {
        return call(SKF_GenerateAgreementDataWithECC, cont_, SGD_DES_ECB, &temporary_, own_id_, &handle);
    }

    // Without a flag, these two call the plain forms.
    ULONG derive(HANDLE from, std::optional<BYTE> flag = {})
    {
        if (flag) return call(SKF_GenerateKeyWithECCEx, from, *flag, &peer_, &peer_temporary_, peer_id_, &key_);
        return call(SKF_GenerateKeyWithECC, from, &peer_, &peer_temporary_, peer_id_, &key_);
    }

    ULONG respond(std::optional<BYTE> flag = {})
    {
        if (flag)
            return call(SKF_GenerateAgreementDataAndKeyWithECCEx, cont_, *flag, SGD_DES_ECB, &peer_, &peer_temporary_,
                        &temporary_, own_id_, peer_id_, &key_);
        return call(SKF_GenerateAgreementDataAndKeyWithECC, cont_, SGD_DES_ECB, &peer_, &peer_temporary_, &temporary_,
                    own_id_, peer_id_, &key_);
    }

    static constexpr std::pair<std::optional<BYTE>, const char*> flags_and_p1[] = {
        {std::nullopt, "00"}, {BYTE{0}, "01"}, {BYTE{7}, "00"}};

    const ECCPUBLICKEYBLOB peer_ = to_blob<ECCPUBLICKEYBLOB>(hex("00010000 00*32 A1*32 00*32 A2*32"));
    const ECCPUBLICKEYBLOB peer_temporary_ = to_blob<ECCPUBLICKEYBLOB>(hex("00010000 00*32 B1*32 00*32 B2*32"));
    const bytes own_id_ = hex("'me'");
    const bytes peer_id_ = hex("'peer'");
    ECCPUBLICKEYBLOB temporary_ = unwritten<ECCPUBLICKEYBLOB>();
    HANDLE key_ = nullptr;
};

TEST_F(agreement, the_sponsor_derives_any_number_of_keys_from_one_handle)
{
    HANDLE handle = nullptr;
    script().expect("80 82 0000 00000E" CONTAINER_IDS "80000211 00000002 'me' 0000",
                    temporary_key_answer + "01020304 9000");
    EXPECT_EQ(sponsor(handle), SAR_OK);
    EXPECT_BYTES(to_bytes(temporary_), temporary_blob);

    for (const auto& [flag, p1] : flags_and_p1) {
        script().expect("80 86" + std::string(p1) + "00 000098" CONTAINER_IDS "01020304" + peer_keys +
                            "00000004 'peer' 0000",
                        "00000506 9000");
        EXPECT_EQ(derive(handle, flag), SAR_OK);
        expect_des_key("0506");
    }
    EXPECT_TRUE(log_.has("leave SKF_GenerateKeyWithECCEx(), ret=00000000"));
    EXPECT_EQ(derive(cont_), SAR_INVALIDHANDLEERR);
}

TEST_F(agreement, the_responder_sends_the_id_of_the_sponsor_ahead_of_its_own)
{
    for (const auto& [flag, p1] : flags_and_p1) {
        script().expect("80 84" + std::string(p1) + "00 00009E" CONTAINER_IDS "80000211" + peer_keys +
                            "00000004 'peer' 00000002 'me' 0000",
                        temporary_key_answer + "00000708 9000");
        EXPECT_EQ(respond(flag), SAR_OK);
        EXPECT_BYTES(to_bytes(temporary_), temporary_blob);
        expect_des_key("0708");
    }
    EXPECT_TRUE(log_.has("enter SKF_GenerateAgreementDataAndKeyWithECCEx(), ulAlgId=2049"));
    EXPECT_FALSE(log_.has("leave SKF_GenerateAgreementDataAndKeyWithECCEx"));
}

TEST_F(agreement, a_refusal_or_an_answer_of_the_wrong_size_writes_nothing)
{
    for (const auto& [answer, result] :
         {std::pair("6A95", SAR_KEYNOTFOUNTERR), {"11*71 9000", SAR_FAIL}, {"11*133 9000", SAR_FAIL}}) {
        script().expect("80 82 ...", answer).expect("80 84 ...", answer);
        EXPECT_EQ(sponsor(key_), result) << answer;
        EXPECT_EQ(respond(), result) << answer;
    }
    EXPECT_BYTES(to_bytes(temporary_), "EE*132");

    script().expect("80 86 ...", "000005 9000");
    EXPECT_EQ(derive(load_key(SGD_SM4_ECB)), SAR_FAIL);
    EXPECT_EQ(key_, nullptr);
}

} // namespace
} // namespace test
