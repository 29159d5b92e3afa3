// What the library costs beside the system calls that it has to make, and how that grows with the data.
// Times count only as ratios within one run: the machine may be busy, or its processor emulated.

#include "tests/bench/bench.h"
#include "tests/sim/machine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace bench {

void check(bool holds, const char* what)
{
    if (!holds) throw std::runtime_error(what);
}

double seconds_for(const std::function<void()>& call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    return values[values.size() / 2];
}

void report(const std::string& measure, double value, double limit, int decimals)
{
    std::printf("  %-32s %8.*f   at most %8.*f   %s\n", measure.c_str(), decimals, value, decimals, limit,
                value <= limit ? "met" : "MISSED");
    std::fflush(stdout);
}

} // namespace bench

int main()
try {
    sim::attach();
    bench::measure_calls();
    bench::measure_ciphers();
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "failed: %s\n", error.what());
    return 1;
}
