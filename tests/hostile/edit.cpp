#include "tests/hostile/edit.h"

#include "tests/sim/fields.h"

namespace hostile {

void edit::apply(bytes& value) const
{
    // Mostly within a few frames, but also beyond what 16 bits can count.
    const size_t limit = number >> 24 == 0x80 ? 0x11000 : 0x1000;

    switch (what) {
    case action::clear: value.clear(); break;
    case action::pick: break;
    case action::resize: value.resize((number & 0xFFFFFF) % limit, data.empty() ? 0x41 : data[0]); break;
    case action::overwrite: sim::fields::put(value, number % std::max<size_t>(value.size(), 1), data); break;
    case action::replace: value = data; break;
    }
}

} // namespace hostile
