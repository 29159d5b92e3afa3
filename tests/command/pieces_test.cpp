// Data that takes more than one command.

#include "command/executor.h"
#include "tests/command/executors.h"

namespace test {
namespace {

using pieces = bus_test;

// What a step was called with.
struct call_record {
    size_t size;
    size_t position;
};

bool operator==(const call_record& a, const call_record& b)
{
    return a.size == b.size && a.position == b.position;
}

TEST_F(pieces, are_sent_in_order_until_one_fails)
{
    constexpr size_t none = SIZE_MAX;

    const bytes data(10, 0x5A);
    const struct {
        size_t failing; // the position whose piece the token refuses
        std::vector<call_record> sent;
    } cases[] = {{none, {{4, 0}, {4, 4}, {2, 8}}}, {4, {{4, 0}, {4, 4}}}};
    for (const auto& each : cases) {
        std::vector<call_record> sent;
        const exec_result result = exec_in_pieces(data, 4, [&](byte_view piece, size_t position) -> exec_result {
            EXPECT_EQ(piece.data(), data.data() + position);
            sent.push_back({piece.size(), position});
            if (position == each.failing) return {exec_result::refused, 0x6A82};
            return exec_result::done;
        });
        EXPECT_EQ(sent, each.sent);
        EXPECT_EQ(error_of(result), each.failing == none ? SAR_OK : 0x6A82U);
    }

    bool sent = false;
    const exec_result result = exec_in_pieces({}, 4, [&](byte_view, size_t) -> exec_result {
        sent = true;
        return exec_result::done;
    });
    EXPECT_EQ(result, exec_result::done);
    EXPECT_FALSE(sent);
}

TEST_F(pieces, are_read_into_place_until_the_output_is_full_or_one_comes_short)
{
    const struct {
        size_t output_size;
        size_t short_at; // the position whose piece brings one byte less
        std::vector<call_record> asked;
        size_t received;
    } cases[] = {
        {10, 99, {{4, 0}, {4, 4}, {2, 8}}, 10},
        {8, 99, {{4, 0}, {4, 4}}, 8},
        {10, 4, {{4, 0}, {4, 4}}, 7},
        {10, 8, {{4, 0}, {4, 4}, {2, 8}}, 9},
        {0, 99, {}, 0},
    };
    for (const auto& each : cases) {
        bytes output(each.output_size, 0xEE);
        std::vector<call_record> asked;
        size_t received = 77;
        const exec_result result =
            exec_read_in_pieces(output, 4, received, [&](answer_buffer& piece, size_t position) -> exec_result {
                asked.push_back({piece.room(), position});
                const size_t size = piece.room() - (position == each.short_at ? 1 : 0);
                EXPECT_TRUE(piece.append(bytes(size, static_cast<u8>(position))));
                return exec_result::done;
            });
        EXPECT_EQ(result, exec_result::done);
        EXPECT_EQ(asked, each.asked) << each.output_size << " " << each.short_at;
        EXPECT_EQ(received, each.received);
        for (size_t at = 0; at < each.received; ++at)
            EXPECT_EQ(output[at], round_down(at, 4)) << at;
    }
}

TEST_F(pieces, a_failing_read_keeps_what_came_before_and_reports_no_length)
{
    bytes output(10, 0xEE);
    size_t received = 77;
    const exec_result result =
        exec_read_in_pieces(output, 4, received, [&](answer_buffer& piece, size_t position) -> exec_result {
            if (position != 0) return local_failure(sw::receive_failed);
            EXPECT_TRUE(piece.append(bytes(4, 0x11)));
            return exec_result::done;
        });
    EXPECT_EQ(error_of(result), 0x8004U);
    EXPECT_EQ(received, 77U);
    EXPECT_BYTES(output, "11*4 EE*6");
}

TEST_F(pieces, are_gathered_while_the_token_says_that_more_follows)
{
    // Each step gives its part and the word with which the token answered.
    using part = std::pair<const char*, u32>;
    const struct {
        std::vector<part> parts;
        exec_kind result;
        const char* whole;
    } cases[] = {
        {{{"01 02", sw::ok}}, exec_result::done, "01 02"},
        {{{"01 02", sw::more_data}, {"03", sw::more_data}, {"04 05", sw::ok}}, exec_result::done, "01 02 03 04 05"},
        {{{"", sw::ok}}, exec_result::done, ""},
        {{{"01", sw::more_data}, {"", sw::more_data}}, exec_result::bad_length, "01"},
        {{{"01 02 03", sw::more_data}, {"04 05 06", sw::ok}}, exec_result::bad_length, "01 02 03"},
        {{{"01", sw::more_data}, {"", 0x6A82}}, exec_result::refused, "01"},
    };
    for (const auto& each : cases) {
        answer_buffer whole(5);
        std::vector<bool> firsts;
        const exec_result result = exec_gathered(whole, 3, [&](answer_buffer& out, bool first) -> exec_result {
            const auto& [data, word] = each.parts.at(firsts.size());
            firsts.push_back(first);
            EXPECT_EQ(out.room(), 3U);
            if (word != sw::ok && word != sw::more_data) return {exec_result::refused, word};
            EXPECT_TRUE(out.append(hex(data)));
            return {exec_result::done, word};
        });
        EXPECT_EQ(result, each.result) << each.whole;
        EXPECT_EQ(firsts.size(), each.parts.size());
        EXPECT_TRUE(firsts.front());
        EXPECT_EQ(std::count(firsts.begin(), firsts.end(), true), 1);
        EXPECT_BYTES(whole.view(), each.whole);
    }
}

} // namespace
} // namespace test
