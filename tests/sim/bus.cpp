/*
 * Keeps the list of simulated devices and lets tests plug, unplug and find them. plug adds a
 * device to the list and announces it, unplug and replug only flip its state, and reset empties
 * the list and verifies each script. The transports pass requests through ask and ask_block, which
 * record them and fetch the script's answer. The shared state is used under the bus lock, which
 * has to be recursive: plug holds it while replug takes it again.
 */
#include "tests/sim/driver.h"
#include "tests/sim/guarded.h"
#include "tests/sim/links.h"
#include "tests/sim/machine.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace sim {

struct port_list {
    std::vector<std::shared_ptr<device>> devices;
    unsigned last_serial = 0; // survives a reset, so that the library never takes a device for an old one

    static bool is_plugged(const device& candidate) { return candidate.is_plugged_; }

    static void take_away(device& plugged)
    {
        plugged.is_plugged_ = false;
        plugged.script_.verify();
    }
};

namespace {

using ports = guarded<port_list>;

bool is_hid(transport kind)
{
    return kind != transport::scsi && kind != transport::io_service;
}

std::string new_path(transport kind)
{
    // The first path gets serial 1, and the next one 2, whatever the transport.
    const std::string serial = std::to_string(++ports()->last_serial);
    if (is_hid(kind)) return R"(\\?\hid#vid_3a7d&pid_b29f#)" + serial + "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    return R"(\\?\usbstor#cdrom&ven_token&prod_rx4200#)" + serial + "#{53f56308-b6bf-11d0-94f2-00a0c91efb8b}";
}

} // namespace

const char* name_of(transport kind)
{
    // The names stand in the order of the transport enumeration, which indexes them; at() throws
    // for a value past the end.
    constexpr std::array names{"hid", "hid_hs", "hid_ctrl_io", "scsi", "io_service"};
    return names.at(static_cast<size_t>(kind));
}

device::device(transport kind, std::shared_ptr<token> behind, std::string path)
    : kind_(kind), path_(std::move(path)), script_(std::move(behind)), links_(std::make_unique<links>(*this))
{
}

// Defined here, where links is a complete type, as the unique_ptr needs in order to destroy it.
device::~device() = default;

void device::unplug()
{
    const bus_lock lock;
    // A second unplug does nothing and sends no event. Otherwise the raised count makes earlier
    // connections dead for good, and the event goes out after the state has changed.
    if (!std::exchange(is_plugged_, false)) return;
    ++unplug_count_;
    script_.power_off();
    announce(device_removal);
}

void device::replug()
{
    const bus_lock lock;
    if (!std::exchange(is_plugged_, true)) announce(device_arrival);
}

void device::complete_at_once(bool on)
{
    const bus_lock lock;
    completes_at_once_ = on;
}

void* device::open_as_host()
{
    const bus_lock lock;
    // This skips connection::open, so no open request is carried. shared_from_this needs a device
    // owned by a shared_ptr, as plug creates it.
    return make_handle(std::make_shared<connection>(shared_from_this(), false));
}

int device::open_handles() const
{
    const bus_lock lock;
    return open_handles_;
}

std::vector<command> device::commands() const
{
    const bus_lock lock;
    return commands_;
}

std::vector<vendor_block> device::blocks() const
{
    const bus_lock lock;
    return blocks_;
}

void device::clear_records()
{
    const bus_lock lock;
    endpoint::clear_records();
    commands_.clear();
    blocks_.clear();
}

bytes device::ask(const bytes& apdu)
{
    command_awaits_timeout_ = is_recording();
    // Recorded before the script answers, so a command that gets a failing answer is still listed.
    if (command_awaits_timeout_) commands_.push_back({apdu});
    return script_.answer(apdu);
}

bytes device::ask_block(const bytes& block, const bytes& data)
{
    if (is_recording()) blocks_.push_back({block, data});
    return script_.answer_block(block, data);
}

void device::note_wait(std::uint32_t timeout_ms)
{
    const bus_lock lock;
    endpoint::note_wait(timeout_ms);
    // Only the first wait after a command counts: with waits of 500 and then 20 ms, 500 stays. The
    // list can be empty here because clear_records leaves the flag set.
    if (std::exchange(command_awaits_timeout_, false) && !commands_.empty()) commands_.back().timeout_ms = timeout_ms;
}

void device::announce(std::uint32_t event_type) const
{
    const std::string product = is_hid(kind_) ? "B29F" : "C41E";
    broadcast(event_type, R"(\\?\USB#VID_3A7D&PID_)" + product + "#1#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
}

device& plug(transport kind, std::shared_ptr<token> behind, std::string path)
{
    const bus_lock lock;
    if (kind == transport::io_service) set_protected_mode(true);
    if (path.empty()) path = new_path(kind);
    const auto plugged = std::make_shared<device>(kind, std::move(behind), std::move(path));
    // The device is listed before replug announces it, so whoever reacts to the event can find it.
    ports()->devices.push_back(plugged);
    plugged->replug();
    return *plugged;
}

void reset()
{
    const bus_lock lock;
    // The list is emptied first. A device that a connection still holds lives on, but counts as
    // unplugged.
    for (const auto& plugged : std::exchange(ports()->devices, {}))
        port_list::take_away(*plugged);
    reset_io_service();
    reset_machine();
}

std::vector<std::shared_ptr<device>> present_devices()
{
    const bus_lock lock;
    auto present = ports()->devices;
    std::erase_if(present, [](const auto& candidate) { return !port_list::is_plugged(*candidate); });
    return present;
}

std::shared_ptr<device> find_device(std::string_view path)
{
    // Paths are compared without regard to case; the unsigned char keeps tolower defined for bytes
    // above 7F.
    const auto lower = [](unsigned char character) { return std::tolower(character); };
    for (const auto& candidate : present_devices())
        if (std::ranges::equal(candidate->path(), path, {}, lower, lower)) return candidate;
    return nullptr;
}

std::vector<std::string> interface_paths(bool hid)
{
    std::vector<std::string> paths;
    // A device of the I/O service appears in neither list.
    for (const auto& candidate : present_devices())
        if (hid ? is_hid(candidate->kind()) : candidate->kind() == transport::scsi) paths.push_back(candidate->path());
    return paths;
}

} // namespace sim
