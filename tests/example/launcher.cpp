// Plugs a simulated token in and runs the example against it.

#include "tests/example/tour.h"
#include "tests/sim/bus.h"
#include "tests/sim/machine.h"
#include "tests/sim/token/smart_token.h"

int main()
{
    sim::attach();
    const auto token = std::make_shared<sim::smart_token>();
    sim::plug(sim::transport::hid, token);
    return test::run_tour(token->state().device_key);
}
