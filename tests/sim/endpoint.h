#pragma once

#include "tests/sim/token.h"

#include <deque>
#include <functional>
#include <limits>

namespace sim {

// What the library can ask of a device.
enum class request { open, flush, write, read, feature, scsi_out, scsi_in, media_control, pipe };

enum class fault {
    none,
    refuse,      // the call fails at once
    error,       // the request completes with an error; a read delivers its bytes all the same
    stall,       // the request never completes
    scsi_status, // the request completes, but the device reports a check condition
};

constexpr int forever = std::numeric_limits<int>::max();

// One request as it was on the wire. Reports have their report id in front.
struct transfer {
    request kind;
    bytes sent = {};
    bytes cdb = {};
    size_t capacity = 0; // of a SCSI data-in request
    bytes received = {};
    std::uint32_t timeout_ms = 0; // of the library's wait; 0 when it did not have to wait
};

struct outcome {
    fault trouble = fault::none;
    bytes data = {}; // may be more than the library has room for
};

// Where requests arrive: a device, or the I/O service. It records them and misbehaves on demand.
class endpoint {
public:
    // Sees each input report, feature report, SCSI data-in and pipe reply, and may change it at will.
    // `raw` is empty when the device has nothing to say; an input report that stays empty times out.
    using garbler = std::function<void(request kind, bytes& raw)>;

    virtual ~endpoint() = default;

    // Lets `after` requests of that kind pass and spoils the next `times`. The token gets nothing that a
    // spoilt request sends. Replaces the fault set before for that kind.
    void fail(request kind, fault how = fault::refuse, int after = 0, int times = 1);
    void garble(garbler hook);

    // The next reports, SCSI answers or pipe replies are these, ahead of any that the token has waiting.
    void answer_raw(const std::vector<bytes>& answers);

    // How far each request moves the virtual clock: 1 ms at first.
    void set_latency(std::uint32_t milliseconds);

    std::vector<transfer> traffic() const;
    std::vector<transfer> traffic(request kind) const;
    virtual void clear_records();

    // For the transports. `perform` does the device's part of a request.
    outcome carry(transfer next, const std::function<outcome()>& perform);
    virtual void note_wait(std::uint32_t timeout_ms);

private:
    struct planned_fault {
        request kind;
        fault how;
        int after;
        int times;
    };

    fault take_fault(request kind);
    outcome receive(request kind, const std::function<outcome()>& perform);

    std::vector<planned_fault> faults_;
    garbler garbler_;
    std::deque<bytes> raw_answers_;
    std::uint32_t latency_ms_ = 1;
    std::vector<transfer> traffic_;
};

} // namespace sim
