// Plugs a simulated token in and runs the example against it.

#include "example/tour.h"
#include "sim/bus.h"
#include "sim/machine.h"
#include "sim/token/smart_token.h"

int main()
{
    sim::attach();
    const auto token = std::make_shared<sim::smart_token>();
    sim::plug(sim::transport::hid, token);
    return test::run_tour(token->state().device_key);
}
