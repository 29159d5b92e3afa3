#pragma once

#include "tests/sim/hex.h"

#include <deque>
#include <functional>
#include <memory>

namespace sim {

// Answers what a test has told it to. Commands are patterns and answers are bytes, both as in hex.h.
// Whatever the script does not take goes to the token behind it; without one, it is a violation.
class scripted_token : public token {
public:
    using rewrite = std::function<void(bytes& answer)>;

    explicit scripted_token(std::shared_ptr<token> behind = nullptr) : behind_(std::move(behind)) {}

    // Each expectation takes one command, in the order given. The token behind does not see that command.
    scripted_token& expect(std::string_view command, std::string_view answer);
    scripted_token& expect(std::string_view command, bytes answer);
    scripted_token& expect_block(std::string_view block, std::string_view data, std::string_view answer = "");

    // An expectation that lets the token behind answer, and then changes what it said.
    scripted_token& alter(std::string_view command, rewrite change);

    // Answers any number of commands that the next expectation does not take. The latest rule wins.
    scripted_token& always(std::string_view command, std::string_view answer);

    // Reports each expectation that is still open as a violation, and forgets the script.
    void verify();

    bytes answer(const bytes& command) override;
    bytes answer_block(const bytes& block, const bytes& data) override;
    std::optional<std::uint32_t> high_speed_size() override;
    void set_high_speed_mode(bool on) override;
    std::optional<bytes> high_speed_transfer(std::uint32_t algorithm, bool encrypt, const bytes& data) override;
    void power_off() override;

private:
    struct step {
        std::string command;
        std::optional<std::string> block_data; // only a vendor block has it
        std::function<bytes(const bytes& command)> respond;
    };

    scripted_token& add(step next);
    bytes take_step(const bytes& command);
    void report_unexpected(const std::string& what) const;

    std::shared_ptr<token> behind_;
    std::deque<step> steps_;
    std::deque<std::pair<std::string, bytes>> rules_;
};

} // namespace sim
