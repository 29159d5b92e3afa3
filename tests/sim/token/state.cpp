#include "tests/sim/token/state.h"

#include <algorithm>

namespace sim::chip {
namespace {

constexpr std::size_t oem_id_offset = 128;
constexpr std::size_t oem_id_size = 128;
constexpr u16 least_stated_length = 64;
constexpr u32 most_tries_shown = 15;

template <typename Items, typename Key, typename Field>
auto& find_or_refuse(Items& items, const Key& key, Field field, u16 status)
{
    const auto found = std::ranges::find(items, key, field);
    require(found != items.end(), status);
    return *found;
}

} // namespace

void retry_counter::count(bool success)
{
    require(left > 0, sw::blocked);
    left = success ? limit : left - 1;
    require(success, static_cast<u16>(sw::tries_left | std::min(left, most_tries_shown)));
}

u32 application::security_state() const
{
    return (accounts[admin_pin].logged_in ? rights::admin : 0) | (accounts[user_pin].logged_in ? rights::user : 0);
}

void application::require_rights(u32 needed) const
{
    require(needed == rights::anyone || (needed & security_state()), sw::not_permitted);
}

void application::log_out()
{
    for (account& holder : accounts)
        holder.logged_in = false;
}

container& application::container_by_id(u16 container_id)
{
    return find_or_refuse(containers, container_id, &container::id, sw::unknown_container_id);
}

container& application::container_named(std::string_view container_name)
{
    return find_or_refuse(containers, container_name, &container::name, sw::unknown_container_name);
}

file& application::file_named(std::string_view file_name)
{
    return find_or_refuse(files, file_name, &file::name, sw::unknown_file);
}

state::state(token_options chosen)
    : options(std::move(chosen)), label(options.label), serial_number(options.serial_number),
      total_space(options.capacity), oem_area(options.oem_area_size, 0xFF), device_key(to_bytes(options.device_key))
{
    if (!options.oem_id.empty()) overwrite(oem_area, oem_id_offset, zero_filled(to_bytes(options.oem_id), oem_id_size));
    erase_applications();
}

void state::erase_applications()
{
    applications.clear();
    for (account& holder : add_application(std::string(hidden_name), "", "").accounts)
        holder.pin_tries = {0}; // nobody logs in to it
}

application& state::add_application(const std::string& name, const std::string& admin, const std::string& user)
{
    applications.push_back({next_application_id_++, name, {account{admin, {}}, account{user, {}}}});
    add_container(applications.back(), std::string(hidden_name));
    return applications.back();
}

container& state::add_container(application& owner, const std::string& name)
{
    return owner.containers.emplace_back(container{next_container_id_++, name});
}

application& state::application_by_id(u16 id)
{
    return find_or_refuse(applications, id, &application::id, sw::unknown_application_id);
}

application& state::application_named(std::string_view name)
{
    return find_or_refuse(applications, name, &application::name, sw::not_found);
}

void state::require_device_authentication() const
{
    require(ram.device_authenticated, sw::not_permitted);
}

std::size_t state::data_limit() const
{
    return options.max_data_length < least_stated_length ? token_options::default_max_data_length
                                                         : options.max_data_length;
}

std::size_t state::free_space() const
{
    std::size_t used = 0;
    for (const application& app : applications) {
        for (const file& stored : app.files)
            used += stored.content.size();
        for (const container& holder : app.containers)
            used += holder.certificates[exchange].size() + holder.certificates[signing].size();
    }
    return total_space - std::min<std::size_t>(used, total_space);
}

} // namespace sim::chip
