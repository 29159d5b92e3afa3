#include "tests/sim/endpoint.h"

#include "tests/sim/guarded.h"
#include "tests/sim/machine.h"

namespace sim {
namespace {

bool only_receives(request kind)
{
    return kind == request::read || kind == request::feature || kind == request::scsi_in;
}

} // namespace

void endpoint::fail(request kind, fault how, int after, int times)
{
    const bus_lock lock;
    std::erase_if(faults_, [&](const planned_fault& planned) { return planned.kind == kind; });
    faults_.push_back({kind, how, after, times});
}

void endpoint::garble(garbler hook)
{
    const bus_lock lock;
    garbler_ = std::move(hook);
}

void endpoint::answer_raw(const std::vector<bytes>& answers)
{
    const bus_lock lock;
    raw_answers_.insert(raw_answers_.end(), answers.begin(), answers.end());
}

void endpoint::set_latency(std::uint32_t milliseconds)
{
    const bus_lock lock;
    latency_ms_ = milliseconds;
}

std::vector<transfer> endpoint::traffic() const
{
    const bus_lock lock;
    return traffic_;
}

std::vector<transfer> endpoint::traffic(request kind) const
{
    std::vector<transfer> selected = traffic();
    std::erase_if(selected, [&](const transfer& recorded) { return recorded.kind != kind; });
    return selected;
}

void endpoint::clear_records()
{
    const bus_lock lock;
    traffic_.clear();
}

outcome endpoint::carry(transfer next, const std::function<outcome()>& perform)
{
    const bus_lock lock;
    advance_clock(latency_ms_);

    const fault planned = take_fault(next.kind);
    const bool completes = planned == fault::error || planned == fault::scsi_status;
    outcome result;
    if (only_receives(next.kind) && (planned == fault::none || completes))
        result = receive(next.kind, perform);
    else if (planned == fault::none)
        result = next.kind == request::pipe ? receive(next.kind, perform) : perform();
    if (planned != fault::none) result.trouble = planned;

    if (is_recording()) {
        next.received = result.data;
        traffic_.push_back(std::move(next));
    }
    return result;
}

void endpoint::note_wait(std::uint32_t timeout_ms)
{
    const bus_lock lock;
    if (!traffic_.empty() && is_recording()) traffic_.back().timeout_ms = timeout_ms;
}

fault endpoint::take_fault(request kind)
{
    for (planned_fault& planned : faults_) {
        if (planned.kind != kind || planned.times == 0) continue;
        if (planned.after == 0) {
            --planned.times;
            return planned.how;
        }
        --planned.after;
    }
    return fault::none;
}

outcome endpoint::receive(request kind, const std::function<outcome()>& perform)
{
    outcome result;
    if (raw_answers_.empty()) {
        result = perform();
    } else {
        result.data = std::move(raw_answers_.front());
        raw_answers_.pop_front();
    }
    if (garbler_) garbler_(kind, result.data);
    if (!result.data.empty())
        result.trouble = fault::none;
    else if (kind == request::read)
        result.trouble = fault::stall;
    return result;
}

} // namespace sim
