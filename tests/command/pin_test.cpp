// The PIN blocks here were made with `openssl enc -sm4-ecb`, and their keys with `sha1sum`.

#include "objects/gm_sc_dev_mgr.h"
#include "tests/command/executors.h"

namespace test {
namespace {

class pin_commands : public command_test {
protected:
    ~pin_commands() override { devices_.remove_all(); }

    // The commands by which the token computes the MAC of "new-pin", in a container that is opened once.
    void expect_mac(const std::string& mac_key)
    {
        script_.always("80 26 ...", "00*8 0001 9000").always("80 42 ...", "0002 9000");
        script_.expect("C0 12 00 00 000028 0001 0002 00000401 " + mac_key + " 00*16 0000", "0003 9000")
            .expect("80 BC 00 00 000020 0001 0002 0003 0010 C1C2C3C4C5C6C7C8 00*8 00*8", "9000")
            .expect("80 C0 00 00 00000D 0001 0002 0003 'new-pin'", "9000")
            .expect("80 C2 00 00 000006 0001 0002 0003 0010", "D1D2D3D4 FF*12 9000");
    }

    gm_sc_dev_mgr& devices_ = gm_sc_dev_mgr::instance();
    const u32 dev_id_ = devices_.add_dev(std::make_unique<gm_sc_dev>("token", dev_)).handle_id();
    const pin_challenge challenge_ = sample_challenge();
};

TEST_F(pin_commands, carry_four_bytes_of_a_mac_that_the_token_computed_under_the_same_key)
{
    const std::string pin_key = "002FE525CB3AFA592E4011157437C666";

    expect_mac(pin_key);
    script_.expect("84 16 00 01 000016 A1A2 FF701A97F1A28F24C2DD34606EC998A5 D1D2D3D4", "9000");
    EXPECT_EQ(app_change_pin(dev_, dev_id_, challenge_, 1, app, "12345678", "new-pin"), exec_result::done);

    expect_mac(pin_key);
    script_.expect("84 1A 00 00 000016 A1A2 FF701A97F1A28F24C2DD34606EC998A5 D1D2D3D4", "9000");
    EXPECT_EQ(app_unblock_pin(dev_, dev_id_, challenge_, app, "12345678", "new-pin"), exec_result::done);

    expect_mac("C1C2C3C4C5C6C7C8 00*8");
    script_.expect("C4 34 00 00 000016 A1A2 0C9C19F82E9DCA6A28A588881A93143F D1D2D3D4", "9000");
    const log_mark reload_log;
    EXPECT_EQ(app_reload_pin(dev_, dev_id_, challenge_, app, "new-pin"), exec_result::done);
    EXPECT_FALSE(reload_log.reveals(challenge_)) << "here the challenge is the key";

    for (const bytes& secret : {"'12345678'"_hex, "'new-pin'"_hex, hex(pin_key), "D1D2D3D4"_hex})
        EXPECT_FALSE(log_.reveals(secret)) << to_hex(secret);
}

TEST_F(pin_commands, derive_their_key_from_32_characters_to_verify_and_from_16_to_change)
{
    constexpr std::string_view pin = "0123456789abcdefghijklmnopqrstuvwxyzABCD";

    script_.expect("80 18 00 01 000012 A1A2 72E8BE520DEFDC758EDD4322BFB20571", "9000");
    EXPECT_EQ(app_verify_pin(dev_, challenge_, 1, app, pin), exec_result::done);

    // 13 characters are the most that one block holds.
    script_.expect("84 16 00 01 000016 A1A2 8CC62D5D5474E785964A05BB88AC0DE0 00*4", "9000");
    EXPECT_EQ(app_change_pin(dev_, no_dev_id, challenge_, 1, app, pin, pin.substr(0, 13)), exec_result::done);
    script_.expect("84 1A 00 00 000026 A1A2 7200DE5C84483986C82F8039C43AC70D "
                   "167EB1F01A706B624A9EF1175111DD5B 00*4",
                   "9000");
    EXPECT_EQ(app_unblock_pin(dev_, no_dev_id, challenge_, app, pin, pin.substr(0, 14)), exec_result::done);
}

} // namespace
} // namespace test
