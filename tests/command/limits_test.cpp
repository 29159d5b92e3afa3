// Arguments that do not fit a command are refused, and nothing is sent.

#include "tests/command/executors.h"

namespace test {
namespace {

// Stands for a name, a PIN or data of some length.
struct filler {
    std::string text;

    operator std::string_view() const { return text; }
    operator byte_view() const { return bytes_of(text); }
};

class limits : public command_test {
protected:
    limits() { script_.always("...", "6A88"); }

    void expect_limit(size_t limit, ULONG error, const std::function<exec_result(const filler&)>& run)
    {
        SCOPED_TRACE(testing::Message() << "case " << ++cases_ << ", with the limit " << limit);
        token_.clear_records();
        EXPECT_EQ(error_of(run({std::string(limit + 1, 'x')})), error);
        EXPECT_TRUE(token_.traffic().empty());
        EXPECT_EQ(run({std::string(limit, 'x')}), exec_result::refused);
    }

    answer_buffer out_{16};
    u32 id_ = 0;
    int cases_ = 0;
};

TEST_F(limits, of_names)
{
    constexpr ULONG error = SAR_NAMELENERR;
    const bytes data(300);
    u16 cont_id = 0;
    container_info info;

    expect_limit(126, error, [&](auto& name) { return app_create_container(dev_, app, name, cont_id); });
    expect_limit(126, error, [&](auto& name) { return app_open_container(dev_, app, name, cont_id); });
    expect_limit(126, error, [&](auto& name) { return app_delete_container(dev_, app, name); });
    expect_limit(126, error, [&](auto& name) { return app_get_container_info(dev_, app, name, info); });
    expect_limit(120, error, [&](auto& name) { return app_read_file(dev_, app, name, 0, out_); });
    expect_limit(120, error, [&](auto& name) { return app_write_file(dev_, app, name, 0, data); });
    expect_limit(120, error, [&](auto& name) { return app_digest_file_update(dev_, app, name, 0, 1); });
    expect_limit(242, error, [&](auto& name) { return app_crypt_read_file(dev_, key, name, 0, out_, true); });
    expect_limit(242, error, [&](auto& name) { return app_crypt_write_file(dev_, key, name, 0, data, true); });
    expect_limit(116, error, [&](auto& name) { return app_set_session_key_from_file(dev_, cont, 1, name, 0, id_); });
}

TEST_F(limits, of_data)
{
    constexpr ULONG error = SAR_INDATALENERR;

    expect_limit(1022, error, [&](auto& data) { return app_update_application(dev_, app, data); });
    expect_limit(4092, error, [&](auto& data) { return app_rsa_private(dev_, cont, 1, data, out_); });
    expect_limit(4090, error, [&](auto& data) { return app_rsa_verify(dev_, 2, 1, {}, {}, data); });
    expect_limit(4090, error, [&](auto& data) { return app_rsa_sign_interactive(dev_, cont, 1, 1, 1, data, out_); });
    expect_limit(4076, error, [&](auto& data) { return app_import_rsa_key_pair(dev_, cont, 1, data, {}); });
    expect_limit(4092, error, [&](auto& data) { return app_ecc_sign_data(dev_, cont, {data}, out_); });
    expect_limit(4090, error,
                 [&](auto& data) { return app_ecc_sign_data_interactive(dev_, cont, 1, 1, {data}, out_); });
    expect_limit(4092, error, [&](auto& data) { return app_ex_ecc_encrypt(dev_, {}, data, out_); });
    expect_limit(4096, error, [&](auto& data) { return app_ecc_operation(dev_, data, out_); });
    expect_limit(4092, error, [&](auto& data) { return app_ecc_operation_2(dev_, data, out_); });
    expect_limit(4080, error, [&](auto& id) {
        return app_generate_agreement_data_and_key_with_ecc(dev_, cont, {}, 1, {}, id, out_, id_);
    });
    expect_limit(4084, error, [&](auto& data) { return app_import_session_key(dev_, cont, 1, 1, data, id_); });
    expect_limit(4080, error, [&](auto& iv) { return app_encrypt_init(dev_, key, {iv}); });
    expect_limit(4090, error, [&](auto& data) { return app_encrypt_update(dev_, key, data, out_); });
    expect_limit(4090, error, [&](auto& data) { return app_mac_update(dev_, key, data); });
    expect_limit(4091, error, [&](auto& id) { return app_digest_init(dev_, 1, "01"_hex, id, false); });
    expect_limit(125, error,
                 [&](auto& ids) { return app_verify_finger_print_ex1(dev_, app, 1, finger_phase::step, ids, id_); });
    expect_limit(126, error, [&](auto& block) { return app_remote_unblock_pin(dev_, app, block); });
    expect_limit(254, error, [&](auto& block) { return app_verify_pin_ms(dev_, app, 1, block); });
    expect_limit(110, error, [&](auto& block) { return app_change_pin_ms(dev_, app, 1, block, "01"_hex); });
    expect_limit(110, error, [&](auto& block) { return app_unblock_pin_ms(dev_, app, block, "1"); });
}

TEST_F(limits, of_pins)
{
    constexpr ULONG error = SAR_PIN_LEN_RANGE;
    const pin_challenge iv;

    expect_limit(63, error, [&](auto& pin) { return app_verify_pin(dev_, iv, 1, app, pin); });
    expect_limit(63, error, [&](auto& pin) { return app_change_pin(dev_, no_dev_id, iv, 1, app, pin, "1"); });
    expect_limit(63, error, [&](auto& pin) { return app_change_pin(dev_, no_dev_id, iv, 1, app, "1", pin); });
    expect_limit(63, error, [&](auto& pin) { return app_unblock_pin(dev_, no_dev_id, iv, app, pin, "1"); });
    expect_limit(63, error, [&](auto& pin) { return app_unblock_pin(dev_, no_dev_id, iv, app, "1", pin); });
    expect_limit(63, error, [&](auto& pin) { return app_reload_pin(dev_, no_dev_id, iv, app, pin); });
    expect_limit(63, error, [&](auto& pin) { return app_unblock_pin_ms(dev_, app, {}, pin); });
}

TEST_F(limits, do_not_cut_data_that_goes_into_a_command_as_it_is)
{
    const bytes data(5000);
    EXPECT_EQ(app_set_container_ext_info(dev_, cont, 1, data), exec_result::refused);
    EXPECT_EQ(app_write_file(dev_, app, "doc", 0, data), exec_result::refused);
    EXPECT_EQ(app_digest_update(dev_, data, false), exec_result::refused);
}

} // namespace
} // namespace test
