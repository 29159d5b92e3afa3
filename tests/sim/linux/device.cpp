#include "foundation/os/device.h"

#include "foundation/os/interfaces.h"
#include "foundation/os/io_service.h"
#include "tests/sim/driver.h"
#include "tests/sim/guarded.h"
#include "tests/sim/linux/refusal.h"
#include "tests/sim/violation.h"

#include <map>
#include <utility>

namespace sim {
namespace {

struct handle_table {
    std::map<const void*, std::shared_ptr<connection>> open;
    std::uintptr_t last_value = 0x1000;
};

using handles = guarded<handle_table>;

std::shared_ptr<connection> connection_of(const void* handle)
{
    const handles table;
    const auto found = table->open.find(handle);
    return found == table->open.end() ? nullptr : found->second;
}

} // namespace

void* make_handle(std::shared_ptr<connection> opened)
{
    const handles table;
    void* handle = reinterpret_cast<void*>(table->last_value += 4);
    table->open[handle] = std::move(opened);
    return handle;
}

bool close_as_host(void* handle)
{
    const auto closed = handles()->open.extract(handle);
    return !closed.empty();
}

} // namespace sim

namespace zrskf {
namespace {

constexpr size_t scsi_block_size = 80;

void* const invalid_handle = reinterpret_cast<void*>(~std::uintptr_t{0});

} // namespace

struct os_device::state {
    void* handle = nullptr;
    handle_owner owner = handle_owner::library;
    bool can_wait = false;
    sim::outcome last;

    // Runs a request and, unless it has no time-out, the wait for it. Its data goes to `buffer`.
    template <class Start>
    io_result run(std::optional<u32> timeout_ms, byte_span buffer, Start start)
    {
        const std::shared_ptr<sim::connection> link = sim::connection_of(handle);
        last = link ? start(*link) : sim::outcome{sim::fault::refuse};
        if (timeout_ms && link && link->is_pending(last)) {
            if (!can_wait) return {io_status::wait_failed};
            link->target().note_wait(*timeout_ms);
            if (last.trouble == sim::fault::stall) {
                sim::platform::sit_out(*timeout_ms);
                return {io_status::timed_out};
            }
        }
        const size_t transferred = sim::deliver(last, buffer.data(), buffer.size());
        if (last.trouble == sim::fault::none || last.trouble == sim::fault::scsi_status)
            return {io_status::done, transferred};
        os_set_last_error(link ? sim::error_device_failure : sim::error_invalid_handle);
        return {io_status::failed};
    }

    scsi_result scsi(io_result request, size_t data_size) const
    {
        if (request.status == io_status::done) request.transferred = scsi_block_size;
        return {request, last.trouble == sim::fault::scsi_status ? sim::check_condition : u8{0}, data_size};
    }
};

os_device::os_device() : state_(std::make_unique<state>()) {}

os_device::~os_device()
{
    if (state_->owner == handle_owner::library) close();
}

u32 os_device::open(const std::string& path)
{
    close();
    u32 error = 0;
    if (auto opened = sim::connection::open(path, true, error)) state_->handle = sim::make_handle(std::move(opened));
    state_->owner = handle_owner::library;
    state_->can_wait = true;
    os_set_last_error(error);
    return error;
}

void os_device::adopt(void* handle, handle_owner owner)
{
    close();
    state_->owner = owner;
    if (handle != invalid_handle) state_->handle = handle;
}

void os_device::close()
{
    sim::close_as_host(std::exchange(state_->handle, nullptr));
    state_->can_wait = false;
}

bool os_device::is_open() const
{
    return state_->handle != nullptr;
}

const void* os_device::handle_value() const
{
    return is_open() ? state_->handle : invalid_handle;
}

bool os_device::flush_input_reports()
{
    return state_->run({}, {}, [](sim::connection& link) { return link.flush(); }).status == io_status::done;
}

io_result os_device::write_report(byte_view report, u32 timeout_ms)
{
    io_result result = state_->run(timeout_ms, {}, [&](sim::connection& link) { return link.write_report(report); });
    if (result.status == io_status::done) result.transferred = report.size();
    return result;
}

io_result os_device::read_report(byte_span report, u32 timeout_ms)
{
    return state_->run(timeout_ms, report, [&](sim::connection& link) { return link.read_report(report.size()); });
}

bool os_device::get_feature_report(byte_span report)
{
    const auto start = [&](sim::connection& link) { return link.get_feature(report); };
    return state_->run({}, report, start).status == io_status::done;
}

scsi_result os_device::scsi_data_out(const scsi_cdb& cdb, byte_view data, u32 timeout_ms)
{
    const auto start = [&](sim::connection& link) { return link.scsi_out(cdb, data); };
    return state_->scsi(state_->run(timeout_ms, {}, start), data.size());
}

scsi_result os_device::scsi_data_in(const scsi_cdb& cdb, byte_span data, u32 timeout_ms)
{
    const auto start = [&](sim::connection& link) { return link.scsi_in(cdb, data.size()); };
    const io_result request = state_->run(timeout_ms, data, start);
    return state_->scsi(request, state_->last.data.size());
}

void os_device::disable_media_change_notification(u32 timeout_ms)
{
    state_->run(timeout_ms, {}, [](sim::connection& link) { return link.media_control(); });
}

std::vector<std::string> os_list_interfaces(interface_class kind)
{
    if (sim::is_refused(sim::system_call::list_interfaces)) return {};
    return sim::interface_paths(kind == interface_class::hid);
}

std::optional<hid_report_sizes> os_hid_report_sizes(const std::string& path)
{
    u32 error = 0;
    const auto link = sim::connection::open(path, false, error);
    if (!link || link->output_report_size() == 0) return std::nullopt;
    return hid_report_sizes{link->output_report_size(), link->feature_report_size()};
}

protected_mode_answer os_query_protected_mode()
{
    if (const auto error = sim::platform::take_refusal(sim::system_call::protected_mode))
        return {static_cast<i32>(*error), false};
    return {0, sim::platform::is_protected_mode()};
}

std::optional<size_t> os_call_named_pipe(const wchar_t* name, byte_span message, u32 wait_ms)
{
    sim::require(name == sim::io_service_pipe, "the only pipe is the I/O service's");
    const auto reply = sim::serve_pipe_message({message.begin(), message.end()}, wait_ms);
    if (!reply) return std::nullopt;
    copy_bytes(*reply, message);
    return reply->size() <= message.size() ? std::optional(reply->size()) : std::nullopt;
}

} // namespace zrskf
