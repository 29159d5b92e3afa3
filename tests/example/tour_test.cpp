// The example must be safe to point at a token that is in use.

#include "tests/example/tour.h"

#include "tests/support/token_test.h"

namespace test {
namespace {

class tour : public token_test {
protected:
    tour() { open_application(); }

    // With the hidden one and the fixture's.
    size_t applications() { return token_->state().applications.size(); }

    int run() { return run_tour(token_->state().device_key); }
};

TEST_F(tour, leaves_the_token_as_it_was_even_when_a_step_fails)
{
    EXPECT_EQ(run(), EXIT_SUCCESS);
    EXPECT_TRUE(log_.has("leave SKF_ECCVerify(), ret=00000000"));
    // The whole run's log, which the fixture's own log-in is part of.
    for (const bytes& secret : {"'tour-admin'"_hex, "'tour-user'"_hex, "'user-secret'"_hex,
                                "'Only the user can read this.'"_hex, token_->state().device_key})
        EXPECT_FALSE(log_.reveals(secret)) << to_hex(secret);

    device_->script().expect("80 3A ...", "6581");
    EXPECT_EQ(run(), EXIT_FAILURE);
    EXPECT_EQ(applications(), 2u);
    EXPECT_TRUE(token_->state().ram.session_keys.empty());
}

TEST_F(tour, spares_an_application_of_its_name_that_it_did_not_create)
{
    token_->state().add_application("zrskf-tour", admin_pin, user_pin);
    EXPECT_EQ(run(), EXIT_FAILURE);
    EXPECT_EQ(applications(), 3u);
}

TEST_F(tour, spends_a_try_only_on_a_key_that_it_was_given)
{
    EXPECT_EQ(run_tour({}), EXIT_SUCCESS);
    EXPECT_EQ(run_tour("00*15"_hex), EXIT_FAILURE);
    EXPECT_EQ(token_->state().device_key_tries.left, 10u);

    EXPECT_EQ(run_tour("00*16"_hex), EXIT_FAILURE);
    EXPECT_EQ(token_->state().device_key_tries.left, 9u);
}

} // namespace
} // namespace test
