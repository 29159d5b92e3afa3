#pragma once

#include "tests/sim/token/smart_token.h"

#include <functional>

namespace hostile {

using sim::bytes;

// A working token on which every export can succeed: it holds the objects of samples.h, a finger is always
// on its sensor, and it takes the proofs that depend on a challenge on trust.
class furnished_token : public sim::smart_token {
public:
    explicit furnished_token(const sim::token_options& chosen);

    // Sees each answer with its status word, and may change it. A high-speed transfer comes as an empty
    // command, and fails unless its answer still ends with 9000.
    std::function<void(const bytes& command, bytes& answer)> meddle;

    bytes answer(const bytes& command) override;
    std::optional<bytes> high_speed_transfer(std::uint32_t algorithm, bool encrypt, const bytes& data) override;
};

} // namespace hostile
