#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

using bytes = std::vector<std::uint8_t>;

// Anything that answers commands. The bus takes the transport's framing off before it asks.
class token {
public:
    virtual ~token() = default;

    // An encoded APDU in; the answer's data followed by SW1 SW2 out.
    virtual bytes answer(const bytes& command) = 0;

    // A vendor command block, as much of it as the transport carries, and the data sent with it.
    virtual bytes answer_block(const bytes& /*block*/, const bytes& /*data*/) { return {}; }

    // The bulk cipher channel of the CD-ROM interface. No value fails the SCSI request.
    virtual std::optional<std::uint32_t> high_speed_size() { return std::nullopt; }
    virtual void set_high_speed_mode(bool /*on*/) {}
    virtual std::optional<bytes> high_speed_transfer(std::uint32_t /*algorithm*/, bool /*encrypt*/,
                                                     const bytes& /*data*/)
    {
        return std::nullopt;
    }

    // The token was unplugged: whatever it keeps in working memory is gone.
    virtual void power_off() {}
};

} // namespace sim
