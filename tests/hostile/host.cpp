#include "tests/hostile/host.h"

#include "tests/sim/driver.h"
#include "tests/sim/machine.h"

#include <algorithm>
#include <zrskf/pelko.h>
#include <zrskf/zrf.h>

namespace hostile {
namespace {

// Lets a poll that is never answered reach its time-out in few steps.
constexpr std::uint32_t request_ms = 100;

void restore_filter()
{
    ZRF_SetEnumDeviceString("rx4200,vid_3a7d&pid_c41e,vid_3a7d&pid_b29f", "rx4200");
}

} // namespace

host::host(sim::transport kind, const sim::token_options& options, std::uint8_t filler)
    : token_(std::make_shared<furnished_token>(options)), device_(sim::plug(kind, token_))
{
    sim::set_logging(false);
    sim::set_recording(false);
    sim::on_listen([this] { end_wait(); });
    device_.set_latency(request_ms);

    around_.filler = filler;
    around_.device_path = device_.path();
    around_.open_device = [this] { return system_handles_.emplace_back(device_.open_as_host()); };
}

host::~host()
{
    token_->meddle = nullptr;
    device_.garble(nullptr);
    disconnect();
    for (; locks_ > 0; --locks_)
        SKF_UnlockDev(nullptr);

    std::array<char, 9> unused{};
    ULONG size = 0;
    if (has_waited_) { // a failed wait ends the window, and the events that it still holds
        sim::refuse(sim::system_call::get_message, 1);
        SKF_WaitForDevEvent(unused.data(), &size, &size);
    }
    PelkoGetDevState(ULONG{unused.size()}, unused.data());
    PelkoSetCertNo(PELKO_CERT_SIGNING, this);
    PelkoECCSetCertNo(PELKO_CERT_SIGNING, this);

    sim::reset();
    sim::set_logging(false);
    restore_filter();
    SKF_EnumDev(TRUE, nullptr, &size);
    std::ranges::for_each(system_handles_, sim::close_as_host);
    sim::set_logging(true);
}

void host::open_handles(const export_row& row)
{
    for (const parameter& described : row.parameters)
        if (described.kind == role::handle && !around_.at_hand.contains(described.names)) open(described.names);
}

void host::prepare(const export_row& row)
{
    open_handles(row);
    if (!row.prelude.empty()) run(row.prelude);
}

call_result host::call(const export_row& row, const argument_edits& edits)
{
    // Under another filter no event might ever end the wait.
    if (row.name == "SKF_WaitForDevEvent") restore_filter();

    const arguments made(row, edits, around_);
    call_result result{row.invoke(made.words())};
    result.succeeded = result.code == row.success();
    if (result.succeeded) result.untouched = made.untouched();
    if (row.name == "SKF_LockDev") ++locks_;

    for (size_t position = 0; position < row.parameters.size(); ++position) {
        const parameter& described = row.parameters[position];
        if (described.is_closed && result.succeeded) forget(described.names);
        if (const HANDLE handle = made.new_handle(position)) {
            keep(described.names, handle);
            result.made_handle = true;
        }
    }
    return result;
}

call_result host::run(std::string_view name, const argument_edits& edits)
{
    const export_row& row = export_named(name);
    prepare(row);
    return call(row, edits);
}

void host::disconnect()
{
    for (const HANDLE handle : around_.all_handles)
        ExitPelko(handle);
    around_.at_hand.clear();
}

void host::open(object kind)
{
    switch (kind) {
    case object::dev: run("SKF_ConnectDev"); break;
    case object::product_dev:
        if (run("InitPelko").succeeded) run("PelkoVerifyUserPin");
        break;
    case object::app:
        if (run("SKF_OpenApplication").succeeded) run("SKF_VerifyPIN");
        break;
    case object::rsa_cont: open_container(kind, 0); break;
    case object::sm2_cont: open_container(kind, 1); break;
    case object::key: run("SKF_SetSessionKey"); break;
    case object::mac: run("SKF_MacInit"); break;
    case object::hash: run("SKF_DigestInit"); break;
    case object::agreement: run("SKF_GenerateAgreementDataWithECC"); break;
    case object::other: break;
    }
}

void host::open_container(object kind, std::uint32_t name_number)
{
    const edit name{edit::action::pick, name_number};
    if (run("SKF_OpenContainer", {{1, name}}).succeeded) around_.at_hand[kind] = around_.all_handles.back();
}

void host::keep(object kind, HANDLE made)
{
    forget(kind);
    around_.at_hand[kind] = made;
    around_.all_handles.push_back(made);
}

// What was opened through a device or an application goes with it, and is opened anew when it is needed.
void host::forget(object kind)
{
    std::erase_if(around_.at_hand, [&](const auto& held) {
        if (kind == object::dev) return held.first != object::product_dev;
        return kind == object::app ? held.first >= object::app : held.first == kind;
    });
}

// The token leaves during a wait for an event, or comes back if it was away.
void host::end_wait()
{
    has_waited_ = true;
    if (sim::find_device(device_.path()))
        device_.unplug();
    else
        device_.replug();
}

} // namespace hostile
