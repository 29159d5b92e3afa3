// The way of a command to its device: local failures, chained transfers, and the status words' error codes.

#include "tests/command/executors.h"

#include <map>

namespace test {
namespace {

// Adds a probe to the opened token of command_test that calls transmit directly, below the
// executors. Down there a failure has a number of its own, while an executor reports both result 3
// and result 7 as channel_failed and tells the cause by the word.
class channel : public command_test {
protected:
    // The default lets TEST_F build the fixture without arguments; a derived fixture passes
    // another transport through here.
    explicit channel(transport kind = transport::scsi) : command_test(kind) {}

    // The word of an earlier command must never be taken for this one's.
    void expect_failure(apdu_case cse, u32 result, u32 word)
    {
        apdu command(cse, {0x80, 0x01, 0x02, 0x03}, "Sample");
        // Seeds the word with success. If transmit failed without storing a word, 0x9000 would
        // remain and the last check would catch it.
        g_w = sw::ok;
        EXPECT_EQ(static_cast<u32>(dev_channel::instance().transmit(dev_, command)), result);
        EXPECT_EQ(get_last_sw(), word);
    }
};

TEST_F(channel, sends_nothing_that_it_cannot_encode)
{
    // Case 3 calls for a data field and this command has none, so encoding stops with result 2
    // before any exchange.
    expect_failure(apdu_case::extended_3, 2, 0x8001);
    EXPECT_EQ(error_of(app_set_label(dev_, "")), 0x8001U);
    // The extended length field has two bytes and ends at 65535, so 65536 bytes are one too many.
    // The empty label above fails for the opposite reason: it leaves no data to send.
    EXPECT_EQ(error_of(app_lock_cos(dev_, bytes(65536))), 0x8001U);
    EXPECT_TRUE(token_.traffic().empty());
}

TEST_F(channel, gives_up_at_once_on_a_handle_that_is_not_listed)
{
    app_remove_device(dev_);
    // The same token is listed and opened again under another handle. It can therefore be reached,
    // and the failures below must come from the old handle.
    EXPECT_EQ(app_connect_device(list(token_)), open_result::done);
    token_.clear_records();

    expect_failure(apdu_case::case_1, 3, 0x8003);
    EXPECT_EQ(app_clean_finger_print(dev_), exec_result::channel_failed);
    EXPECT_TRUE(token_.traffic().empty());
    // No pause was made, so there was neither a wait nor a delayed second try.
    EXPECT_TRUE(sim::sleeps().empty());
}

TEST_F(channel, neither_repeats_a_failed_exchange_nor_drops_the_device_for_it)
{
    // The fault is spent on one request. A send that fails is recorded as well, so a traffic of
    // one entry proves that it was not repeated.
    token_.fail(request::scsi_out);
    expect_failure(apdu_case::case_1, 7, 0x8003);
    EXPECT_EQ(token_.traffic().size(), 1U);

    // The sending half has to succeed before the receiving half can fail, hence the scripted
    // answer. Both halves are recorded: 1 entry from before and 2 new ones make 3.
    answer("9000");
    token_.fail(request::scsi_in);
    expect_failure(apdu_case::case_1, 7, 0x8004);
    EXPECT_EQ(token_.traffic().size(), 3U);

    token_.unplug();
    expect_failure(apdu_case::case_1, 7, 0x8003);
    // The name can still be read, so transmit leaves an unplugged device in the list. Dropping it
    // is left to check_lost.
    EXPECT_TRUE(app_get_dev_name(dev_));
}

// Later commands overwrite the process-wide word, but not the one that an earlier result carries.
TEST_F(channel, a_result_keeps_the_word_of_its_own_exchange)
{
    answer("6A82");
    const exec_result refused = app_set_label(dev_, "a");
    token_.fail(request::scsi_out);
    const exec_result failed = app_set_label(dev_, "b");
    // For an enumeration 6A9E means that more follows, which counts as done. The caller can tell
    // it from a complete answer by word() alone.
    answer("'app' 00 6A9E");
    answer_buffer names(16);
    const exec_result more = app_enum_application(dev_, names);
    answer("9000");
    EXPECT_EQ(app_set_label(dev_, "c"), exec_result::done);

    // The last command has set the shared word to 0x9000, so the words checked below can come only
    // from the results themselves.
    EXPECT_EQ(get_last_sw(), 0x9000U);
    EXPECT_EQ(refused, exec_result::refused);
    EXPECT_EQ(error_of(refused), 0x6A82U);
    EXPECT_EQ(failed, exec_result::channel_failed);
    EXPECT_EQ(error_of(failed), 0x8003U);
    EXPECT_EQ(more, exec_result::done);
    EXPECT_EQ(more.word(), 0x6A9EU);
}

TEST_F(channel, takes_answers_of_up_to_2048_bytes)
{
    // Twice the limit, so that the channel and not this buffer sets the bound. The status word
    // counts: 2046 + 2 = 2048 bytes pass, 2047 + 2 = 2049 fail as a receive error.
    answer_buffer out(4096);
    answer("0D*2046 9000");
    EXPECT_EQ(app_get_raw_hwsn(dev_, out), exec_result::done);
    answer("0D*2047 9000");
    EXPECT_EQ(error_of(app_get_raw_hwsn(dev_, out)), 0x8004U);
    // The failed call has left the answer of the earlier one in the buffer.
    EXPECT_BYTES(out.view(), "0D*2046");
}

// The SCSI transport refuses such an answer itself.
class pipe_channel : public channel {
protected:
    pipe_channel() : channel(transport::io_service) {}
};

TEST_F(pipe_channel, fails_on_an_answer_without_a_status_word)
{
    // One byte is too short for the two bytes of a status word, which gives result 6 and a word of
    // its own, 0x8005.
    answer("90");
    expect_failure(apdu_case::case_1, 6, 0x8005);
}

TEST_F(channel, drops_a_device_that_is_asked_for_and_does_not_answer)
{
    EXPECT_FALSE(dev_channel::instance().check_lost(dev_));
    token_.unplug();
    // The query itself removes the device when it finds it lost: afterwards its name is gone and
    // its system handle is closed.
    EXPECT_TRUE(dev_channel::instance().check_lost(dev_));
    EXPECT_FALSE(app_get_dev_name(dev_));
    EXPECT_EQ(token_.open_handles(), 0);
}

class chained_transfer : public command_test {
protected:
    // Cuts the expected bytes from the same data that the executor is given, in the hex notation
    // of the script.
    std::string piece(size_t offset, size_t size) const { return to_hex(byte_view(data_).subspan(offset, size)); }

