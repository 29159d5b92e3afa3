#include "tests/sim/token/commands.h"

#include <utility>

namespace sim::chip {
namespace {

constexpr u8 first_minor_version_with_z = 82;

reply feed(state& token, const bytes& piece)
{
    require(token.ram.digest.has_value(), sw::wrong_state);
    append(token.ram.digest->message, piece);
    return {};
}

reply start(state& token, request& in)
{
    token.ram.digest = digest_operation{hash_of_code(in.p2)};
    return {};
}

reply start_for_signer(state& token, request& in)
{
    const token_options& options = token.options;
    require(options.firmware_major != 1 || options.firmware_minor >= first_minor_version_with_z, sw::not_supported);
    const sm2_public_key signer = read_sm2_public_key(in);
    token.ram.digest = digest_operation{hash_kind::sm3, signer.z_value(in.take(in.be32()))};
    return {};
}

reply update(state& token, request& in)
{
    return feed(token, in.rest());
}

reply update_from_file(state& token, request& in)
{
    const bytes piece = read_file_piece(token, in).data;
    require(piece.size() == in.le, sw::out_of_range);
    return feed(token, piece);
}

reply finish(state& token, request& in)
{
    feed(token, in.rest());
    const auto [kind, message] = *std::exchange(token.ram.digest, std::nullopt);
    return hash(kind, message);
}

constexpr command rows[] = {
    {0x80, 0xB4, flag, any, form::bare, start}, {0x80, 0xB4, flag, 1, form::data, start_for_signer},
    {0x80, 0xB6, 0, 0, form::data_le, finish}, // in one command, after Z where there is one
    {0x80, 0xB8, flag, 0, form::data, update},  {0x80, 0xBA, 0, 0, form::le, finish},
    {0x80, 0xBA, 0, 0, form::data_le, finish},  {0xC0, 0x90, 0, 0, form::data_le, update_from_file, any},
};

} // namespace

const command_table digest_commands = rows;

} // namespace sim::chip
