#include "tests/sim/token/commands.h"

namespace sim::chip {
namespace {

constexpr std::size_t name_size = 32;
constexpr std::size_t pin_size = 16;
constexpr std::size_t flags_size = 4;
constexpr u32 most_retries = 255; // the PIN information has one byte for them

struct application_record {
    std::string name;
    std::array<account, 2> accounts;
    u32 create_file_rights;
};

account read_account(reader& in)
{
    const account holder{in.padded_text(pin_size), {in.be32()}};
    require(holder.pin_tries.limit > 0 && holder.pin_tries.limit <= most_retries, sw::bad_parameter);
    return holder;
}

application_record read_record(reader& in)
{
    const application_record record{in.padded_text(name_size), {read_account(in), read_account(in)}, read_rights(in)};
    require(in.be32() == 0 && !record.name.empty(), sw::bad_parameter);
    return record;
}

reply create_application(state& token, request& in)
{
    token.require_device_authentication();
    const application_record record = read_record(in);
    const bytes flags = in.left() == 0 ? bytes(flags_size) : in.take(flags_size);
    require(!has_name(token.applications, record.name), sw::application_exists);

    application& app = token.add_application(record.name, "", "");
    app.accounts = record.accounts;
    app.create_file_rights = record.create_file_rights;
    app.flags = flags;
    return {};
}

reply update_application(state& token, request& in)
{
    token.require_device_authentication();
    application& app = read_application(token, in);
    const application_record record = read_record(in);
    require(record.name == app.name, sw::bad_parameter);
    app.accounts = record.accounts;
    app.create_file_rights = record.create_file_rights;
    return {};
}

reply list_applications(state& token, request&)
{
    return list_names(token, token.applications);
}

reply delete_application(state& token, request& in)
{
    token.require_device_authentication();
    const application& app = token.application_named(in.name());
    const u16 id = app.id;
    erase_name(token.applications, app.name);
    std::erase_if(token.ram.session_keys, [&](const auto& key) { return key.second.application_id == id; });
    return {};
}

reply open_application(state& token, request& in)
{
    const application& app = token.application_named(in.name());
    return join(be32(app.create_file_rights), app.flags, be16(app.id));
}

reply close_application(state& token, request& in)
{
    read_application(token, in);
    return {};
}

reply get_extended_info(state& token, request& in)
{
    const application& app = read_application(token, in);
    return join(app.flags, le32(app.security_state()));
}

constexpr command rows[] = {
    {0x80, 0x20, 0, 0, form::data, create_application}, {0x80, 0x22, 0, 0, form::le, list_applications},
    {0x80, 0x24, 0, 0, form::data, delete_application}, {0x80, 0x26, 0, 0, form::data_le, open_application, 10},
    {0x80, 0x28, 0, 0, form::data, close_application},  {0xC0, 0x60, 0, 0, form::data_le, get_extended_info},
    {0xC0, 0x62, 0, 0, form::data, update_application},
};

} // namespace

const command_table application_commands = rows;

application& read_application(state& token, reader& in)
{
    return token.application_by_id(in.be16());
}

u32 read_rights(reader& in)
{
    const u32 value = in.le32();
    require(value == rights::anyone || (value & ~(rights::admin | rights::user)) == 0, sw::bad_parameter);
    return value;
}

// A part may end in the middle of a name.
reply next_list_part(state& token, bytes list)
{
    if (token.options.terminate_lists) list.push_back(0);
    std::size_t& position = token.ram.list_position;
    const bytes part = slice(list, position, token.options.list_part_size);
    position += part.size();
    if (position < list.size()) return {part, sw::more_data};
    position = 0;
    return part;
}

} // namespace sim::chip
