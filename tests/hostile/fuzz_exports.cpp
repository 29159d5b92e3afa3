// The fuzzer's target: a host that calls any exports, and a token that says anything.

#include "tests/hostile/fuzz_plan.h"
#include "tests/hostile/host.h"
#include "tests/sim/machine.h"
#include "tests/sim/token/rsa.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace hostile {
namespace {

using target = twist::target;

constexpr std::array all_requests{sim::request::open,    sim::request::flush,         sim::request::write,
                                  sim::request::read,    sim::request::feature,       sim::request::scsi_out,
                                  sim::request::scsi_in, sim::request::media_control, sim::request::pipe};
constexpr std::array all_faults{sim::fault::refuse, sim::fault::error, sim::fault::stall, sim::fault::scsi_status};

// Makes the token and the bus follow the twists of one call, for as long as it lives.
class mischief {
public:
    mischief(host& victim, const std::vector<twist>& twists) : victim_(victim), twists_(twists)
    {
        victim_.token().meddle = [this](const bytes&, bytes& answer) { change_answer(answer); };
        garble([this](sim::request, bytes& raw) { change_raw(raw); });
        sim::on_sleep([this](std::uint32_t milliseconds) { note_sleep(milliseconds); });
        for (const twist& next : twists_)
            if (next.aim == target::request) fail_request(next);
    }

    mischief(const mischief&) = delete;

    ~mischief()
    {
        victim_.token().meddle = nullptr;
        garble(nullptr);
        sim::on_sleep(nullptr);
        for (const sim::request kind : all_requests)
            victim_.device().fail(kind, sim::fault::none);
    }

private:
    void garble(const sim::endpoint::garbler& hook)
    {
        victim_.device().garble(hook);
        sim::io_service().garble(hook);
    }

    void fail_request(const twist& next)
    {
        const sim::request kind = all_requests[next.change.number % all_requests.size()];
        sim::fault fault = all_faults[static_cast<size_t>(next.change.what) % all_faults.size()];

        // Any other request has no SCSI status, and would be lost while it seems to succeed.
        const bool is_scsi = kind == sim::request::scsi_out || kind == sim::request::scsi_in;
        if (fault == sim::fault::scsi_status && !is_scsi) fault = sim::fault::error;
        victim_.device().fail(kind, fault, static_cast<int>(next.index % 64), next.persistent ? sim::forever : 1);
    }

    void change_answer(bytes& answer)
    {
        const size_t data_size = answer.size() - std::min<size_t>(answer.size(), 2);
        bytes status = sim::chip::slice(answer, data_size, 2);
        answer.resize(data_size);

        for (const twist& next : twists_) {
            if (next.hits(target::answer_data, answers_)) {
                next.change.apply(answer);
                status = sim::chip::be16(0x9000);
            }
            if (next.hits(target::status_word, answers_)) {
                if (next.change.what != edit::action::pick) answer = next.change.data;
                status = sim::chip::be16(next.change.number & 0xFFFF);
            }
            if (next.hits(target::plug, answers_)) {
                victim_.device().unplug();
                if (next.change.what != edit::action::clear) victim_.device().replug();
            }
        }
        sim::chip::append(answer, status);
        ++answers_;
    }

    void change_raw(bytes& raw)
    {
        for (const twist& next : twists_)
            if (next.hits(target::raw, raw_answers_)) next.change.apply(raw);
        ++raw_answers_;
    }

    // The library waits for a finger as long as the token asks it to, and for a confirmation as long as the
    // host does. A token that keeps it waiting gives up in the end. Any other loop must end by itself.
    void note_sleep(std::uint32_t milliseconds)
    {
        constexpr std::uint32_t shortest_wait_for_user_ms = 200;
        constexpr int patience = 20;

        if (milliseconds >= shortest_wait_for_user_ms && ++waits_ == patience) twists_.clear();
    }

    host& victim_;
    std::vector<twist> twists_;
    size_t answers_ = 0;
    size_t raw_answers_ = 0;
    int waits_ = 0;
};

argument_edits edits_of(const planned_call& call)
{
    argument_edits edits;
    for (const twist& next : call.twists)
        if (next.aim == target::argument && !call.row->parameters.empty())
            edits.emplace(next.index % call.row->parameters.size(), next.change);
    return edits;
}

// The number of a call, the position of an argument and an offset.
using output_bytes = std::set<std::array<size_t, 3>>;

// Gives the bytes that still hold the filler although their call succeeded.
output_bytes carry_out(const fuzz_plan& plan, std::uint8_t filler)
{
    static const bool is_traced = std::getenv("FUZZ_TRACE") != nullptr;

    // Both runs must see the same token.
    sim::chip::restart_random_bytes();
    sim::chip::rsa_key_pair::restart_stock();
    host program(plan.transport, plan.options, filler);
    if (plan.has_second_token)
        sim::plug(sim::transport::hid, std::make_shared<sim::smart_token>(sim::token_options{.name = "OTHER"}));

    output_bytes untouched;
    for (size_t number = 0; number < plan.calls.size(); ++number) {
        const planned_call& call = plan.calls[number];
        call.with_prelude ? program.prepare(*call.row) : program.open_handles(*call.row);
        if (is_traced) std::fprintf(stderr, "%zu: %s", number, call.row->name.data());

        const mischief meanwhile(program, call.twists);
        const call_result result = program.call(*call.row, edits_of(call));
        if (is_traced) std::fprintf(stderr, " = %08X\n", result.code);
        for (const auto& [position, offset] : result.untouched)
            untouched.insert({number, position, offset});
    }
    return untouched;
}

// A byte may have been written with the value of the filler, but not with that of both.
void check(const fuzz_plan& plan)
{
    const output_bytes suspects = carry_out(plan, 0xA5);
    if (suspects.empty()) return;

    for (const auto& found : carry_out(plan, 0x5A)) {
        if (!suspects.contains(found)) continue;
        const auto [number, position, offset] = found;
        std::fprintf(stderr, "Call %zu, %s, succeeded and left byte %zu of argument %zu unwritten\n", number,
                     plan.calls[number].row->name.data(), offset, position);
        std::abort();
    }
}

} // namespace
} // namespace hostile

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    hostile::check(hostile::fuzz_plan({data, size}));
    return 0;
}
