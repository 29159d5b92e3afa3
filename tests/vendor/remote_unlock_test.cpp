#include "tests/support/token_test.h"

namespace test {
namespace {

using response_function = decltype(&ZRF_GenRemoteUnlockResponse);

bytes respond(response_function function, const bytes& challenge, const char* secret, const std::string& pin)
{
    bytes response(84);
    ULONG size = 84;
    EXPECT_EQ(function(challenge.data(), secret, pin.c_str(), response.data(), &size), 0U);
    response.resize(size);
    return response;
}

using remote_unlock = token_test;

// The blocks and MACs were made with "openssl enc", in the modes sm4-ecb and sm4-cbc.
TEST_F(remote_unlock, responses_are_the_pin_block_and_a_mac)
{
    const struct {
        const char* secret;
        std::string pin, block;
        const char *mac, *ex_mac;
    } cases[] = {
        {"secret", "123456", "9BE4551D3ED9892CF3D3AE618B54E713", "2323FF1E", "2323FF1E"},
        {"0123456789abcdef and the rest", "sixteen-char-pin",
         "F73F1AC3EE3D03E80FE257A300B6E270 B1E4FEB4362C5D7326E7501F004422B3", "12BDDB28", "A7D20EF5"},
        {"secret", std::string(63, 'p'),
         "A3D69C4DC626A7C0FACCE29C07877193 512D541905BD94A6BCF218AACF4FC5AF 512D541905BD94A6BCF218AACF4FC5AF"
         "512D541905BD94A6BCF218AACF4FC5AF 74662BF084591610FBBF058E9F25EA98",
         "219DEAFD", "219DEAFD"},
    };
    const bytes challenge = counting_bytes(16);
    for (const auto& [secret, pin, block, mac, ex_mac] : cases) {
        const log_mark call;
        EXPECT_BYTES(respond(ZRF_GenRemoteUnlockResponse, challenge, secret, pin), block + mac);
        EXPECT_BYTES(respond(ZRF_GenRemoteUnlockResponseEx, challenge, secret, pin), block + ex_mac);
        EXPECT_EQ(call.messages().size(), 4U);
    }
    EXPECT_TRUE(log_.has("enter ZRF_GenRemoteUnlockResponse()"));
    EXPECT_TRUE(log_.has("Leave ZRF_GenRemoteUnlockResponse response_len:14"));
    EXPECT_TRUE(log_.has("Leave ZRF_GenRemoteUnlockResponseEx response_len:54"));
}

TEST_F(remote_unlock, too_little_room_a_long_pin_or_a_missing_argument_gives_1_and_writes_nothing)
{
    const bytes challenge(16);
    const std::string long_pin(64, 'p');
    for (const response_function function : {ZRF_GenRemoteUnlockResponse, ZRF_GenRemoteUnlockResponseEx}) {
        bytes response(84, 0xEE);
        ULONG size = 84;
        EXPECT_EQ(function(challenge.data(), "secret", long_pin.c_str(), response.data(), &size), 1U);
        EXPECT_EQ(size, 84U);
        size = 20;
        EXPECT_EQ(function(nullptr, "secret", "123456", response.data(), &size), 1U);
        EXPECT_EQ(function(challenge.data(), "secret", "123456", nullptr, &size), 1U);
        EXPECT_EQ(function(challenge.data(), "secret", "123456", response.data(), &--size), 1U);
        EXPECT_EQ(size, 19U);
        EXPECT_BYTES(response, "EE*84");
    }
}

TEST_F(remote_unlock, frees_a_blocked_pin_once_for_the_right_secret)
{
    constexpr const char* new_pin = "sixteen-char-pin";
    open_application();
    ULONG tries = 0;
    const auto unblock = [&](const bytes& response) {
        return SKF_RemoteUnblockPIN(app_, response.data(), static_cast<ULONG>(response.size()), &tries);
    };
    const auto request = [&] {
        bytes challenge(16);
        EXPECT_EQ(SKF_GenRemoteUnblockRequest(app_, challenge.data(), 16), SAR_OK);
        return challenge;
    };

    for (const bool always_padded : {true, false}) {
        token_->state().options.remote_mac_always_padded = always_padded;
        const auto fitting = always_padded ? ZRF_GenRemoteUnlockResponse : ZRF_GenRemoteUnlockResponseEx;
        const auto other = always_padded ? ZRF_GenRemoteUnlockResponseEx : ZRF_GenRemoteUnlockResponse;
        for (int attempt = 0; attempt < 10; ++attempt)
            SKF_VerifyPIN(app_, USER_TYPE, "wrong", &tries);

        EXPECT_EQ(unblock(respond(fitting, request(), "wrong secret", new_pin)), SAR_PIN_INCORRECT);
        EXPECT_EQ(unblock(respond(other, request(), admin_pin, new_pin)), 0x6988U);
        EXPECT_EQ(SKF_VerifyPIN(app_, USER_TYPE, new_pin, &tries), SAR_PIN_LOCKED);

        const bytes response = respond(fitting, request(), admin_pin, new_pin);
        EXPECT_EQ(unblock(response), SAR_OK);
        EXPECT_EQ(SKF_VerifyPIN(app_, USER_TYPE, new_pin, &tries), SAR_OK);

        request();
        EXPECT_EQ(unblock(response), 0x6988U);
        EXPECT_FALSE(log_.reveals(byte_view(response).first(16)));
    }
}

} // namespace
} // namespace test
