#include "tests/api/journey.h"

namespace test {
namespace {

constexpr const char* challenge = "80 50 00 00 00 0008";

class pins : public journey {
protected:
    pins() { open_application(); }

    // The first 16 bytes of the SHA-1 of the PIN, filled up with zeros.
    static bytes key_of(std::string_view pin)
    {
        bytes filled = text(pin);
        filled.resize(16);
        bytes digest = sim::chip::hash(sim::chip::hash_kind::sha1, filled);
        digest.resize(16);
        return digest;
    }
};

TEST_F(pins, are_locked_by_wrong_tries_and_unblocked_by_the_administrator)
{
    stored_app().accounts[USER_TYPE].pin_tries = {2};
    EXPECT_EQ(verify(USER_TYPE, admin_pin), SAR_PIN_INCORRECT);
    EXPECT_EQ(tries_, 1u);
    EXPECT_TRUE(sent({challenge, "80 18 00 01 00 0012 1A01 ..."}));

    ULONG most = 0;
    ULONG left = 0;
    BOOL is_default = FALSE;
    EXPECT_EQ(SKF_GetPINInfo(app_, USER_TYPE, &most, &left, &is_default), SAR_OK);
    EXPECT_EQ(std::tuple(most, left, is_default), std::tuple(2u, 1u, TRUE));
    EXPECT_TRUE(log_.has("leave SKF_GetPINInfo(), ret=00000000, g_w = 00009000"));

    EXPECT_EQ(verify(USER_TYPE, "wrong"), SAR_PIN_LOCKED);
    EXPECT_EQ(tries_, 0u);
    EXPECT_EQ(verify(USER_TYPE, user_pin), SAR_PIN_LOCKED);

    EXPECT_EQ(SKF_UnblockPIN(app_, "wrong", "fresh", &tries_), SAR_PIN_INCORRECT);
    EXPECT_EQ(SKF_UnblockPIN(app_, admin_pin, "fresh", &tries_), SAR_OK);
    EXPECT_FALSE(is_logged_in(app_));
    EXPECT_EQ(verify(USER_TYPE, "fresh"), SAR_OK);
    EXPECT_EQ(tries_, 9u) << "success leaves the count of the last failure";
    EXPECT_EQ(SKF_GetPINInfo(app_, USER_TYPE, &most, &left, nullptr), SAR_OK);
    EXPECT_EQ(left, 2u);
}

TEST_F(pins, log_in_their_own_account_until_the_state_is_cleared)
{
    EXPECT_EQ(verify(ADMIN_TYPE, admin_pin), SAR_OK);
    EXPECT_FALSE(is_logged_in(app_));
    EXPECT_EQ(verify(USER_TYPE, user_pin), SAR_OK);

    answer("80 1C", "6581");
    EXPECT_EQ(SKF_ClearSecureState(app_), SAR_UNKNOWNERR);
    EXPECT_TRUE(is_logged_in(app_));
    EXPECT_EQ(SKF_ClearSecureState(app_), SAR_OK);
    EXPECT_TRUE(sent({"80 1C 00 00 00 0002 1A01"}));
    EXPECT_FALSE(is_logged_in(app_));
}

TEST_F(pins, of_the_administrator_log_in_that_account_alone_by_each_kind_of_verification)
{
    stored_app().files.push_back({"A", {1}, SECURE_ADM_ACCOUNT});
    const bytes block(16);
    const struct {
        const char* kind;
        std::function<ULONG()> verify_admin;
    } kinds[] = {
        {"VerifyPIN", [&] { return verify(ADMIN_TYPE, admin_pin); }},
        {"ChangePIN", [&] { return SKF_ChangePIN(app_, ADMIN_TYPE, admin_pin, admin_pin, &tries_); }},
        {"VerifyPinMS",
         [&] {
             answer("80 18 01 00", "9000");
             return SKF_VerifyPinMS(app_, ADMIN_TYPE, block.data(), 16, &tries_);
         }},
    };
    for (const auto& [kind, verify_admin] : kinds) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(SKF_OpenApplication(dev_, app_name, &app_), SAR_OK);
        BYTE content = 0;
        ULONG size = 1;
        EXPECT_EQ(SKF_ReadFile(app_, "A", 0, 1, &content, &size), SAR_USER_NOT_LOGGED_IN);

        EXPECT_EQ(verify_admin(), SAR_OK);
        EXPECT_EQ(SKF_ReadFile(app_, "A", 0, 1, &content, &size), SAR_OK);
        EXPECT_EQ(content, 1);
        EXPECT_FALSE(is_logged_in(app_));
    }
}

TEST_F(pins, are_changed_under_a_mac_that_the_token_computes)
{
    const std::string load_key = "C0 12 00 00 00 0028 1A00 2C00 00000401" + to_hex(key_of(user_pin)) + " ...";

    EXPECT_EQ(SKF_ChangePIN(app_, USER_TYPE, user_pin, "next", &tries_), SAR_OK);
    EXPECT_TRUE(sent({challenge, "80 18 00 01 ...", challenge, "80 26 00 00 00 0008 F0F1F2F3F4F5F6F7 000A",
                      "80 42 00 00 00 000A 1A00 F0F1F2F3F4F5F6F7 0002", load_key,
                      "80 BC 00 00 00 0020 1A00 2C00 0001 0010 ??*8 00*8 00000000 00000000",
                      "80 C0 00 00 00 000A 1A00 2C00 0001 'next'", "80 C2 00 00 00 0006 1A00 2C00 0001 0010",
                      "84 16 00 01 00 0016 1A01 ..."}));
    EXPECT_TRUE(is_logged_in(app_));
    for (const char* line : {"enter SKF_SetSymmKeyEx(), ulAlgID=00000401", "key_id = 1", "enter SKF_MacInitEx()",
                             "enter SKF_MacEx(), ulDataLen=4", "leave SKF_MacGen, ret=00000000"})
        EXPECT_TRUE(log_.has(line));
}

TEST_F(pins, leave_a_key_on_the_token_with_each_change_until_the_keys_are_cleared)
{
    token_->state().options.session_key_room = 2;
    token_->state().options.short_mac = true;
    const auto change = [&](const char* next) {
        const std::string pin = stored_app().accounts[ADMIN_TYPE].pin;
        return SKF_ChangePIN(app_, ADMIN_TYPE, pin.c_str(), next, &tries_);
    };

    EXPECT_EQ(change("thirteen-long"), SAR_OK);
    EXPECT_EQ(change("sixteen-are-most"), SAR_OK);
    EXPECT_NE(change("1"), SAR_OK);
    EXPECT_EQ(SKF_ClearSymmKey(dev_), SAR_OK);
    EXPECT_EQ(change("1"), SAR_OK);
    EXPECT_EQ(verify(ADMIN_TYPE, "1"), SAR_OK);
}

TEST_F(pins, go_out_with_a_zero_mac_when_the_token_computes_none)
{
    answer("80 C2", "6581");
    EXPECT_NE(SKF_UnblockPIN(app_, admin_pin, "next", &tries_), SAR_OK);
    EXPECT_BYTES(device_->commands().back().apdu, "84 1A 00 00 00 0016 1A01 ??*16 00000000");
    EXPECT_TRUE(log_.has("leave SKF_MacGen, ret=0a000002"));
}

TEST_F(pins, write_the_count_only_for_the_failures_that_have_one)
{
    const struct {
        const char* command;
        const char* reply;
        bool changes;
        ULONG error;
        ULONG tries;
    } cases[] = {
        {"80 50", "6581", false, SAR_UNKNOWNERR, unwritten}, {"80 50", "00*7 9000", false, SAR_FAIL, unwritten},
        {"80 18", "63CF", false, SAR_PIN_INCORRECT, 15},     {"80 18", "63D1", false, 0x63D1, 0},
        {"80 18", "63C3", true, SAR_PIN_INCORRECT, 3},       {"80 18", "6581", true, SAR_UNKNOWNERR, unwritten},
        {"84 16", "6581", true, SAR_UNKNOWNERR, 0},          {"84 16", "63C0", true, SAR_PIN_LOCKED, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.command) + ": " + row.reply);
        tries_ = unwritten;
        answer(row.command, row.reply);
        EXPECT_EQ(row.changes ? SKF_ChangePIN(app_, USER_TYPE, user_pin, "next", &tries_) : verify(USER_TYPE, user_pin),
                  row.error);
        EXPECT_EQ(tries_, row.tries);
        EXPECT_BYTES(device_->commands().back().apdu, std::string(row.command) + " ...");
        EXPECT_EQ(is_logged_in(app_), row.command == std::string("84 16"));
    }
}

