#pragma once

#include "tests/sim/token.h"
#include "tests/sim/token/state.h"

#include <mutex>

namespace sim {

// A token that keeps state, checks every proof and does its cryptography for real. It refuses a command
// whose case, P1, P2, Le or length is not exactly right. SM1, SSF33 and SM2 key agreement are missing.
//
// Who may do what:
//   device authentication  create, update and delete applications; change the device key; clear all fingers
//   the user               create and delete containers; make, import, use and delete private keys;
//                          delete certificates
//   the administrator      reload the user's PIN; unblock fingers
//   a finger's own account enrol, describe and switch fingers; delete them (so may device authentication)
//   the stated rights      create and delete files (the application's); read and write them (the file's)
// Everything else is open. A login lasts until the security state is cleared, a wrong PIN is tried or the
// power goes: closing an application does not end it.
class smart_token : public token {
public:
    using options = token_options;

    explicit smart_token(options chosen = {});

    bytes answer(const bytes& command) override;
    std::optional<std::uint32_t> high_speed_size() override;
    void set_high_speed_mode(bool on) override;
    std::optional<bytes> high_speed_transfer(std::uint32_t algorithm, bool encrypt, const bytes& data) override;
    void power_off() override;

    // The fingerprint sensor, for any thread. `print` stands for a person's finger; each poll takes one
    // press.
    void press_finger(int print, unsigned times = 1);
    void keep_sensor_busy(unsigned polls);
    bool waits_for_finger() const;

    // To look at or to prepare, options included, while no command runs. A lookup that misses throws.
    chip::state& state() { return state_; }

private:
    struct open_chain {
        bytes data;
        std::size_t first_piece_size;
    };

    bytes execute(const bytes& encoded);

    mutable std::mutex mutex_;
    chip::state state_;
    bytes previous_header_;
    std::optional<open_chain> chain_;
};

} // namespace sim
