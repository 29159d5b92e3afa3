/*
 * Checks the simulation's own tools: the hex notation, the scripted token and the bus's checks of
 * HID reports. The fixture swaps the violation handler for one that counts, so a test can cause
 * violations on purpose and compare their number. Reading the count also clears it, so each check
 * covers only what happened since the last one.
 */
#include "tests/sim/driver.h"
#include "tests/sim/violation.h"
#include "tests/support/test.h"

namespace test {
namespace {

// Every other suite relies on the simulation to complain, so this one makes sure that it does.
class simulation : public bus_test {
protected:
    // The call returns the handler that was set before, which the destructor puts back. The count
    // is static and not cleared here, so each test has to take the violations it causes.
    simulation() : usual_handler_(sim::on_violation([](const std::string& /*what*/) { ++violations_; })) {}
    ~simulation() override { sim::on_violation(usual_handler_); }

    static int take_violations() { return std::exchange(violations_, 0); }

private:
    static inline int violations_ = 0;
    sim::violation_handler usual_handler_;
};

TEST(hex_notation, reads_bytes_and_patterns)
{
    // Digits may be in either case, quotes hold plain characters, and a star repeats the byte
    // before it. 07*3 gives three bytes and 09*0 none, so there are eight in all.
    EXPECT_EQ(hex("0aFF 'a b' 07*3 09*0"), (bytes{0x0A, 0xFF, 'a', ' ', 'b', 7, 7, 7}));
    // A space may not split the two digits of a byte.
    EXPECT_THROW(hex("0 1"), std::invalid_argument);

    // The three dots stand for any number of bytes, including none, which is why they may follow a
    // complete match.
    for (const char* pattern : {"01 02 03", "01 ??*2", "01 ...", "01 02 03 ...", "..."})
        EXPECT_TRUE(sim::matches("010203"_hex, pattern)) << pattern;
    for (const char* pattern : {"01 02", "01 02 04", "01 02 03 ??", "02 ...", "01 02 03 04 ...", ""})
        EXPECT_FALSE(sim::matches("010203"_hex, pattern)) << pattern;
}

TEST_F(simulation, a_script_reports_unexpected_and_unmet_commands)
{
    sim::scripted_token script;
    script.expect("01", "9000").expect("02", "9000");
    // Out of turn, as 01 is still in front. The violation uses up no step, so 01 is answered next
    // and 02 is left for verify to report.
    script.answer("02"_hex);
    EXPECT_EQ(take_violations(), 1);
    EXPECT_BYTES(script.answer("01"_hex), "9000");
    EXPECT_EQ(take_violations(), 0);
    script.verify();
    EXPECT_EQ(take_violations(), 1);
}

TEST_F(simulation, a_script_overrides_single_answers_of_another_token)
{
    const auto behind = std::make_shared<sim::scripted_token>();
    behind->always("...", "AB 9000");
    sim::scripted_token script(behind);
    // The first expectation takes just one 02, so the second 02 below gets the answer from behind.
    // The alteration turns AB 9000 into 9000.
    script.expect("02 ...", "6A82").alter("03", [](bytes& answer) { answer.erase(answer.begin()); });

    EXPECT_BYTES(script.answer("01"_hex), "AB 9000");
    EXPECT_BYTES(script.answer("02"_hex), "6A82");
    EXPECT_BYTES(script.answer("02"_hex), "AB 9000");
    EXPECT_BYTES(script.answer("03"_hex), "9000");
    EXPECT_EQ(take_violations(), 0);
}

TEST_F(simulation, the_bus_refuses_malformed_chunks)
{
    sim::device& device = sim::plug(transport::hid_hs);
    sim::connection link(device.shared_from_this(), false);
    // Each chunk departs in one place from a well-formed report of 65 bytes, the report id
    // included. In the first, 58 is D8 without its top bit. In the third, the length says 5
    // although only the four bytes 12 00 01 AA follow.
    for (const char* chunk : {
             "00 58 FE01 00*14 0400 00 01 12 0001 AA 00*39", // not marked as first
             "00 D8 FE01 00*14 0400 00 00 12 0001 AA 00*39", // no sequence number
             "00 D8 FE01 00*14 0500 00 01 12 0001 AA 00*39", // longer than it is
             "00 D8 FE01 00*14 0400 00 01 12 0100 AA 00*39", // little-endian command length
             "01 D8 FE01 00*14 0400 00 01 12 0001 AA 00*39", // report id
         }) {
        link.write_report(hex(chunk));
        EXPECT_EQ(take_violations(), 1) << chunk;
    }
    // None of the malformed chunks may have reached the device as a command.
    EXPECT_TRUE(device.commands().empty());
}

} // namespace
} // namespace test
