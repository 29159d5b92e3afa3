#include "tests/sim/violation.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace sim {
namespace {

std::atomic<violation_handler> g_handler;

} // namespace

void violation(const std::string& what)
{
    if (const auto handler = g_handler.load()) return handler(what);
    std::fprintf(stderr, "simulated bus: %s\n", what.c_str());
    std::abort();
}

violation_handler on_violation(violation_handler handler)
{
    return g_handler.exchange(handler);
}

} // namespace sim
