#pragma once

#include "tests/sim/token/state.h"

#include <algorithm>

namespace sim::chip {

// The cases of ISO/IEC 7816-4. The token takes only their extended forms.
enum class form { bare, le, data, data_le, chained };

// One command as its handler sees it; the pieces of a chain are already joined.
struct request : reader {
    u8 p1 = 0;
    u8 p2 = 0;
    u16 le = 0;
    std::size_t first_piece_size = 0;

    u16 p1_p2() const { return static_cast<u16>(p1 << 8 | p2); }
    void end_of_header() const { require(position() == first_piece_size, sw::wrong_length); }
};

struct reply {
    reply() = default;
    reply(bytes answer, u16 word = sw::ok) : data(std::move(answer)), status(word) {}

    bytes data;
    u16 status = sw::ok;
};

// The values that a row accepts in P1, P2 or Le.
struct range {
    constexpr range(u16 only) : range(only, only) {}
    constexpr range(u16 from, u16 to) : first(from), last(to) {}
    constexpr bool has(u16 value) const { return first <= value && value <= last; }

    u16 first;
    u16 last;
};

constexpr range any{0, 0xFFFF};
constexpr range flag{0, 1};

// A handler reads all its data: whatever it leaves turns its answer into 0x6700.
struct command {
    u8 cla;
    u8 ins;
    range p1;
    range p2;
    form shape;
    reply (*handler)(state&, request&);
    range le = 0;
};

using command_table = std::span<const command>;

extern const command_table application_commands;
extern const command_table cipher_commands;
extern const command_table container_commands;
extern const command_table device_commands;
extern const command_table digest_commands;
extern const command_table file_commands;
extern const command_table finger_commands;
extern const command_table pin_commands;
extern const command_table rsa_commands;
extern const command_table session_key_commands;
extern const command_table sm2_commands;

// What several topics share. The read_ functions take ids or a record from the command's data.

struct place {
    application& app;
    container& box;
};

struct file_piece {
    u16 offset;
    bytes data; // shorter than asked where the file ends
};

application& read_application(state& token, reader& in);
place read_container(state& token, reader& in);
place read_user_container(state& token, reader& in); // refuses unless the user is logged in
u32 read_rights(reader& in);
file_piece read_file_piece(state& token, request& in);

session_key& read_session_key(state& token, reader& in);
bytes run_high_speed(state& token, u32 algorithm, direction way, const bytes& data);

rsa_public_key read_rsa_public_key(reader& in);
sm2_public_key read_sm2_public_key(reader& in);
sm2_ciphertext parse_sm2_cipher_record(const bytes& record);
bytes sm2_cipher_record(const sm2_ciphertext& ciphertext);

void await_confirmation(state& token);
reply cancel_confirmation(state& token, request&);

reply next_list_part(state& token, bytes list);

template <typename Items>
reply list_names(state& token, const Items& items)
{
    bytes list;
    for (const auto& item : items)
        if (item.name != hidden_name) append(list, join(to_bytes(item.name), bytes{0}));
    return next_list_part(token, list);
}

template <typename Items>
bool has_name(const Items& items, std::string_view name)
{
    return std::ranges::any_of(items, [&](const auto& item) { return item.name == name; });
}

template <typename Items>
void erase_name(Items& items, std::string name)
{
    require(name != hidden_name, sw::not_permitted);
    std::erase_if(items, [&](const auto& item) { return item.name == name; });
}

} // namespace sim::chip