TEST_F(pins, that_no_command_can_carry_cost_no_try)
{
    const std::string too_long(64, 'p');
    EXPECT_EQ(verify(2, user_pin), SAR_INVALIDPARAMERR);
    EXPECT_EQ(verify(0x101, user_pin), SAR_INVALIDPARAMERR);
    EXPECT_EQ(verify(2, ""), SAR_INVALIDPARAMERR);
    EXPECT_EQ(verify(USER_TYPE, too_long.c_str()), SAR_PIN_LEN_RANGE);
    EXPECT_EQ(SKF_ChangePIN(app_, USER_TYPE, user_pin, too_long.c_str(), &tries_), SAR_PIN_LEN_RANGE);
    EXPECT_EQ(SKF_UnblockPIN(app_, too_long.c_str(), "next", &tries_), SAR_PIN_LEN_RANGE);
    EXPECT_TRUE(sent({}));
    EXPECT_EQ(SKF_UnblockPIN(app_, admin_pin, too_long.c_str() + 1, &tries_), SAR_OK);
}

TEST_F(pins, are_unblocked_by_a_remote_party)
{
    bytes request(32);
    EXPECT_EQ(SKF_GenRemoteUnblockRequest(app_, request.data(), 32), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_GenRemoteUnblockRequest(app_, request.data(), 31), SAR_OK);
    EXPECT_TRUE(sent({"80 50 01 00 00 001F"}));

    const auto unblock = [&](const char* secret) {
        bytes response(84);
        ULONG size = 84;
        EXPECT_EQ(SKF_GenRemoteUnblockRequest(app_, request.data(), 16), SAR_OK);
        EXPECT_EQ(ZRF_GenRemoteUnlockResponse(request.data(), secret, "remote", response.data(), &size), 0u);
        return SKF_RemoteUnblockPIN(app_, response.data(), size, &tries_);
    };
    EXPECT_EQ(unblock("wrong"), SAR_PIN_INCORRECT);
    EXPECT_EQ(tries_, 9u);
    EXPECT_EQ(unblock(admin_pin), SAR_OK);
    EXPECT_EQ(verify(USER_TYPE, "remote"), SAR_OK);
}

