#include "tests/device/device_test.h"

namespace test {
namespace {

using namespace zrskf;
using sleep_list = std::vector<u32>;

constexpr size_t chunk_payload = 63;

// An answer frame: its first four bytes, its sequence number, and what follows that.
bytes frame(const std::string& start, const std::string& sequence, const std::string& body)
{
    return hex(start + " 00*15 " + sequence + ' ' + body);
}

bytes chunk(unsigned flags, byte_view payload = {})
{
    bytes report(65);
    report[1] = static_cast<u8>(flags | payload.size());
    std::ranges::copy(payload, report.begin() + 2);
    return report;
}

class hid_test : public device_test {
protected:
    // Has the token send the frame in the reports of its transport.
    void answer_with(bytes content)
    {
        if (token_->kind() == transport::hid) {
            content.insert(content.begin(), 0);
            content.resize(1093);
            return token_->answer_raw({content});
        }
        for (byte_view rest = content; !rest.empty();) {
            const byte_view payload = take_piece(rest, chunk_payload);
            token_->answer_raw({chunk(rest.empty() ? 0x40 : 0, payload)});
        }
    }

    // Sends a command that the token does not answer by itself, and returns its sequence number.
    u8 send_unanswered()
    {
        token_->fail(request::write);
        device_->send("01"_hex);
        return token_->traffic().back().sent.at(token_->kind() == transport::hid ? 20 : 21);
    }

