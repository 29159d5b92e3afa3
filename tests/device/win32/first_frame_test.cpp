#include "tests/device/device_test.h"
#include "tests/support/win32/child_process.h"

namespace test {
namespace {

// The two chunked transports share a counter; the one with whole frames has its own.
int check_first_sequence_numbers()
{
    bytes numbers;
    for (const transport kind : {transport::hid, transport::hid_hs, transport::hid_ctrl_io, transport::hid}) {
        sim::device& token = sim::plug(kind);
        token.script().expect("01", "9000");
        zrskf::device_base& device = zrskf::device_manager::instance().create_device_by_path(token.path());
        device.open();
        device.send("01"_hex);
        numbers.push_back(token.traffic().back().sent.at(kind == transport::hid ? 20 : 21));
    }
    return sim::matches(numbers, "01 01 02 02") ? 0 : 1;
}

const child_program fresh("fresh", check_first_sequence_numbers);

TEST(a_new_process, starts_both_sequence_counters_at_1)
{
    EXPECT_EQ(child_process(fresh).wait(), 0);
}

} // namespace
} // namespace test
