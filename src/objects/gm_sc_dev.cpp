#include "objects/gm_sc_dev.h"

#include "command/device_commands.h"
#include "foundation/os/sync.h"

namespace zrskf {
namespace {

// Less than this is no limit that a token could work with, and the value is used as a loop step.
constexpr u32 min_stated_command_size = 64;

} // namespace

gm_sc_dev::gm_sc_dev(std::string_view name, device_handle transport)
    : gm_handle(gm_handle_type::device), name_(name), transport_(transport)
{
}

gm_sc_dev::connect_result gm_sc_dev::connect()
{
    const open_result opened = app_connect_device_by_name(name_, transport_);
    if (opened != open_result::done) return {opened, error_of(opened)};

    opened_ = true;
    return {opened, read_limits()};
}

ULONG gm_sc_dev::attach(std::string_view path, void* host_handle)
{
    transport_ = app_add_device(path, host_handle);
    opened_ = true;

    // A token that does not know the command is attached without a name.
    short_dev_info_record info;
    const exec_result result = app_get_short_dev_info(transport_, info);
    if (result != exec_result::done && !refused_with(result, sw::unknown_command)) return error_of(result);

    max_data_len_ = default_max_data_len;
    set_max_data_len(max_data_len_);
    zr_logger::log("devName :%s ", info.name());
    app_set_dev_name(transport_, info.name());
    return SAR_OK;
}

void gm_sc_dev::disconnect()
{
    app_disconnect_device(transport_);
    opened_ = false;
}

size_t gm_sc_dev::hs_chunk_size() const
{
    return round_down(std::min<size_t>(hs_data_size_, max_hs_transfer), hs_unit);
}

gm_sc_app& gm_sc_dev::add_app(const app_record& record, std::string_view name)
{
    return apps_.add(std::make_unique<gm_sc_app>(record, name));
}

gm_sc_digest& gm_sc_dev::add_digest(u32 alg_id)
{
    return digests_.add(std::make_unique<gm_sc_digest>(alg_id));
}

transport_code gm_sc_dev::begin_transaction() const
{
    return app_begin_transaction(transport_, wait_forever);
}

ULONG gm_sc_dev::read_limits()
{
    dev_info_record info;
    if (const ULONG error = error_of(app_get_dev_info(transport_, info))) return error;
    if (info.max_command_size() >= min_stated_command_size)
        max_data_len_ = info.max_command_size() - dev_info_record::command_overhead;

    const exec_result result = app_dev_get_hs_data_size(transport_, hs_data_size_);
    zr_logger::log("app_dev_get_hs_data_size ret = %08x, hs_len = %d", result.kind(), hs_data_size_);
    set_max_data_len(max_data_len_);
    return error_of(result);
}

} // namespace zrskf
