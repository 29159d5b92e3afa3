/*
 * Answers commands from a script of steps and rules. A plain command is offered to the first open
 * step, then to the rules and then to the token behind, and what nobody takes is reported as a
 * violation. A step is used once, whereas a rule stays until verify. The methods that build or
 * check the script take the bus lock, while those that answer do not take it themselves.
 */
#include "tests/sim/scripted_token.h"

#include "tests/sim/guarded.h"
#include "tests/sim/violation.h"

#include <utility>

namespace sim {
namespace {

// The closure owns the answer, since a step outlives the arguments it was made from.
auto fixed(bytes answer)
{
    return [answer = std::move(answer)](const bytes& /*command*/) { return answer; };
}

} // namespace

scripted_token& scripted_token::expect(std::string_view command, std::string_view answer)
{
    return expect(command, hex(answer));
}

scripted_token& scripted_token::expect(std::string_view command, bytes answer)
{
    return add({std::string(command), std::nullopt, fixed(std::move(answer))});
}

scripted_token& scripted_token::expect_block(std::string_view block, std::string_view data, std::string_view answer)
{
    return add({std::string(block), std::string(data), fixed(hex(answer))});
}

scripted_token& scripted_token::alter(std::string_view command, rewrite change)
{
    // The step captures this, so the script must stay at its address while the step is open.
    // Without a token behind, the change starts from empty bytes.
    const auto respond = [this, change = std::move(change)](const bytes& received) {
        bytes result = behind_ ? behind_->answer(received) : bytes();
        change(result);
        return result;
    };
    return add({std::string(command), std::nullopt, respond});
}

scripted_token& scripted_token::always(std::string_view command, std::string_view answer)
{
    const bus_lock lock;
    // Goes to the front because answer takes the first rule that matches.
    rules_.emplace_front(command, hex(answer));
    return *this;
}

void scripted_token::verify()
{
    const bus_lock lock;
    // The exchange empties the script before anything is reported, so a second verify does not
    // repeat these steps.
    for (const step& open : std::exchange(steps_, {}))
        violation("the token never got " + open.command);
    rules_.clear();
}

bytes scripted_token::answer(const bytes& command)
{
    // A step that expects block data never takes a plain command. It stays in front, and the steps
    // after it wait until its block has come.
    if (!steps_.empty() && !steps_.front().block_data && matches(command, steps_.front().command))
        return take_step(command);
    for (const auto& [pattern, result] : rules_)
        if (matches(command, pattern)) return result;
    if (behind_) return behind_->answer(command);

    report_unexpected(to_hex(command));
    // 6D00 is the ISO 7816 status for an instruction that is not supported.
    return hex("6D00");
}

bytes scripted_token::answer_block(const bytes& block, const bytes& data)
{
    if (!steps_.empty()) {
        const step& next = steps_.front();
        // Block and data must both match, or the step stays open. The rules are not asked, as they
        // hold for plain commands only.
        if (next.block_data && matches(block, next.command) && matches(data, *next.block_data)) return take_step(block);
    }
    if (behind_) return behind_->answer_block(block, data);

    report_unexpected("block " + to_hex(block) + " with data " + to_hex(data));
    return {};
}

// The script has no steps for the bulk channel, so this and the next two methods go straight to
// the token behind.
std::optional<std::uint32_t> scripted_token::high_speed_size()
{
    return behind_ ? behind_->high_speed_size() : std::nullopt;
}

void scripted_token::set_high_speed_mode(bool on)
{
    if (behind_) behind_->set_high_speed_mode(on);
}

std::optional<bytes> scripted_token::high_speed_transfer(std::uint32_t algorithm, bool encrypt, const bytes& data)
{
    return behind_ ? behind_->high_speed_transfer(algorithm, encrypt, data) : std::nullopt;
}

void scripted_token::power_off()
{
    if (behind_) behind_->power_off();
}

scripted_token& scripted_token::add(step next)
{
    const bus_lock lock;
    steps_.push_back(std::move(next));
    return *this;
}

bytes scripted_token::take_step(const bytes& command)
{
    // The step leaves the queue before it responds. The local copy keeps its closure alive during
    // the call, and the next step is already in front.
    const step taken = std::move(steps_.front());
    steps_.pop_front();
    return taken.respond(command);
}

void scripted_token::report_unexpected(const std::string& what) const
{
    // Names the step in front even if a later one would match. With 01 and 02 open, a 02 is
    // reported as unexpected where 01 was due.
    violation("the token got " + what + "\n  and expected " + (steps_.empty() ? "nothing" : steps_.front().command));
}

} // namespace sim
