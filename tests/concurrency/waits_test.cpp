// Calls that wait for the user, and what another thread can do to them meanwhile.

#include "tests/concurrency/workload.h"

namespace test {
namespace {

using event_wait = token_test;

TEST_F(event_wait, lets_other_threads_work_and_ends_with_a_cancel)
{
    connect();
    auto wait = in_background(wait_for_device_event);
    ASSERT_TRUE(eventually(sim::is_listening));

    EXPECT_EQ(SKF_SetLabel(dev_, "meanwhile"), SAR_OK);
    EXPECT_FALSE(has_ended(wait));
    EXPECT_EQ(SKF_CancelWaitForDevEvent(), SAR_OK);
    EXPECT_EQ(wait.get(), SAR_NOT_EVENTERR);
    EXPECT_TRUE(sim::windows().empty());
}

TEST_F(event_wait, can_be_cancelled_at_any_moment)
{
    sim::set_logging(false);
    auto waits = in_background([] {
        for (int round = 0; round < 10; ++round)
            EXPECT_EQ(wait_for_device_event(), SAR_NOT_EVENTERR);
    });
    for (; !has_ended(waits); sim::pause(0))
        SKF_CancelWaitForDevEvent();
    EXPECT_TRUE(sim::windows().empty());
}

class fingerprint_wait : public token_test {
protected:
    static constexpr int print = 7;

    fingerprint_wait()
    {
        sim::token_options options;
        options.fingerprint_reader = true;
        connect(options);
        open_application();
        token_->state().application_named(app_name).accounts[sim::chip::user_pin].fingers[0] = {print};
    }

    // Verifies a finger in place of the PIN, and does `meanwhile` once the token waits for it.
    ULONG verify(const std::function<void()>& meanwhile)
    {
        auto wait = in_background([&] { return SKF_VerifyPIN(app_, USER_TYPE, "", &tries_left_); });
        EXPECT_TRUE(eventually([&] { return token_->waits_for_finger(); }));
        meanwhile();
        return wait.get();
    }

    void cancel() const { EXPECT_EQ(SKF_CancelVerifyFinger(app_), SAR_OK); }

    ULONG tries_left_ = 0;
};

TEST_F(fingerprint_wait, ends_with_a_cancel_that_does_not_touch_the_next_wait)
{
    EXPECT_EQ(verify([&] { cancel(); }), SAR_EX_CANCELLED);
    EXPECT_FALSE(token_->waits_for_finger());
    EXPECT_EQ(tries_left_, 5U);

    EXPECT_EQ(verify([&] { token_->press_finger(print); }), SAR_OK);
}

TEST_F(fingerprint_wait, ends_with_a_cancel_that_the_token_refuses)
{
    device_->script().expect("C0 BC 00 00", "6D00");
    EXPECT_EQ(verify([&] { cancel(); }), SAR_EX_CANCELLED);
}

TEST_F(fingerprint_wait, ends_when_its_application_is_closed)
{
    EXPECT_EQ(verify([&] { EXPECT_EQ(SKF_CloseApplication(app_), SAR_OK); }), SAR_INVALIDHANDLEERR);
}

// The user never confirms, and the time allowed is never over.
class interactive_signature : public token_test {
protected:
    static constexpr ULONG seconds = 0x7FFFFFFF;

    interactive_signature()
    {
        create_container();
        token_->state().options.polls_until_confirmation = ~0U;
    }

    void expect_closing_to_end(const std::function<ULONG()>& sign, decltype(SKF_CloseContainer)& close, HANDLE handle)
    {
        auto signing = in_background(sign);
        EXPECT_TRUE(eventually([&] { return sim::sleeps().size() > 1 || has_ended(signing); }));
        EXPECT_EQ(close(handle), SAR_OK);
        const size_t sent = device_->commands().size();

        EXPECT_EQ(signing.get(), SAR_INVALIDHANDLEERR);
        EXPECT_EQ(device_->commands().size(), sent);
    }

    std::function<ULONG()> sm2_signature()
    {
        ECCPUBLICKEYBLOB key{};
        EXPECT_EQ(SKF_GenECCKeyPair(cont_, SGD_SM2_1, &key), SAR_OK);
        return [this] {
            ECCSIGNATUREBLOB signature{};
            return SKF_ECCSignDataInteractive(cont_, 1, seconds, bytes(32).data(), 32, &signature);
        };
    }

    std::function<ULONG()> rsa_signature()
    {
        RSAPUBLICKEYBLOB key{};
        EXPECT_EQ(SKF_GenRSAKeyPair(cont_, 1024, &key), SAR_OK);
        return [this] {
            BYTE signature[128] = {};
            ULONG size = sizeof signature;
            return SKF_RSASignDataInteractive(cont_, 1, SGD_SHA256, bytes(32).data(), 32, seconds, signature, &size);
        };
    }
};

TEST_F(interactive_signature, by_sm2_ends_when_its_container_is_closed)
{
    expect_closing_to_end(sm2_signature(), SKF_CloseContainer, cont_);
}

TEST_F(interactive_signature, by_rsa_ends_when_its_container_is_closed)
{
    expect_closing_to_end(rsa_signature(), SKF_CloseContainer, cont_);
}

TEST_F(interactive_signature, ends_when_its_device_is_disconnected)
{
    expect_closing_to_end(sm2_signature(), SKF_DisConnectDev, dev_);
}

} // namespace
} // namespace test
