#pragma once

#include "tests/sim/hex.h"

namespace hostile {

using sim::byte_view;
using sim::bytes;

// A departure from the usual value of an argument, or from what the token says.
struct edit {
    enum class action {
        clear,     // NULL, 0, or nothing at all
        pick,      // the sample or the handle with this number
        resize,    // to this number of bytes
        overwrite, // with the data, at this number as an offset
        replace,   // with the data; a number becomes this one
    };

    action what = action::clear;
    std::uint32_t number = 0;
    bytes data = {};

    void apply(bytes& value) const;
};

} // namespace hostile
