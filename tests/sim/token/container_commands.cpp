#include "tests/sim/token/commands.h"

namespace sim::chip {
namespace {

constexpr std::size_t longest_name = 64;

enum container_type : u8 { empty_container, rsa_container, sm2_container };

container_type type_of(const key_pair& slot)
{
    if (std::holds_alternative<rsa_key_pair>(slot)) return rsa_container;
    return std::holds_alternative<sm2_key_pair>(slot) ? sm2_container : empty_container;
}

std::size_t bits_of(const key_pair& slot)
{
    if (type_of(slot) == rsa_container) return pair_of<rsa_key_pair>(slot).bits();
    return type_of(slot) == sm2_container ? sm2_bits : 0;
}

container& read_named_container(state& token, request& in)
{
    application& app = read_application(token, in);
    return app.container_named(in.name());
}

reply create_container(state& token, request& in)
{
    application& app = read_application(token, in);
    app.require_rights(rights::user);
    const std::string name = in.name();
    require(!name.empty() && name.size() <= longest_name, sw::wrong_length);
    require(!has_name(app.containers, name), sw::container_exists);
    return be16(token.add_container(app, name).id);
}

reply open_container(state& token, request& in)
{
    return be16(read_named_container(token, in).id);
}

reply close_container(state& token, request& in)
{
    read_container(token, in);
    return {};
}

reply list_containers(state& token, request& in)
{
    return list_names(token, read_application(token, in).containers);
}

reply delete_container(state& token, request& in)
{
    application& app = read_application(token, in);
    app.require_rights(rights::user);
    const container& box = app.container_named(in.name());
    const u16 id = box.id;
    erase_name(app.containers, box.name);
    std::erase_if(token.ram.session_keys, [&](const auto& key) { return key.second.container_id == id; });
    return {};
}

reply get_container_info(state& token, request& in)
{
    const container& box = read_named_container(token, in);
    const bool has_signing_pair = type_of(box.keys[signing]) != empty_container;
    return join(bytes{type_of(box.keys[has_signing_pair ? signing : exchange])}, be32(bits_of(box.keys[signing])),
                be32(bits_of(box.keys[exchange])),
                bytes{!box.certificates[signing].empty(), !box.certificates[exchange].empty()});
}

reply get_container_name(state& token, request& in)
{
    return to_bytes(read_container(token, in).box.name);
}

reply set_extra_info(state& token, request& in)
{
    container& box = read_container(token, in).box;
    box.extra_info[in.p1_p2()] = in.rest();
    return {};
}

reply get_extra_info(state& token, request& in)
{
    const container& box = read_container(token, in).box;
    require(box.extra_info.contains(in.p1_p2()), sw::wrong_p1_p2);
    const bytes& info = box.extra_info.at(in.p1_p2());
    return in.le == 0 ? info : slice(info, 0, in.le);
}

reply import_certificate(state& token, request& in)
{
    container& box = read_container(token, in).box;
    const u8 usage = in.byte();
    const u32 size = in.be32();
    in.end_of_header();
    require(flag.has(usage), sw::bad_parameter);
    require(size == in.left(), sw::wrong_length);
    require(size <= token.free_space() + box.certificates[usage].size(), sw::no_room);
    box.certificates[usage] = in.rest();
    return {};
}

// The cursor stays at the end, so the next export fails unless it sets the cursor back.
reply export_certificate(state& token, request& in)
{
    const bytes& certificate = read_container(token, in).box.certificates[in.p1];
    std::size_t& cursor = token.ram.file_cursor;
    require(!certificate.empty(), sw::no_certificate);
    require(cursor < certificate.size(), sw::out_of_range);

    const bytes header = cursor == 0 ? be32(certificate.size()) : bytes();
    const bytes part = slice(certificate, cursor, token.options.certificate_part_size);
    cursor += part.size();
    return {join(header, part), cursor < certificate.size() ? sw::more_data : sw::ok};
}

reply delete_certificate(state& token, request& in)
{
    bytes& certificate = read_user_container(token, in).box.certificates[in.p1];
    require(!certificate.empty(), sw::no_certificate);
    certificate.clear();
    return {};
}

reply export_public_key(state& token, request& in)
{
    const key_pair& slot = read_container(token, in).box.keys[in.p1];
    if (type_of(slot) == sm2_container) return join(be32(sm2_bits), pair_of<sm2_key_pair>(slot).point);
    const auto& pair = pair_of<rsa_key_pair>(slot);
    return join(be32(pair.bits()), pair.modulus, pair.exponent);
}

reply delete_key_pair(state& token, request& in)
{
    key_pair& slot = read_user_container(token, in).box.keys[in.p1];
    require(type_of(slot) != empty_container, sw::no_key_pair);
    slot = {};
    return {};
}

constexpr command rows[] = {
    {0x80, 0x40, 0, 0, form::data_le, create_container, 2},
    {0x80, 0x42, 0, 0, form::data_le, open_container, 2},
    {0x80, 0x44, 0, 0, form::data, close_container},
    {0x80, 0x46, 0, 0, form::data, list_containers},
    {0x80, 0x48, 0, 0, form::data, delete_container},
    {0x80, 0x4A, 0, 0, form::data_le, get_container_info, 11},
    {0x80, 0x4C, 0, 0, form::chained, import_certificate},
    {0x80, 0x4E, flag, 0, form::data_le, export_certificate},
    {0x80, 0x88, flag, 0, form::data_le, export_public_key},
    {0xC0, 0x22, flag, 0, form::data, delete_key_pair},
    {0xC0, 0x24, flag, 0, form::data, delete_certificate},
    {0xC0, 0x70, any, any, form::data, set_extra_info},
    {0xC0, 0x72, any, any, form::data_le, get_extra_info, any},
    {0xC0, 0x74, 0, 0, form::data_le, get_container_name},
};

} // namespace

const command_table container_commands = rows;

place read_container(state& token, reader& in)
{
    application& app = read_application(token, in);
    return {app, app.container_by_id(in.be16())};
}

place read_user_container(state& token, reader& in)
{
    const place where = read_container(token, in);
    where.app.require_rights(rights::user);
    return where;
}

} // namespace sim::chip
