#include "foundation/logger.h"

#include "foundation/os/system.h"
#include "tests/support/test.h"

#include <future>
#include <set>
#include <sstream>

namespace test {
namespace {

using namespace zrskf;
using logger = bus_test;
using messages = std::vector<std::string>;

constexpr const char* first_row = "0x00 0x01 0x02 0x03 0x04 0x05 0x06 0x07 0x08 0x09 0x0a 0x0b 0x0c 0x0d 0x0e 0x0f ";

std::string stamp_of(const os_time& time)
{
    std::string stamp;
    for (const int part : {time.year - 2000, time.month, time.day, time.hour, time.minute, time.second})
        stamp += std::to_string(100 + part).substr(1);
    return stamp.insert(6, " ");
}

TEST_F(logger, a_record_opens_with_a_line_end_the_time_the_ids_and_the_program)
{
    const std::string earliest = stamp_of(os_local_time());
    zr_logger::log("one\ntwo");
    const std::string latest = stamp_of(os_local_time());

#ifdef _WIN32
    const char* program = "foundation_test.exe";
#else
    const char* program = "host.exe";
#endif
    const std::string stamp = log_.text().substr(3, 13);
    std::ostringstream expected;
    expected << "\r\n[" << stamp << "][PID:" << std::hex << os_process_id() << ", TID: " << os_thread_id() << "]:  ["
             << program << "]one\r\ntwo";
    EXPECT_EQ(log_.text(), expected.str());
    EXPECT_LE(earliest, stamp);
    EXPECT_LE(stamp, latest);
}

TEST_F(logger, formats_values_like_printf_and_never_reads_one_as_a_format)
{
    const char* absent = nullptr;
    zr_logger::log("%d %d %ld %u", INT32_MIN, 0xFFFFFFFFU, 7, 0xFFFFFFFFU);
    zr_logger::log("%x %08x %02x.", 0xABCU, 0x0A000001, 0x123);
    zr_logger::log("%s, %s, %d", "100%s%n%d", absent, 5);
    zr_logger::log("[%s]", std::string_view("name\0rest", 9));
    zr_logger::log("%p %p", reinterpret_cast<const void*>(std::uintptr_t{0xABCDEF}), static_cast<const void*>(nullptr));
    EXPECT_EQ(log_.messages(), (messages{"-2147483648 -1 7 4294967295", "abc 0a000001 123.", "100%s%n%d, (null), 5",
                                         "[name]", "00ABCDEF 00000000"}));
}

TEST_F(logger, cuts_a_message_at_2047_characters)
{
    const std::string longest(2047, 'x');
    zr_logger::log("%s", longest);
    zr_logger::log("%s and %08x more", longest, 1);
    EXPECT_EQ(log_.messages(), (messages{longest, longest}));
}

TEST_F(logger, dumps_rows_of_16_bytes_and_a_last_record_with_the_rest)
{
    const std::pair<size_t, messages> cases[] = {
        {0, {"[x]send"}},
        {1, {"[x]send", "0x00 \n"}},
        {16, {"[x]send", first_row, "\n"}},
        {20, {"[x]send", first_row, "0x10 0x11 0x12 0x13 \n"}},
    };
    for (const auto& [size, expected] : cases) {
        const log_mark dump;
        zr_logger::log_hex(counting_bytes(size), "[%s]send", "x");
        EXPECT_EQ(dump.messages(), expected);
    }
    EXPECT_TRUE(log_.reveals("0E 0F 10 11"_hex));
    EXPECT_FALSE(log_.reveals("0E 10"_hex));
}

TEST_F(logger, leaves_the_last_error_alone_even_when_the_file_cannot_be_opened)
{
    for (const bool can_open : {true, false}) {
        sim::set_logging(can_open);
        os_set_last_error(1234);
        zr_logger::log("%d", can_open);
        EXPECT_EQ(os_last_error(), 1234U);
    }
    EXPECT_EQ(log_.messages(), messages{"1"});
}

TEST_F(logger, threads_lose_no_record_and_split_no_dump)
{
    constexpr size_t threads = 4;
    constexpr size_t dumps = 50;

    std::vector<std::future<void>> writers;
    for (size_t thread = 0; thread < threads; ++thread)
        writers.push_back(std::async(std::launch::async, [thread] {
            for (size_t dump = 0; dump < dumps; ++dump)
                zr_logger::log_hex(counting_bytes(16), "%d/%d", thread, dump);
        }));
    writers.clear();

    const messages written = log_.messages();
    ASSERT_EQ(written.size(), threads * dumps * 3);
    std::set<std::string> headers;
    for (size_t index = 0; index < written.size(); index += 3) {
        headers.insert(written[index]);
        ASSERT_EQ(written[index + 1] + written[index + 2], first_row + std::string("\n"));
    }
    EXPECT_EQ(headers.size(), threads * dumps);
}

} // namespace
} // namespace test
