#pragma once

#include "tests/sim/bus.h"
#include "tests/sim/machine.h"

#include <gtest/gtest.h>

namespace test {

using sim::byte_view;
using sim::bytes;
using sim::fault;
using sim::hex;
using sim::request;
using sim::to_hex;
using sim::transport;

inline bytes operator""_hex(const char* text, size_t size)
{
    return hex({text, size});
}

// Compares bytes with other bytes or with a pattern of sim/hex.h, and prints both in hex.
#define EXPECT_BYTES(actual, ...) EXPECT_TRUE(::test::same_bytes(actual, __VA_ARGS__))

testing::AssertionResult same_bytes(byte_view actual, std::string_view pattern);
testing::AssertionResult same_bytes(byte_view actual, byte_view expected);

// 00 01 02 ..., wrapping at 251, so that a piece in the wrong place shows.
bytes counting_bytes(size_t size);

// The content of a file in tests/data.
bytes data_file(const std::string& name);

// Gives another thread or process up to a minute of real time to make the condition true.
bool eventually(const std::function<bool()>& condition);

// Names the cases of INSTANTIATE_TEST_SUITE_P(..., testing::ValuesIn(sim::all_transports), transport_name).
std::string transport_name(const testing::TestParamInfo<transport>& info);

// Reads what the library has logged since this object was made.
class log_mark {
public:
    // As it is in the file.
    std::string text() const { return sim::read_log(start_); }

    // Each record without its time, ids and program name, and with "\n" for the file's line ends.
    std::vector<std::string> messages() const;

    // Whether a message contains the text. A failed assertion prints them all.
    testing::AssertionResult has(std::string_view part) const;

    // Whether the secret is in the log as text, or within the rows of a hex dump.
    bool reveals(byte_view secret) const;

    // Whether a record has just this message and no rows of a hex dump follow it.
    testing::AssertionResult has_bare_header(std::string_view header) const;

private:
    size_t start_ = sim::log_size();
};

// Fails its test on each violation that the bus sees, and leaves bus and machine as it found them.
class bus_test : public testing::Test {
protected:
    ~bus_test() override { sim::reset(); }

    log_mark log_;
};

} // namespace test
