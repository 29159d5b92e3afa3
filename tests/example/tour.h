#pragma once

#include "tests/sim/hex.h"

#include <array>

extern "C" int tour_main(int argc, char** argv);

namespace test {

// Runs the example, with the device-authentication key as its argument unless that is empty.
inline int run_tour(sim::byte_view key)
{
    std::string program = "tour";
    std::string digits = sim::to_hex(key);
    std::erase(digits, ' ');
    std::array<char*, 2> arguments{program.data(), digits.data()};
    return tour_main(key.empty() ? 1 : 2, arguments.data());
}

} // namespace test