TEST_F(pins, in_prepared_blocks_go_out_as_they_are)
{
    const bytes block = text("0123456789abcdefCUT!");
    answer("84 16 01 01 00 0015 1A01 '012' '0123456789abcdef'", "9000");
    answer("84 1A 00 01 00 0008 1A01 '012' 'new'", "63C1");
    answer("80 18 01 01 00 0005 1A01 '012'", "63C2");
    EXPECT_EQ(SKF_ChangePinMS(app_, USER_TYPE, block.data(), 3, block.data(), 20, &tries_), SAR_OK);
    EXPECT_EQ(SKF_UnblockPinMS(app_, block.data(), 3, "0123456789abcdefX", &tries_), SAR_PIN_LEN_RANGE);
    EXPECT_EQ(SKF_UnblockPinMS(app_, block.data(), 3, "new", &tries_), SAR_PIN_INCORRECT);
    EXPECT_EQ(SKF_VerifyPinMS(app_, USER_TYPE, block.data(), 3, &tries_), SAR_PIN_INCORRECT);
    EXPECT_EQ(SKF_VerifyPinMS(app_, USER_TYPE, bytes(255).data(), 255, &tries_), SAR_INDATALENERR);
    EXPECT_EQ(tries_, 2u);
    EXPECT_TRUE(sent({"84 16 ...", "84 1A ...", "80 18 ..."}));
    EXPECT_FALSE(is_logged_in(app_));

    answer("80 18 01 01", "9000");
    EXPECT_EQ(SKF_VerifyPinMS(app_, USER_TYPE, block.data(), 3, &tries_), SAR_OK);
    EXPECT_TRUE(is_logged_in(app_));

    answer("84 1A 00 01 00 0015 1A01 '012' '0123456789abcdef'", "9000");
    EXPECT_EQ(SKF_UnblockPinMS(app_, block.data(), 3, "0123456789abcdef", &tries_), SAR_OK);
}

TEST_F(pins, and_keys_and_file_contents_stay_out_of_the_log)
{
    const bytes key = text("a-key-of-16bytes");
    const bytes content = text("content-of-a-file");
    const bytes cryptogram = challenge_response(token_->state().device_key);
    bytes read(17);
    ULONG size = 17;
    HANDLE handle = nullptr;

    ASSERT_EQ(SKF_DevAuth(dev_, cryptogram.data(), 16), SAR_OK);
    EXPECT_EQ(SKF_ChangeDevAuthKey(dev_, key.data(), 16), SAR_OK);
    EXPECT_EQ(SKF_SetSymmKey(dev_, key.data(), SGD_SM4_ECB, &handle), SAR_OK);
    EXPECT_EQ(SKF_CreateApplication(dev_, "NEW", admin_pin, 3, user_pin, 3, 0xFF, &app_), SAR_OK);
    EXPECT_EQ(SKF_UpdateApplication(dev_, "NEW", admin_pin, 3, user_pin, 3, 0xFF, &app_), SAR_OK);
    EXPECT_EQ(verify(USER_TYPE, "wrong-secret"), SAR_PIN_INCORRECT);
    EXPECT_EQ(SKF_ChangePIN(app_, USER_TYPE, user_pin, "next-secret", &tries_), SAR_OK);
    EXPECT_EQ(SKF_UnblockPIN(app_, admin_pin, "last-secret", &tries_), SAR_OK);
    EXPECT_NE(SKF_UnblockPinMS(app_, key.data(), 16, "plain-secret", &tries_), SAR_OK);
    EXPECT_EQ(SKF_CreateFile(app_, "public-name", size, 0xFF, 0xFF), SAR_OK);
    EXPECT_EQ(SKF_WriteFile(app_, "public-name", 0, content.data(), size), SAR_OK);
    EXPECT_EQ(SKF_ReadFile(app_, "public-name", 0, size, read.data(), &size), SAR_OK);

    for (const bytes& secret : {text("secret"), key, content, cryptogram, key_of(user_pin), key_of(admin_pin)})
        EXPECT_FALSE(log_.reveals(secret)) << to_hex(secret);
    EXPECT_TRUE(log_.reveals("'public-name' 00*21"_hex)) << "the log does show other commands";
}

} // namespace
} // namespace test
