#include "tests/hostile/fuzz_plan.h"

#include "tests/sim/fields.h"

namespace hostile {
namespace {

constexpr size_t max_calls = 32;
constexpr unsigned max_twists = 7;
constexpr unsigned top_bit = 0x80;

class plan_reader {
public:
    explicit plan_reader(byte_view input) : rest_(input) {}

    bool at_end() const { return rest_.empty(); }

    bytes take(size_t size)
    {
        const byte_view taken = rest_.first(std::min(size, rest_.size()));
        rest_ = rest_.subspan(taken.size());
        return {taken.begin(), taken.end()};
    }

    std::uint32_t number(size_t size = 1) { return sim::fields::little_endian(take(size), 0, size); }

private:
    byte_view rest_;
};

sim::token_options read_options(std::uint32_t bits)
{
    // Each choice takes its share of the bits.
    const auto one_of = [&]<class Value>(std::initializer_list<Value> values) {
        const size_t index = bits % values.size();
        bits /= static_cast<std::uint32_t>(values.size());
        return values.begin()[index];
    };

    sim::token_options options;
    options.high_speed_size = one_of.operator()<std::optional<std::uint32_t>>({{}, 1024, 0, 0x20000});
    options.max_data_length = one_of.operator()<std::uint16_t>({1056, 64, 300, 0xFFFF});
    options.firmware_major = one_of.operator()<std::uint8_t>({2, 1});
    options.oem_id = one_of({"", "", "rx4200", "foreign"});
    options.session_key_room = one_of({8U, 1U});
    options.list_part_size = one_of({1024U, 4U});
    options.short_mac = one_of({false, true});
    options.polls_until_confirmation = one_of({0U, 9U});
    return options;
}

twist read_twist(plan_reader& in)
{
    // Arguments and answers are where most can go wrong.
    using enum twist::target;
    constexpr std::array targets{argument, answer_data, status_word, raw, request, plug, argument, answer_data};
    constexpr unsigned actions = 5;

    const unsigned head = in.number();
    return {targets[head % targets.size()],
            in.number(),
            (head & top_bit) != 0,
            {static_cast<edit::action>(in.number() % actions), in.number(4), in.take(in.number())}};
}

planned_call read_call(plan_reader& in)
{
    const export_row& row = all_exports()[in.number() % all_exports().size()];
    const unsigned head = in.number();

    planned_call call{&row, (head & top_bit) == 0, {}};
    while (call.twists.size() < (head & max_twists) && !in.at_end())
        call.twists.push_back(read_twist(in));
    return call;
}

} // namespace

fuzz_plan::fuzz_plan(byte_view input)
{
    plan_reader in(input);
    transport = sim::all_transports[in.number() % sim::all_transports.size()];
    const std::uint32_t option_bits = in.number(2);
    options = read_options(option_bits);
    has_second_token = option_bits >> 15 != 0;
    while (calls.size() < max_calls && !in.at_end())
        calls.push_back(read_call(in));
}

} // namespace hostile
