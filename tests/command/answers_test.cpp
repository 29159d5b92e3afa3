// What the executors take from an answer, and which answers they turn down.

#include "tests/command/executors.h"

namespace test {
namespace {

class answers : public command_test {
protected:
    exec_result accepted(const bound_executor& run, const std::string& data)
    {
        answer(data + " 9000");
        return run(dev_);
    }

    void expect_done(const bound_executor& run, const std::string& data)
    {
        EXPECT_EQ(accepted(run, data), exec_result::done) << data;
    }

    // The token has said 9000, and yet the host must hear of a failure.
    void expect_bad_length(const bound_executor& run, const std::string& data)
    {
        const exec_result result = accepted(run, data);
        EXPECT_EQ(result, exec_result::bad_length) << data;
        EXPECT_EQ(get_last_sw(), 0x9000U);
        EXPECT_EQ(error_of(result), SAR_FAIL);
    }

    static constexpr u32 untouched = 0xDEADBEEF;

    answer_buffer out_{10};
    u32 number_ = untouched;
};

TEST_F(answers, are_joined_while_they_fit_and_never_cut)
{
    const bound_executor name = call(app_get_container_name, cont, out_);
    expect_bad_length(name, "01*11");
    EXPECT_EQ(out_.size(), 0U);
    EXPECT_EQ(out_.last_offered(), 11U);

    expect_done(name, "01*6");
    expect_done(name, "");
    expect_bad_length(name, "02*5");
    expect_done(name, "03*4");
    EXPECT_BYTES(out_.view(), "01*6 03*4");
}

TEST_F(answers, a_part_that_does_not_fit_fails_although_its_status_word_was_accepted)
{
    answer("01*11 6A9E");
    EXPECT_EQ(error_of(app_enum_files(dev_, app, out_)), SAR_FAIL);
}

TEST_F(answers, a_number_needs_all_its_bytes_and_ignores_the_rest)
{
    const agreement_peer peer;
    finger_binding binding;
    const std::pair<bound_executor, size_t> widths[] = {
        {call(app_get_fs_max_cap, number_), 4},
        {call(app_get_dev_status, number_), 1},
        {call(app_set_session_key, cont, 1, number_), 2},
        {call(app_set_session_key_2, cont, 1, {}, number_), 2},
        {call(app_set_session_key_from_file, cont, 1, "doc", 0, number_), 2},
        {call(app_import_session_key, cont, 1, 1, {}, number_), 2},
        {call(app_generate_key_with_ecc, key, std::nullopt, peer, number_), 4},
        {call(app_verify_finger_print, app, 1, finger_phase::step, finger_mode::test, number_, binding), 1},
        {call(app_verify_finger_print_ex1, app, 1, finger_phase::step, {}, number_), 1},
        {call(app_verify_finger_print_ex2, cont, 1, 1, finger_phase::step, number_), 1},
    };
    for (const auto& [run, width] : widths) {
        number_ = untouched;
        expect_bad_length(run, to_hex(bytes(width - 1)));
        EXPECT_EQ(number_, untouched);
        expect_done(run, "F1 F2 F3 F4 F5");
        EXPECT_EQ(number_, 0xF1F2F3F4 >> (32 - 8 * width));
    }

    for (const auto executor : {app_create_container, app_open_container}) {
        u16 id = 0;
        expect_bad_length(call(executor, app, "box", id), "01");
        expect_done(call(executor, app, "box", id), "01 02");
        EXPECT_EQ(id, 0x0102);
    }
}

TEST_F(answers, a_new_key_has_its_id_before_or_behind_the_data)
{
    const agreement_peer peer;
    const struct {
        bound_executor run;
        const char *too_short, *too_long, *fitting;
        u32 id;
    } cases[] = {
        {call(app_rsa_export_session_key, cont, 1, {}, out_, number_), "00", "00*13", "F1F2 0D*10", 0xF1F2},
        {call(app_ecc_export_session_key, cont, 1, {}, out_, number_), "00", "00*13", "0D*10 F1F2", 0xF1F2},
        {call(app_generate_agreement_data_with_ecc, cont, 1, {}, out_, number_), "00*3", "00*15", "0D*10 F1F2F3F4",
         0xF1F2F3F4},
        {call(app_generate_agreement_data_and_key_with_ecc, cont, std::nullopt, 1, peer, {}, out_, number_), "00*3",
         "00*15", "0D*10 F1F2F3F4", 0xF1F2F3F4},
    };
    for (const auto& each : cases) {
        out_ = answer_buffer(10);
        number_ = untouched;
        expect_bad_length(each.run, each.too_short);
        expect_bad_length(each.run, each.too_long);
        EXPECT_EQ(number_, untouched);
        expect_done(each.run, each.fitting);
        EXPECT_BYTES(out_.view(), "0D*10");
        EXPECT_EQ(number_, each.id);
    }
}

TEST_F(answers, random_bytes_come_in_the_number_asked_for_and_also_with_a_refusal)
{
    bytes random(8);
    expect_bad_length(call(app_gen_random, random), "01*7");
    expect_bad_length(call(app_gen_random_remote, random), "01*7");
    expect_bad_length(call(app_gen_random, random), "01*9");
    EXPECT_BYTES(random, "00*8");
    expect_done(call(app_gen_random, random), "02*8");
    EXPECT_BYTES(random, "02*8");

    answer("03*8 6A88");
    EXPECT_EQ(app_gen_random(dev_, random), exec_result::refused);
    EXPECT_BYTES(random, "03*8");

    // Too many bytes are too many, also with a refusal.
    answer("04*9 6A88");
    EXPECT_EQ(error_of(app_gen_random(dev_, random)), SAR_FAIL);
    EXPECT_BYTES(random, "03*8");
}

TEST_F(answers, only_the_device_records_may_be_short)
{
    dev_info_record info;
    expect_bad_length(call(app_get_dev_info, info), "01*289");
    expect_done(call(app_get_dev_info, info), "02*10");
    EXPECT_BYTES(info.bytes, "02*10 00*278");

    short_dev_info_record short_info;
    expect_bad_length(call(app_get_short_dev_info, short_info), "01*69");
    expect_done(call(app_get_short_dev_info, short_info), "02*10");
    EXPECT_BYTES(short_info.bytes, "02*10 00*58");
}

TEST_F(answers, application_records_have_exactly_their_size)
{
    app_record record;
    const bound_executor open = call(app_open_application, "app", record);
    expect_bad_length(open, "01*9");
    expect_bad_length(open, "01*11");
    EXPECT_EQ(record.app_id, 0);
    expect_done(open, "'8 opaque' 1234");
    EXPECT_BYTES(record.opaque, "'8 opaque'");
    EXPECT_EQ(record.app_id, 0x1234);

    app_ext_info info;
    const bound_executor get_info = call(app_get_app_ext_info, app, info);
    expect_bad_length(get_info, "01*7");
    expect_bad_length(get_info, "01*9");
    expect_done(get_info, "01 02 03 04 05060708");
    EXPECT_BYTES(info.flags, "01 02 03 04");
    EXPECT_EQ(info.security_state, 0x08070605U);
}

TEST_F(answers, container_information_is_big_endian)
{
    container_info info;
    expect_bad_length(call(app_get_container_info, app, "box", info), "01*10");
    EXPECT_EQ(info.type, 0);
    expect_done(call(app_get_container_info, app, "box", info), "02 00000800 00000400 03 04");
    EXPECT_EQ(std::tie(info.type, info.signing_key_bits, info.exchange_key_bits, info.has_signing_certificate,
                       info.has_exchange_certificate),
              std::tuple(2, 2048U, 1024U, 3, 4));
}

TEST_F(answers, a_file_has_its_size_big_endian_and_its_rights_little_endian)
{
    file_info info;
    expect_bad_length(call(app_get_file_info, app, "doc", info), "01*11");
    expect_done(call(app_get_file_info, app, "doc", info), "00000100 FF000000 10000000");
    EXPECT_EQ(std::tie(info.size, info.read_rights, info.write_rights), std::tuple(256U, 0xFFU, 0x10U));
}

TEST_F(answers, pin_information_is_three_bytes)
{
    pin_info info;
    expect_bad_length(call(app_get_pin_info, 1, app, info), "0A 07");
    EXPECT_EQ(info.max_tries, 0);
    expect_done(call(app_get_pin_info, 1, app, info), "0A 07 01");
    EXPECT_EQ(std::tie(info.max_tries, info.tries_left, info.is_default), std::tuple(10, 7, 1));
}

TEST_F(answers, only_the_first_part_of_a_certificate_loses_four_bytes)
{
    expect_bad_length(call(app_export_certificate, true, cont, 1, out_), "01*3");
    expect_done(call(app_export_certificate, true, cont, 1, out_), "FF*4 'abc'");
    expect_done(call(app_export_certificate, false, cont, 1, out_), "'defgh'");
    expect_bad_length(call(app_export_certificate, false, cont, 1, out_), "'ijk'");
    EXPECT_BYTES(out_.view(), "'abcdefgh'");
}

TEST_F(answers, a_mac_is_asked_for_once_more_with_four_bytes)
{
    constexpr auto for_16 = "80 C2 00 00 000006 A1A2 C1C2 E1E2 0010";
    constexpr auto for_4 = "80 C2 00 00 000006 A1A2 C1C2 E1E2 0004";

    script_.expect(for_16, "6C04").expect(for_4, "6C04");
    EXPECT_EQ(error_of(app_mac_final(dev_, key, {}, out_)), 0x6C04U);
    script_.expect(for_16, "6C04").expect(for_4, "F1F2F3F4 9000");
    EXPECT_EQ(app_mac_final(dev_, key, {}, out_), exec_result::done);
    EXPECT_BYTES(out_.view(), "F1F2F3F4");
    EXPECT_FALSE(log_.reveals(out_.view()));
}

TEST_F(answers, an_enrolment_step_must_name_the_finger_asked_for)
{
    const bound_executor enroll = call(app_enroll_finger_print, app, 1, finger_phase::step, 3);
    expect_done(enroll, "03");
    expect_bad_length(enroll, "");
    EXPECT_EQ(accepted(enroll, "04"), exec_result::contradicted);
}

TEST_F(answers, a_finger_binding_is_taken_whole_or_not_at_all)
{
    finger_binding queried, described;
    const bound_executor query =
        call(app_verify_finger_print, app, 1, finger_phase::step, finger_mode::query, number_, queried);
    expect_bad_length(query, "");
    EXPECT_EQ(accepted(query, "07 01*18"), exec_result::contradicted);
    EXPECT_EQ(number_, 7U);
    EXPECT_BYTES(queried.descriptor, "00*16");
    expect_done(query, "07 0D*16 1234 05");

    expect_bad_length(call(app_get_finger_descriptor, app, 1, 2, described), "01*18");
    expect_done(call(app_get_finger_descriptor, app, 1, 2, described), "0D*16 1234 05");

    for (const finger_binding& binding : {queried, described}) {
        EXPECT_BYTES(binding.descriptor, "0D*16");
        EXPECT_EQ(std::tie(binding.cont_id, binding.flag), std::tuple(0x1234, 5));
    }
}

TEST_F(answers, finger_information_is_four_values_and_at_least_ten_bytes_that_fit)
{
    std::array<u8, 4> values{};
    const bound_executor get_info = call(app_get_finger_print_info, app, 1, values, out_);
    expect_bad_length(get_info, "01*13");
    expect_bad_length(get_info, "01*15");
    EXPECT_BYTES(values, "00*4");
    expect_done(get_info, "01 02 03 04 0D*10");
    EXPECT_BYTES(values, "01 02 03 04");
    EXPECT_BYTES(out_.view(), "0D*10");
}

} // namespace
} // namespace test
