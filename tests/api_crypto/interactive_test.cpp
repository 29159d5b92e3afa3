/*
 * Runs the signatures that wait for the user's consent on the token, once for RSA and once for
 * SM2. The simulated token answers a set number of polls with "waiting" before the user decides,
 * and sleeps are recorded instead of the test judging real time. The parameter selects the key
 * pair, the call and the command header, so that the tests themselves can be shared.
 */
#include "tests/api_crypto/crypto_test.h"

namespace test {
namespace {

// The two signatures that a user confirms: RSA (true) and SM2 (false).
class confirmed_signature : public crypto_test, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override { is_rsa_ ? import_rsa_pair(signing_pair) : import_sm2_pair(signing_pair); }

    ULONG sign(ULONG seconds, unsigned polls_until_confirmation)
    {
        token_->state().options.polls_until_confirmation = polls_until_confirmation;
        if (is_rsa_) return call(SKF_RSASignDataInteractive, cont_, signing_pair, SGD_SHA256, digest_, seconds, rsa_);
        return call(SKF_ECCSignDataInteractive, cont_, signing_pair, seconds, digest_, &sm2_);
    }

    const bool is_rsa_ = GetParam();
    // The bare header cancels a request; the same header followed by data asks for the signature.
    const std::string cancel_ = is_rsa_ ? "C0 A0 0103" : "C0 A2 0201";
    const bytes digest_ = from_openssl("sha256");
    output rsa_{256};
    ECCSIGNATUREBLOB sm2_{};
};

INSTANTIATE_TEST_SUITE_P(both, confirmed_signature, testing::Bool());

TEST_P(confirmed_signature, cancels_an_earlier_request_and_then_polls_once_a_second)
{
    // A refused cancel must not stop the signature, since there may be nothing to cancel.
    script().expect(cancel_, "6985");
    EXPECT_EQ(sign(30, 2), SAR_OK);
    // The 38 data bytes (26) are 2 for the 30 seconds (1E), 4 for the container and 32 for the
    // digest.
    const std::string poll = cancel_ + "000026 001E" CONTAINER_IDS + to_hex(digest_) + (is_rsa_ ? "0000" : "");
    EXPECT_TRUE(sent({cancel_, poll, poll, poll}));
    EXPECT_EQ(sim::sleeps(), std::vector<std::uint32_t>(2, 1000));

    // This RSA signature has one right value, but an SM2 signature contains randomness and can
    // only be verified.
    if (is_rsa_)
        EXPECT_BYTES(rsa_.content(), from_openssl("rsa_signature"));
    else
        EXPECT_EQ(call(SKF_ECCVerify, dev_, &sm2_public_, digest_, &sm2_), SAR_OK);
}

TEST_P(confirmed_signature, polls_five_times_more_than_the_seconds_without_overflow)
{
    // Two seconds allow 7 polls, all answered with "waiting". Zero seconds still allow 5, so a
    // consent after 4 is in time. 0xFFFFFFFB plus 5 would wrap to 0 in 32 bits and leave no poll
    // at all.
    EXPECT_EQ(sign(2, 7), SAR_EX_WAITING);
    EXPECT_EQ(device_->commands().size(), 1U + 7);
    EXPECT_EQ(sign(0, 4), SAR_OK);
    EXPECT_EQ(sign(0xFFFFFFFB, 6), SAR_OK);
}

TEST_P(confirmed_signature, ends_at_once_when_the_user_refuses_or_the_answer_is_empty)
{
    token_->state().options.user_confirms = false;
    EXPECT_EQ(sign(30, 1), SAR_EX_CANCELLED);
    EXPECT_EQ(device_->commands().size(), 1U + 2);

    script().always(cancel_ + " ...", "9000");
    EXPECT_EQ(sign(30, 0), SAR_FAIL);
}

TEST_P(confirmed_signature, notices_a_container_that_was_closed_between_two_polls)
{
    // The handle becomes invalid during the sleep, so it has to be looked up again before the next
    // poll.
    sim::on_sleep([this](std::uint32_t) { SKF_CloseContainer(cont_); });
    EXPECT_EQ(sign(30, 1), SAR_INVALIDHANDLEERR);
}

TEST_P(confirmed_signature, a_cancel_of_its_own_reports_what_the_token_says)
{
    script().expect(cancel_, "6F02");
    EXPECT_EQ(is_rsa_ ? SKF_RSASignDataInteractiveCancel(cont_, signing_pair, SGD_SHA256)
                      : SKF_ECCSignDataInteractiveCancel(cont_, signing_pair),
              SAR_EX_CANCELLED);
}

} // namespace
} // namespace test
