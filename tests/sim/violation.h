#pragma once

#include <string>

namespace sim {

// The library broke a rule of a transport or of the system, or departed from a script.
void violation(const std::string& what);

using violation_handler = void (*)(const std::string& what);

// Returns the handler before. Without one, a violation is printed and aborts the program.
violation_handler on_violation(violation_handler handler);

// Reports a violation unless the rule holds, and says whether it does.
inline bool require(bool holds, const char* rule)
{
    if (!holds) violation(rule);
    return holds;
}

} // namespace sim
