#pragma once

#include "tests/sim/bus.h"

#include <zrskf/skf.h>

#include <functional>
#include <string>

namespace bench {

using sim::bytes;

class instant_token;

// A logged-in connection to a token that does no work for the commands that are measured.
class connection {
public:
    static constexpr size_t max_data_size = 1024;
    static constexpr size_t high_speed_size = 32768;

    // The CD-ROM interface comes with a high-speed channel.
    explicit connection(sim::transport kind);
    connection(const connection&) = delete;
    ~connection();

    // How many commands and high-speed transfers reach the token during the call.
    size_t commands_during(const std::function<void()>& call) const;

    sim::device* device = nullptr;
    DEVHANDLE dev = nullptr;
    HCONTAINER container = nullptr;

private:
    std::shared_ptr<instant_token> token_;
};

// Throws when it does not hold: the cost of a failure is of no interest.
void check(bool holds, const char* what);

double seconds_for(const std::function<void()>& call);
double median(std::vector<double> values);

// One line of the table.
void report(const std::string& measure, double value, double limit, int decimals);

void measure_calls();
void measure_ciphers();

} // namespace bench
