#include "tests/sim/token/commands.h"

namespace sim::chip {
namespace {

using stage = finger_capture::stage;

constexpr u8 finger_room = 32; // the ids are 0 to 31
constexpr u8 all_fingers = 0xFF;
constexpr u8 start_phase = 1;
constexpr u8 enable = 2;
constexpr std::size_t descriptor_size = 16;

enum verify_mode : u8 { log_in_mode, test_mode, query_mode };

account& read_own_account(state& token, request& in)
{
    account& holder = read_application(token, in).accounts[in.p2];
    require(holder.logged_in, sw::not_permitted);
    return holder;
}

finger& finger_of(account& holder, u8 id)
{
    require(holder.fingers.contains(id), sw::not_found);
    return holder.fingers.at(id);
}

bytes description(const finger& enrolled)
{
    return join(enrolled.descriptor, be16(enrolled.container_id), bytes{enrolled.flag});
}

reply start_capture(state& token, stage purpose)
{
    if (token.sensor.busy_polls > 0) {
        --token.sensor.busy_polls;
        throw refusal{sw::sensor_waiting};
    }
    token.ram.capture = {purpose, token.sensor.presses_to_enrol};
    return {};
}

void require_capture(const state& token, stage purpose)
{
    require(token.ram.capture.now != stage::cancelled, sw::capture_cancelled);
    require(token.ram.capture.now == purpose, sw::wrong_state);
}

int take_press(state& token)
{
    require(!token.sensor.presses.empty(), sw::sensor_waiting);
    const int print = token.sensor.presses.front();
    token.sensor.presses.pop_front();
    return print;
}

// Ends the capture with the next press; gives the id of the matching finger among those that count.
template <typename Filter>
std::optional<u8> match_press(state& token, const account& holder, Filter counts)
{
    const int print = take_press(token);
    token.ram.capture = {};
    for (const auto& [id, enrolled] : holder.fingers)
        if (enrolled.print == print && counts(id, enrolled)) return id;
    return std::nullopt;
}

template <typename Filter>
reply log_in(state& token, const request& in, account& holder, Filter counts)
{
    require(holder.fingers_enabled, sw::wrong_state);
    require(holder.finger_tries.left > 0, sw::blocked);
    if (in.p1 == start_phase) return start_capture(token, stage::verifying);

    require_capture(token, stage::verifying);
    const std::optional<u8> id = match_press(token, holder, counts);
    holder.finger_tries.count(id.has_value());
    holder.logged_in = true;
    return bytes{*id};
}

reply create_record(state& token, request& in)
{
    application& app = read_application(token, in);
    app.finger_record = join(be16(in.p1_p2()), in.take(4));
    return {};
}

reply enrol(state& token, request& in)
{
    account& holder = read_own_account(token, in);
    const u8 id = in.byte();
    require(id < finger_room, sw::bad_parameter);
    if (in.p1 == start_phase) return start_capture(token, stage::enrolling);

    require_capture(token, stage::enrolling);
    const int print = take_press(token);
    const unsigned presses_left = --token.ram.capture.presses_left;
    require(presses_left == 0, static_cast<u16>(sw::presses_left | presses_left << 4));
    token.ram.capture = {};
    holder.fingers[id] = {print};
    return bytes{id};
}

// A test and a query need no start, cost no try and log nobody in.
reply verify(state& token, request& in)
{
    const auto every_finger = [](u8, const finger&) { return true; };
    account& holder = read_application(token, in).accounts[in.p2];
    const u8 mode = in.byte();
    if (mode == log_in_mode) return log_in(token, in, holder, every_finger);

    require(mode <= query_mode && in.p1 != start_phase, sw::bad_parameter);
    const std::optional<u8> id = match_press(token, holder, every_finger);
    require(id.has_value(), sw::not_found);
    return join(bytes{*id}, mode == query_mode ? description(finger_of(holder, *id)) : bytes());
}

reply verify_listed(state& token, request& in)
{
    account& holder = read_application(token, in).accounts[in.p2];
    const bool listed = in.left() > 0;
    const bytes ids = listed ? in.take(in.byte()) : bytes();
    require(!listed || !ids.empty(), sw::wrong_length);
    return log_in(token, in, holder, [&](u8 id, const finger&) { return !listed || std::ranges::count(ids, id) > 0; });
}

reply verify_for_container(state& token, request& in)
{
    const place where = read_container(token, in);
    const u8 usage = in.byte();
    return log_in(token, in, where.app.accounts[in.p2], [&](u8, const finger& enrolled) {
        return enrolled.container_id == where.box.id && enrolled.flag == usage;
    });
}

reply delete_finger(state& token, request& in)
{
    account& holder = read_application(token, in).accounts[in.p2];
    require(holder.logged_in || token.ram.device_authenticated, sw::not_permitted);
    const auto chosen = [&](const auto& entry) { return in.p1 == all_fingers || in.p1 == entry.first; };
    require(std::erase_if(holder.fingers, chosen) > 0, sw::not_found);
    return {};
}

// Room, fingers enrolled, most tries, tries left; then 1 or 0 for each id.
reply get_info(state& token, request& in)
{
    const account& holder = read_application(token, in).accounts[in.p2];
    bytes info = {finger_room, static_cast<u8>(holder.fingers.size()), static_cast<u8>(holder.finger_tries.limit),
                  static_cast<u8>(holder.finger_tries.left)};
    for (u8 id = 0; id < finger_room; ++id)
        info.push_back(holder.fingers.contains(id));
    return info;
}

reply get_descriptor(state& token, request& in)
{
    return description(finger_of(read_application(token, in).accounts[in.p1 - 1u], in.p2));
}

reply set_descriptor(state& token, request& in)
{
    account& holder = read_own_account(token, in);
    finger& enrolled = finger_of(holder, in.byte());
    enrolled = {enrolled.print, in.take(descriptor_size), in.be16(), in.byte()};
    return {};
}

reply clear_all(state& token, request&)
{
    token.require_device_authentication();
    for (application& app : token.applications)
        for (account& holder : app.accounts)
            holder.fingers.clear();
    return {};
}

reply unblock(state& token, request& in)
{
    application& app = read_application(token, in);
    app.require_rights(rights::admin);
    retry_counter& tries = app.accounts[in.p2].finger_tries;
    tries.left = tries.limit;
    return {};
}

reply switch_fingers(state& token, request& in)
{
    read_own_account(token, in).fingers_enabled = in.p1 == enable;
    return {};
}

reply cancel(state& token, request&)
{
    token.ram.capture = {stage::cancelled};
    return {};
}

reply set_mode(state& token, request& in)
{
    token.sensor.presses_to_enrol = in.p1;
    return {};
}

constexpr command rows[] = {
    {0xC0, 0xB0, any, any, form::data, create_record},
    {0xC0, 0xB1, flag, flag, form::data_le, enrol},
    {0xC0, 0xB2, flag, flag, form::data_le, verify},
    {0xC0, 0xB3, any, flag, form::data, delete_finger},
    {0xC0, 0xB4, 0, flag, form::data_le, get_info},
    {0xC0, 0xB4, {1, 2}, any, form::data_le, get_descriptor},
    {0xC0, 0xB5, 0, 0, form::bare, clear_all},
    {0xC0, 0xB5, 1, flag, form::data, unblock},
    {0xC0, 0xB5, {2, 3}, flag, form::data, switch_fingers},
    {0xC0, 0xB5, 4, flag, form::data_le, set_descriptor},
    {0xC0, 0xBC, 0, 0, form::bare, cancel},
    {0xC0, 0xBD, {3, 15}, 1, form::bare, set_mode},
    {0xC0, 0xBE, flag, flag, form::data_le, verify_listed},
    {0xC0, 0xBF, flag, flag, form::data_le, verify_for_container},
};

} // namespace

const command_table finger_commands = rows;

} // namespace sim::chip
