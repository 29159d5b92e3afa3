/*
 * Checks how a gm_sc_dev gets hold of a token, either by connecting under a name or by attaching
 * to a handle the host opened, and what it leaves behind afterwards. Each test queues the token's
 * answer to the device information command before it opens the device, because opening sends that
 * command. The maximum data length is shared by the process, so the tests set it or compare it
 * after each opening.
 */
#include "objects/gm_sc_dev.h"
#include "tests/command/command_test.h"

namespace test {
namespace {

class connection : public command_test {
protected:
    connection() { app_set_dev_name(dev_, "token"); }

    void expect_dev_info(const std::string& reply) { script_.expect("80 04 00 00 000000", reply); }

    // A size of two bytes at offset 224 of 288 data bytes, then the success status.
    static std::string stating(const std::string& size) { return "FF*224 " + size + " FF*62 9000"; }

    ULONG attach(gm_sc_dev& dev, std::string_view reply)
    {
        script_.expect("80 04 01 00 000000", reply);
        return dev.attach(token_.path(), token_.open_as_host());
    }
};

TEST_F(connection, takes_the_stated_size_less_32_for_the_whole_process_unless_it_is_below_64)
{
    // 0x0420 is 1056, less 32 is 1024. 0x0040 is 64, the lowest size that counts, and gives 32.
    // 0x003F and a reply that ends before the size both fall back to 1024.
    const std::pair<std::string, size_t> cases[] = {
        {stating("0420"), 1024}, {stating("0400"), 992},  {stating("003F"), 1024}, {stating("0040"), 32},
        {stating("0020"), 1024}, {stating("0820"), 2048}, {"FF*224 9000", 1024},
    };
    for (const auto& [reply, size] : cases) {
        gm_sc_dev dev("token");
        expect_dev_info(reply);
        EXPECT_EQ(dev.connect().error, SAR_OK);
        EXPECT_TRUE(dev.is_opened());
        EXPECT_EQ(dev.transport(), dev_);
        EXPECT_EQ(dev.max_data_len(), size) << reply;
        EXPECT_EQ(get_max_data_len(), size);
    }
}

TEST_F(connection, uses_high_speed_when_that_carries_more_than_a_command)
{
    // High speed has to beat the 1024 that 0x0420 yields, so an equal 1024 does not switch it on.
    for (const auto& [stated, fast] : {std::pair{4096U, true}, {1024U, false}}) {
        high_speed_->size = stated;
        gm_sc_dev dev("token");
        expect_dev_info(stating("0420"));
        EXPECT_EQ(dev.connect().error, SAR_OK);
        EXPECT_EQ(dev.use_high_speed(), fast);
    }
    EXPECT_TRUE(log_.has("app_dev_get_hs_data_size ret = 00000000, hs_len = 4096"));
}

TEST_F(connection, a_failed_opening_never_reports_an_earlier_status_word)
{
    token_.fail(request::open);
    for (const auto& [name, opened] :
         {std::pair{"other", open_result::not_listed}, {"token", open_result::open_failed}}) {
        // A success left from earlier would show up in the result if a failed opening passed it
        // on.
        g_w = sw::ok;
        gm_sc_dev dev(name);
        const gm_sc_dev::connect_result result = dev.connect();
        EXPECT_EQ(result.opened, opened);
        EXPECT_EQ(result.error, 0x8003U);
        EXPECT_FALSE(dev.is_opened());
    }
}

TEST_F(connection, a_bad_answer_fails_it_and_leaves_the_maximum_data_length_alone)
{
    // The last reply is one byte longer than the 288 that stating() builds.
    const std::pair<const char*, ULONG> cases[] = {
        {"6982", SAR_USER_NOT_LOGGED_IN}, {"0000", SAR_FAIL}, {"01*289 9000", SAR_FAIL}};
    // 500 comes from no reply and is not the fallback either, so a write on the failure path would
    // show.
    set_max_data_len(500);
    for (const auto& [reply, error] : cases) {
        gm_sc_dev connected("token"), attached("token");
        expect_dev_info(reply);
        EXPECT_EQ(connected.connect().error, error) << reply;
        EXPECT_EQ(attach(attached, reply), error) << reply;
    }
    EXPECT_EQ(get_max_data_len(), 500U);
}

TEST_F(connection, attaching_names_a_new_device_as_the_token_says)
{
    // The name is the 32 bytes at offset 32, cut at a zero. Without a zero it stops after 32 of
    // the 36 letters. Status 6F00 still attaches, but its data gives no name.
    const std::pair<const char*, std::string> cases[] = {
        {"FF*32 'name' 00*32 9000", "name"}, {"FF*32 6E*36 9000", std::string(32, 'n')}, {"6E*68 6F00", ""}};
    for (const auto& [reply, name] : cases) {
        set_max_data_len(500);
        gm_sc_dev dev("given by the host");
        EXPECT_EQ(attach(dev, reply), SAR_OK);
        EXPECT_NE(dev.transport(), dev_);
        EXPECT_EQ(app_get_dev_name(dev.transport()), name);
        EXPECT_TRUE(log_.has("devName :" + name + " "));
        EXPECT_EQ(get_max_data_len(), 1024U);
        EXPECT_TRUE(dev.is_opened());
        EXPECT_FALSE(dev.use_high_speed());
    }
}

TEST_F(connection, its_end_leaves_the_token_open_unless_it_is_disconnected)
{
    // Destroying the object keeps the handle open, so the second object can take over the same
    // transport and close it.
    std::make_unique<gm_sc_dev>("token", dev_).reset();
    EXPECT_EQ(token_.open_handles(), 1);
    gm_sc_dev("token", dev_).disconnect();
    EXPECT_EQ(token_.open_handles(), 0);
}

} // namespace
} // namespace test