    // At the default piece size of 1024 this makes 1024 + 1024 + 452 bytes, so the last piece is a
    // short one.
    const bytes data_ = counting_bytes(2500);
};

TEST_F(chained_transfer, marks_all_but_its_last_piece)
{
    // The opening command announces the total, 0x9C4 = 2500. Class 90 is 80 with the chaining bit
    // 0x10, which the last piece, 0x1C4 = 452 bytes, must not carry.
    script_.expect("90 4C 00 00 000009 A1A2 C1C2 01 000009C4", "9000")
        .expect("90 4C 00 00 000400 " + piece(0, 1024), "9000")
        .expect("90 4C 00 00 000400 " + piece(1024, 1024), "9000")
        .expect("80 4C 00 00 0001C4 " + piece(2048, 452), "9000");
    EXPECT_EQ(app_import_certificate(dev_, cont, 1, data_), exec_result::done);
}

TEST_F(chained_transfer, follows_the_maximum_data_length_and_ends_without_an_empty_piece)
{
    // 2500 is exactly twice 1250, so the second piece is full and must still be marked as the
    // last. The limit is process-wide; the destructor of command_test restores it.
    set_max_data_len(1250);
    script_.expect("90 56 00 00 000015 A1A2 C1C2 00000401 00000001 4B 00000000 000009C4", "9000")
        .expect("90 56 00 00 0004E2 " + piece(0, 1250), "9000")
        .expect("80 56 00 00 0004E2 " + piece(1250, 1250), "9000");
    EXPECT_EQ(app_import_rsa_key_pair(dev_, cont, 0x401, "4B"_hex, data_), exec_result::done);
}

TEST_F(chained_transfer, keeps_the_pieces_of_a_secret_out_of_the_log)
{
    const log_mark log;
    script_.expect("D0 20 01 00 000004 A1A2 C1C2", "9000").expect("C0 20 01 00 000003 'key'", "9000");
    EXPECT_EQ(app_import_ext_rsa_key_pair(dev_, cont, 1, "'key'"_hex), exec_result::done);

    const std::string send = "[ImportExtRSAKeyPair]send", receive = "[ImportExtRSAKeyPair]receive";
    // The whole log is compared, so a dump of either piece would show up as an extra line.
    EXPECT_EQ(log.messages(), (log_lines{send, receive, send, receive}));
}

TEST_F(chained_transfer, stops_at_the_first_failure)
{
    answer("6A84");
    EXPECT_EQ(error_of(app_import_certificate(dev_, cont, 1, data_)), SAR_NO_ROOM);

    // Two commands pass and the third is refused; the rest of the data must not follow, and the
    // refusal decides the result.
    script_.expect("...", "9000").expect("...", "9000").expect("...", "6982");
    EXPECT_EQ(error_of(app_import_certificate(dev_, cont, 1, data_)), SAR_USER_NOT_LOGGED_IN);

    answer("9000");
    // The fault lets one send through, which uses up the scripted answer, and strikes the second.
    token_.fail(request::scsi_out, fault::refuse, 1);
    EXPECT_EQ(error_of(app_import_certificate(dev_, cont, 1, data_)), 0x8003U);
}

TEST(status_words, map_to_their_error_codes_or_to_themselves)
{
    // Holds only the words that are translated; the loop expects all others to come back
    // unchanged.
    const std::map<u32, u32> codes = {
        {0x9000, 0x00000000}, {0x6581, 0x0A000002}, {0x6700, 0x0A000010}, {0x6982, 0x0A00002D}, {0x6983, 0x0A000025},
        {0x6984, 0x0A000011}, {0x6A80, 0x0A000006}, {0x6A84, 0x0A000030}, {0x6A86, 0x0A000002}, {0x6A88, 0x0A00002E},
        {0x6A89, 0x0A00002C}, {0x6A8B, 0x0A00002E}, {0x6A8C, 0x0A00001B}, {0x6A91, 0x0B000035}, {0x6A92, 0x0A00002F},
        {0x6A93, 0x0A000031}, {0x6A94, 0x0B000035}, {0x6A95, 0x0A00001B}, {0x6A96, 0x0A00001C}, {0x6A98, 0x0A00001A},
        {0x6A9A, 0x0B000038}, {0x6B00, 0x0B000034}, {0x6E00, 0x0A000002}, {0x6E01, 0x0A000020}, {0x6E02, 0x0B000036},
        {0x6F01, 0x0B000039}, {0x6F02, 0x0B000040}, {0x6F09, 0x0C000001}, {0x6F0A, 0x0C000002}, {0x6F0B, 0x0C000003},
        {0x6F0C, 0x0B000040}, {0x6F0D, 0x0B000039},
    };
    // The counter is wider than a status word, since a 16-bit one would wrap at 0xFFFF and the
    // loop would not end.
    for (u32 word = 0; word <= 0xFFFF; ++word) {
        const u32 code = codes.contains(word) ? codes.at(word) : word;
        ASSERT_EQ(skf_error_from_sw(word), code) << std::hex << word;
        // Word 0x9000 translates to 0, which would read as success. A refused result that carries
        // it must therefore give SAR_FAIL.
        ASSERT_EQ(error_of({exec_result::refused, word}), code != 0 ? code : SAR_FAIL) << std::hex << word;
        ASSERT_EQ(error_of(exec_result::contradicted), SAR_FAIL);
        ASSERT_EQ(error_of(exec_result::done), SAR_OK);
    }
}

} // namespace
} // namespace test
