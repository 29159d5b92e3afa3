#pragma once

// What an input of the fuzzer means. Any bytes make a plan, and missing ones read as 0.
//
//   input   transport, token options (2 bytes), call...
//   call    export, number of twists (and 0x80 to leave the prelude out), twist...
//   twist   target (and 0x80 to persist), index, action, number (4 bytes), size of the data, data

#include "tests/hostile/arguments.h"
#include "tests/sim/bus.h"
#include "tests/sim/token/options.h"

namespace hostile {

// One departure from a call that would succeed.
struct twist {
    enum class target {
        argument,
        answer_data, // of a command, which is then accepted
        status_word, // which becomes the number, while the data may change too
        raw,         // a report, SCSI answer or pipe reply, frame and all
        request,     // the bus fails it
        plug,        // the token is pulled during a command, and may be back at once
    };

    target aim;
    size_t index;    // which argument, or which one of the call's answers or requests
    bool persistent; // for the later ones of that call too
    edit change;

    bool hits(target kind, size_t count) const
    {
        return aim == kind && (count == index || (persistent && count > index));
    }
};

struct planned_call {
    const export_row* row;
    bool with_prelude;
    std::vector<twist> twists;
};

struct fuzz_plan {
    explicit fuzz_plan(byte_view input);

    sim::transport transport;
    sim::token_options options;
    bool has_second_token;
    std::vector<planned_call> calls;
};

} // namespace hostile
