/*
 * Models an open handle on a simulated device. Each request goes through connection::carry, which
 * refuses it when the device does not support it or the handle is dead, and otherwise passes it to
 * the device together with the work to perform. The result is an outcome, which is_pending sorts
 * into finished or still waiting and deliver copies into the caller's buffer.
 */
#include "tests/sim/driver.h"
#include "tests/sim/guarded.h"
#include "tests/sim/links.h"
#include "tests/sim/violation.h"

#include <algorithm>

namespace sim {
namespace {

bytes copy_of(byte_view data)
{
    return {data.begin(), data.end()};
}

outcome succeed()
{
    return {};
}

} // namespace

std::shared_ptr<connection> connection::open(std::string_view path, bool is_overlapped, std::uint32_t& error)
{
    const bus_lock lock;
    std::shared_ptr<device> found = find_device(path);
    // No connection exists yet, so the request goes straight to the device. Any trouble, a stall
    // included, fails the opening, and the error is set only on failure. The lock is held from the
    // search to the new connection, so the device cannot be unplugged in between.
    if (found && found->carry({request::open}, succeed).trouble == fault::none)
        return std::make_shared<connection>(std::move(found), is_overlapped);
    error = found ? error_device_failure : error_not_found;
    return nullptr;
}

connection::connection(std::shared_ptr<device> target, bool is_overlapped)
    : device_(std::move(target)), is_overlapped_(is_overlapped)
{
    const bus_lock lock;
    unplug_count_ = device_->unplug_count_;
    ++device_->open_handles_;
}

connection::~connection()
{
    const bus_lock lock;
    // A handle counts as open until it is destroyed, even if its device was unplugged long before.
    --device_->open_handles_;
}

bool connection::is_alive() const
{
    const bus_lock lock;
    // A handle opened at count 0 dies when unplugging raises the count to 1, and replugging does
    // not lower it again.
    return device_->is_plugged_ && device_->unplug_count_ == unplug_count_;
}

bool connection::is_pending(const outcome& result) const
{
    const bus_lock lock;
    if (result.trouble == fault::stall) return true;
    // A refusal is reported at once. Other results, failures included, stay pending on an
    // overlapped handle unless the device completes at once; a stall is pending on every handle.
    return result.trouble != fault::refuse && is_overlapped_ && !device_->completes_at_once_;
}

size_t connection::output_report_size() const
{
    // 0 marks a device without HID reports, which is how flush recognises one.
    if (device_->kind() == transport::scsi || device_->kind() == transport::io_service) return 0;
    return device_->links_->hid.report_size();
}

size_t connection::feature_report_size() const
{
    return device_->kind() == transport::hid_ctrl_io ? chunk_report_size : 0;
}

outcome connection::flush()
{
    return carry(output_report_size() != 0, {request::flush}, [&] {
        device_->links_->hid.flush();
        return succeed();
    });
}

outcome connection::write_report(byte_view report)
{
    const bytes sent = copy_of(report);
    // The report is copied into the transfer and not moved, because the work below still reads it.
    return carry(sent.size() == output_report_size(), {request::write, sent}, [&] {
        device_->links_->hid.write(sent);
        return succeed();
    });
}

outcome connection::read_report(size_t capacity)
{
    return carry(capacity == output_report_size(), {request::read}, [&] {
        // A device polled through feature reports gives nothing here; its answer stays queued for
        // get_feature.
        return outcome{fault::none, feature_report_size() == 0 ? device_->links_->hid.read() : bytes()};
    });
}

outcome connection::get_feature(byte_view report)
{
    // A report that is empty or has another id breaks the rule before anything is carried. As it
    // is never empty after this, it cannot match the feature size of 0 that the other transports
    // have.
    require(!report.empty() && report[0] == 0, "the feature report is asked for by id 0");
    return carry(report.size() == feature_report_size(), {request::feature}, [&] {
        bytes chunk = device_->links_->hid.read();
        // A shorter chunk is filled up with zeros to the full report size.
        chunk.resize(chunk_report_size); // a token with nothing to say gives an empty chunk
        return outcome{fault::none, chunk};
    });
}

outcome connection::scsi_out(byte_view cdb, byte_view data)
{
    // The transfer lists the data before the command block, the reverse of this method's
    // parameters.
    return carry(device_->kind() == transport::scsi, {request::scsi_out, copy_of(data), copy_of(cdb)},
                 [&] { return device_->links_->scsi.data_out(copy_of(cdb), copy_of(data)); });
}

outcome connection::scsi_in(byte_view cdb, size_t capacity)
{
    return carry(device_->kind() == transport::scsi, {request::scsi_in, {}, copy_of(cdb), capacity},
                 [&] { return device_->links_->scsi.data_in(copy_of(cdb), capacity); });
}

outcome connection::media_control()
{
    return carry(device_->kind() == transport::scsi, {request::media_control}, succeed);
}

// Like a driver, it refuses a request of another kind of device and a report of the wrong size.
outcome connection::carry(bool is_supported, transfer next, const std::function<outcome()>& perform)
{
    const bus_lock lock;
    // A refused request returns here and does not reach the device. The lock is kept while the
    // work runs, so the device stays plugged in until it is done.
    if (!is_supported || !is_alive()) return {fault::refuse};
    return device_->carry(std::move(next), perform);
}

size_t deliver(const outcome& result, void* buffer, size_t capacity)
{
    // Data beyond the capacity is dropped: 100 bytes for a buffer of 65 deliver 65, and the
    // returned count does not show the cut.
    const size_t size = std::min(result.data.size(), capacity);
    std::copy_n(result.data.begin(), size, static_cast<std::uint8_t*>(buffer));
    return size;
}

} // namespace sim