    std::vector<sim::transfer> reports_of(const bytes& apdu)
    {
        token_->clear_records();
        token_->script().expect("...", "9000");
        EXPECT_EQ(device_->send(apdu), 0U);
        return token_->traffic(request::write);
    }
};

class hid_frames : public hid_test, public testing::WithParamInterface<transport> {
protected:
    hid_frames() { connect(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(, hid_frames, testing::Values(transport::hid, transport::hid_hs, transport::hid_ctrl_io),
                         transport_name);

TEST_P(hid_frames, sequence_numbers_run_from_1_to_255_and_vendor_blocks_use_none)
{
    token_->script().expect_block("...", "");
    u8 previous = send_unanswered();
    device_->send_raw({0xFC}, {});
    for (int count = 0; count < 255; ++count) {
        const u8 next = send_unanswered();
        ASSERT_EQ(next, previous == 255 ? 1 : previous + 1);
        previous = next;
    }
}

TEST_P(hid_frames, late_answers_are_passed_over_but_the_third_frame_is_taken)
{
    const u8 own = send_unanswered();
    const std::string foreign = own == 7 ? "08" : "07";
    answer_with(frame("AA00 0400", foreign, "12 0001 01"));
    answer_with(frame("AA00 0400", to_hex({&own, 1}), "12 0001 02"));
    for (const std::string answer : {"03", "04", "05"})
        answer_with(frame("AA00 0400", foreign, "12 0001" + answer));
    answer_with(frame("AA00 0400", "00", "12 0001 06"));
    answer_with(frame("AA00 0100", foreign, "07"));
    answer_with(frame("AA00 0100", "00", "08"));

    EXPECT_BYTES(receive().data, "02");
    EXPECT_BYTES(receive().data, "05");
    EXPECT_BYTES(receive().data, "06");
    EXPECT_BYTES(receive_raw().data, "08");
}

TEST_P(hid_frames, each_fault_of_an_answer_has_its_code)
{
    const bool is_chunked = GetParam() != transport::hid;
    const struct {
        const char* start;
        const char* body;
        u32 code;
    } cases[] = {
        {"00AA 0500", "12 0002 9000", 0},
        {"AB00 FFFF", "13 0002 9000", 2},
        {"AA00 3404", "12 0002 9000", 0},                   // 1076
        {"AA00 3504", "12 0002 9000", is_chunked ? 0U : 3}, // 1077
        {"AA00 4404", "12 0002 9000", is_chunked ? 0U : 3}, // 1092
        {"AA00 4504", "13 0002 9000", 3},
        {"AA00 0500", "13 FFFF 9000", 5},
        {"AA00 0500", "12 0003 9000", is_chunked ? 4U : 0},
        {"AA00 0500", "12 042E 9000", 4}, // 1070
        {"AA00 0500", "12 FFFF 9000", 4},
    };
    for (const auto& [start, body, code] : cases) {
        answer_with(frame(start, "00", body));
        EXPECT_EQ(receive().code, code) << start << ' ' << body;
    }
}

TEST_P(hid_frames, a_block_answer_must_have_arrived_and_must_fit)
{
    answer_with(frame("0000 0200", "00", "0102"));
    EXPECT_EQ(receive_raw().code, 2U);
    answer_with(frame("AA00 3104", "00", "0102"));
    EXPECT_EQ(receive_raw().code, 3U);
    answer_with(frame("AA00 0200", "00", "0102"));
    EXPECT_EQ(receive_raw({}, 1).code, 3U);

    // Without a buffer, any acknowledgement will do.
    size_t length = 0;
    answer_with(frame("AA00 0200", "00", "0102"));
    EXPECT_EQ(device_->receive_raw({}, {}, length), 0U);
}

TEST_P(hid_frames, block_data_must_fit_the_frame)
{
    EXPECT_EQ(device_->send_raw({0xFC}, bytes(1073)), 1U);
    EXPECT_TRUE(token_->traffic().empty());
    token_->script().expect_block("FC 00*15", "00*1072");
    EXPECT_EQ(device_->send_raw({0xFC}, bytes(1072)), 0U);
}

TEST_P(hid_frames, an_unread_answer_is_flushed_before_the_next_command)
{
    token_->script().expect_block("...", "", "EE").expect("01", "9000");
    device_->send_raw({0x2A}, {});
    EXPECT_BYTES(transmit("01"_hex).data, "9000");

    token_->fail(request::flush);
    EXPECT_EQ(transmit("01"_hex).code, 1U);
}

TEST_P(hid_frames, opening_is_retried_a_second_apart)
{
    const bool is_chunked = GetParam() != transport::hid;
    token_->fail(request::open, fault::refuse, 0, is_chunked ? 4 : 1);
    EXPECT_EQ(device_->open(), 0U);
    EXPECT_EQ(sim::sleeps(), sleep_list(is_chunked ? 4 : 1, 1000));

    token_->unplug();
    EXPECT_EQ(device_->open(), 2U);
    EXPECT_EQ(sim::sleeps(), sleep_list(is_chunked ? 4 + 5 : 1 + 1, 1000));
}

TEST_F(hid_test, a_whole_frame_goes_out_in_one_report)
{
    connect(transport::hid);
    EXPECT_BYTES(reports_of("00 84 00 08"_hex).at(0).sent, "00 FE01 00*14 0700 00 ?? 12 0004 00840008 00*1065");
    EXPECT_BYTES(reports_of({}).at(0).sent, "00 FE01 00*14 0300 00 ?? 12 0000 00*1069");
    EXPECT_BYTES(reports_of("AB*300"_hex).at(0).sent, "00 FE01 00*14 2F01 00 ?? 12 012C AB*300 00*769");

    token_->script().expect_block("...", "...");
    device_->send_raw({0xFC, 0x01, 0xAA, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, "7D3A 9FB2"_hex);
    EXPECT_BYTES(token_->traffic().back().sent, "00 FC01AA0405060708090A0B0C0D0E0F10 0400 0000 7D3A9FB2 00*1068");
}

TEST_F(hid_test, chunks_carry_their_flags_and_length)
{
    connect(transport::hid_hs);
    const std::pair<const char*, std::vector<const char*>> cases[] = {
        {"AB*4", {"00 DB FE01 00*14 0700 00 ?? 12 0004 AB*4 00*36"}},
        {"AB*40", {"00 FF FE01 00*14 2B00 00 ?? 12 0028 AB*40"}},
        {"AB*40 CD", {"00 BF FE01 00*14 2C00 00 ?? 12 0029 AB*40", "00 41 CD 00*62"}},
        {"AB*40 CD*63", {"00 BF ...", "00 7F CD*63"}},
        {"AB*40 CD*63 EF", {"00 BF ...", "00 3F CD*63", "00 41 EF 00*62"}},
    };
    for (const auto& [apdu, expected] : cases) {
        const std::vector<sim::transfer> reports = reports_of(hex(apdu));
        ASSERT_EQ(reports.size(), expected.size()) << apdu;
        for (size_t index = 0; index < reports.size(); ++index)
            EXPECT_BYTES(reports[index].sent, expected[index]);
    }

    token_->script().expect_block("...", "...");
    device_->send_raw({0xFC, 0x02, 0xAA}, "01 02"_hex);
    EXPECT_BYTES(token_->traffic().back().sent, "00 D6 FC02AA 00*13 0200 0000 0102 00*41");
}

TEST_F(hid_test, a_failed_chunk_ends_the_message)
{
    connect(transport::hid_hs);
    token_->fail(request::write, fault::error, 1);
    EXPECT_EQ(device_->send(bytes(200)), 1U);
    EXPECT_EQ(token_->traffic(request::write).size(), 2U);
}

TEST_F(hid_test, only_the_bytes_of_a_report_that_arrived_count)
{
    connect(transport::hid);
    token_->answer_raw({"00 AA00 0500 00*16 12 0002 90"_hex, "00"_hex});
    EXPECT_EQ(receive().code, 4U);
    EXPECT_EQ(receive().code, 2U);

    connect(transport::hid_hs);
    token_->answer_raw({"00 D9 AA00 0500 00*16 12 0002 90"_hex, "00"_hex});
    EXPECT_EQ(receive().code, 1U);
    EXPECT_EQ(receive().code, 1U);
}

TEST_F(hid_test, an_empty_chunk_leaves_a_gap_when_read_and_none_when_polled)
{
    const std::vector reports{chunk(0x80, frame("AA00 2D00", "00", "12 002A 11*40")), chunk(0),
                              chunk(0x40, "9000"_hex)};
    connect(transport::hid_hs);
    token_->answer_raw(reports);
    EXPECT_BYTES(receive().data, "11*40 0000");

    connect(transport::hid_ctrl_io);
    token_->answer_raw(reports);
    EXPECT_BYTES(receive().data, "11*40 9000");
}

TEST_F(hid_test, reassembly_holds_2048_bytes)
{
    for (const transport kind : {transport::hid_hs, transport::hid_ctrl_io}) {
        connect(kind);
        answer_with(frame("AA00 0500", "00", "12 07E9 11*2025"));
        EXPECT_BYTES(receive().data, "11*2025");
        answer_with(frame("AA00 0500", "00", "12 0002 11*2026"));
        EXPECT_EQ(receive().code, 1U);

        token_->garble([](request /*kind*/, bytes& raw) { raw = chunk(0, "11"_hex); });
        EXPECT_EQ(receive().code, 1U);
    }
}

TEST_F(hid_test, polling_pauses_longer_and_longer_whatever_data_comes_between)
{
    connect(transport::hid_ctrl_io);
    token_->answer_raw({chunk(0), chunk(0x80, frame("AA00 0500", "00", "12 0002 9000"))});
    token_->answer_raw(std::vector(9, chunk(0)));
    token_->answer_raw({chunk(0x40)});
    EXPECT_BYTES(receive().data, "9000");
    EXPECT_EQ(sim::sleeps(), (sleep_list{5, 40, 60, 80, 100, 120, 140, 160, 180, 200, 20, 40}));
}

TEST_F(hid_test, a_token_that_sends_only_empty_chunks_is_given_up)
{
    for (const transport kind : {transport::hid_hs, transport::hid_ctrl_io}) {
        connect(kind);
        token_->set_latency(1000);
        token_->garble([](request /*kind*/, bytes& raw) { raw = chunk(0); });
        for (const auto& [timeout, limit] : {std::pair{0U, 20000U}, {6000U, 20000U}, {30000U, 30000U}}) {
            device_->set_timeout(timeout);
            const u64 start = sim::clock_ms();
            EXPECT_EQ(receive().code, 1U);
            EXPECT_GE(sim::clock_ms() - start, limit);
            EXPECT_LE(sim::clock_ms() - start, limit + 1200);
        }
    }
}

TEST_F(hid_test, the_chunked_transport_logs_why_it_failed)
{
    connect(transport::hid_hs);
    EXPECT_TRUE(log_.has("device_winhid_hs - OPEN  " + token_->path() + " , handle = "));
    token_->script().always("01", "9000");
    const struct {
        request kind;
        fault how;
        const char* message;
    } cases[] = {
        {request::flush, fault::refuse, "HidD_FlushQueue Failed Last Err = 1f"},
        {request::write, fault::refuse, "WriteFile Failed Last Err = 1f"},
        {request::write, fault::stall, "WriteFile Timeout ,_timeOut = 5000"},
        {request::read, fault::error, "ReadFile Failed Last Err = 1f"},
        {request::read, fault::stall, "ReadFile Timeout, timeout = 5000"},
    };
    for (const auto& [kind, how, message] : cases) {
        const log_mark attempt;
        token_->fail(kind, how);
        transmit("01"_hex);
        EXPECT_EQ(attempt.messages(), std::vector<std::string>{message});
    }

    token_->unplug();
    device_->open();
    EXPECT_TRUE(log_.has(" , handle = ffffffff, last err = 2"));
}

} // namespace
} // namespace test
