#include "tests/sim/token/commands.h"

namespace sim::chip {
namespace {

constexpr std::size_t name_size = 32;
constexpr u32 largest_file = 0xFFFF;

struct file_position {
    file& target;
    u16 offset;
};

file& read_file_name(application& app, reader& in)
{
    return app.file_named(in.name(in.be16()));
}

file_position read_destination(state& token, request& in)
{
    application& app = read_application(token, in);
    const u16 offset = in.be16();
    file& target = read_file_name(app, in);
    app.require_rights(target.write_rights);
    return {target, offset};
}

// A file is stored in clear and travels enciphered: the host writes ciphertext and reads ciphertext. The
// key's mode runs from a zero IV, without padding, over the pieces up to the one marked as the last.
bytes run_transfer(session_key& key, direction way, std::size_t offset, const bytes& piece, bool last)
{
    if (!key.transfer || key.transfer->next_offset != offset || key.transfer->stream.way() != way)
        key.transfer = file_transfer{{key.algorithm, key.value, way}, offset};
    const bytes result = key.transfer->stream.run(piece);
    key.transfer->next_offset += piece.size();
    if (last) key.transfer.reset();
    return result;
}

reply create_file(state& token, request& in)
{
    application& app = token.application_by_id(in.p1_p2());
    app.require_rights(app.create_file_rights);
    const std::string name = in.padded_text(name_size);
    const u32 size = in.be32();
    require(!name.empty() && size <= largest_file, sw::bad_parameter);
    require(!has_name(app.files, name), sw::file_exists);
    require(size <= token.free_space(), sw::no_room);
    app.files.push_back({name, bytes(size), read_rights(in), read_rights(in)});
    return {};
}

reply delete_file(state& token, request& in)
{
    application& app = token.application_by_id(in.p1_p2());
    app.require_rights(app.create_file_rights);
    erase_name(app.files, app.file_named(in.name()).name);
    return {};
}

reply list_files(state& token, request& in)
{
    return list_names(token, token.application_by_id(in.p1_p2()).files);
}

reply get_file_info(state& token, request& in)
{
    const file& found = token.application_by_id(in.p1_p2()).file_named(in.name());
    return join(be32(found.content.size()), le32(found.read_rights), le32(found.write_rights));
}

reply set_file_info(state& token, request& in)
{
    token.application_by_id(in.p1_p2());
    in.be32();
    return {};
}

reply set_cursor(state& token, request& in)
{
    token.ram.file_cursor = in.p1_p2();
    return {};
}

reply read_file(state& token, request& in)
{
    return read_file_piece(token, in).data;
}

reply write_file(state& token, request& in)
{
    const auto [target, offset] = read_destination(token, in);
    overwrite(target.content, offset, in.take(in.be16()));
    return {};
}

reply read_file_enciphered(state& token, request& in)
{
    const auto [offset, data] = read_file_piece(token, in);
    return run_transfer(read_session_key(token, in), direction::encrypt, offset, data, in.p1);
}

reply write_file_enciphered(state& token, request& in)
{
    const auto [target, offset] = read_destination(token, in);
    const u16 size = in.be16();
    session_key& key = read_session_key(token, in);
    overwrite(target.content, offset, run_transfer(key, direction::decrypt, offset, in.take(size), in.p1));
    return {};
}

constexpr command rows[] = {
    {0x80, 0x30, any, any, form::data, create_file},
    {0x80, 0x32, any, any, form::data, delete_file},
    {0x80, 0x34, any, any, form::le, list_files},
    {0x80, 0x36, any, any, form::data_le, get_file_info, 12},
    {0x80, 0x38, 0, 0, form::data_le, read_file, any},
    {0x80, 0x3A, 0, 0, form::data, write_file},
    {0xC0, 0x50, any, any, form::data, set_file_info},
    {0xC0, 0x52, any, any, form::bare, set_cursor},
    {0xC0, 0x54, flag, 0, form::data_le, read_file_enciphered, any},
    {0xC0, 0x56, flag, 0, form::data, write_file_enciphered},
};

} // namespace

const command_table file_commands = rows;

file_piece read_file_piece(state& token, request& in)
{
    application& app = read_application(token, in);
    const u16 offset = in.be16();
    require(in.be16() == in.le && in.le <= token.data_limit(), sw::wrong_length);
    const file& source = read_file_name(app, in);
    app.require_rights(source.read_rights);
    return {offset, slice(source.content, offset, in.le)};
}

} // namespace sim::chip
