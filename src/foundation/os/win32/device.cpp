#include "foundation/os/device.h"

#include "foundation/os/win32/file.h"

#include <winioctl.h>

extern "C" { // MinGW's header lacks it
extern "C" {
#include <hidsdi.h>
}
}
#include <ntddscsi.h>

namespace zrskf {
namespace {

constexpr ULONG scsi_device_timeout_s = 120;

struct scsi_request {
    SCSI_PASS_THROUGH_DIRECT pass_through;
    ULONG filler;
    std::array<UCHAR, 32> sense;
};

static_assert(sizeof(scsi_request) == 80 && offsetof(scsi_request, sense) == 48);

} // namespace

struct os_device::state {
    os_handle file;
    os_handle event;
    OVERLAPPED overlapped{};
    handle_owner owner = handle_owner::library;

    HANDLE handle() const { return file ? file.get() : INVALID_HANDLE_VALUE; }

    // `start` issues the request, given where to put the count of one that completes at once.
    template <class Start>
    io_result run(u32 timeout_ms, Start start)
    {
        overlapped = {};
        overlapped.hEvent = event.get();
        if (event) ResetEvent(event.get());

        DWORD count = 0;
        if (start(&count)) return {io_status::done, count};
        if (GetLastError() != ERROR_IO_PENDING) return {io_status::failed};
        return finish(timeout_ms);
    }

    io_result finish(u32 timeout_ms)
    {
        DWORD count = 0;
        const wait_result waited = os_wait(event, timeout_ms);
        if (waited == wait_result::signalled) {
            if (GetOverlappedResult(handle(), &overlapped, &count, FALSE)) return {io_status::done, count};
            if (GetLastError() != ERROR_IO_INCOMPLETE) return {io_status::failed};
        }
        // The driver may write to the buffer and the overlapped block until the cancellation is through.
        CancelIo(handle());
        GetOverlappedResult(handle(), &overlapped, &count, TRUE);
        return {waited == wait_result::timed_out ? io_status::timed_out : io_status::wait_failed};
    }

    scsi_result scsi(const scsi_cdb& cdb, UCHAR direction, void* data, size_t size, u32 timeout_ms)
    {
        scsi_request request{};
        SCSI_PASS_THROUGH_DIRECT& fields = request.pass_through;
        fields.Length = sizeof fields;
        fields.TargetId = 1;
        fields.CdbLength = std::tuple_size_v<scsi_cdb>;
        fields.SenseInfoLength = sizeof request.sense;
        fields.DataIn = direction;
        fields.DataTransferLength = size;
        fields.TimeOutValue = scsi_device_timeout_s;
        fields.DataBuffer = data;
        fields.SenseInfoOffset = offsetof(scsi_request, sense);
        copy_bytes(cdb, fields.Cdb);

        const io_result result = run(timeout_ms, [&](DWORD* count) {
            return DeviceIoControl(handle(), IOCTL_SCSI_PASS_THROUGH_DIRECT, &request, sizeof request, &request,
                                   sizeof request, count, &overlapped);
        });
        return {result, fields.ScsiStatus, fields.DataTransferLength};
    }
};

os_device::os_device() : state_(std::make_unique<state>()) {}

os_device::~os_device()
{
    if (state_->owner == handle_owner::host) static_cast<void>(state_->file.release());
}

u32 os_device::open(const std::string& path)
{
    close();
    state_->owner = handle_owner::library;
    state_->event.reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    if (state_->event)
        state_->file = open_shared(path.c_str(), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
    if (is_open()) return 0;

    const DWORD error = GetLastError();
    return error != 0 ? error : ERROR_OPEN_FAILED;
}

void os_device::adopt(void* handle, handle_owner owner)
{
    close();
    state_->owner = owner;
    if (handle != INVALID_HANDLE_VALUE) state_->file.reset(handle);
}

void os_device::close()
{
    state_->file.reset();
    state_->event.reset();
}

bool os_device::is_open() const
{
    return state_->file != nullptr;
}

const void* os_device::handle_value() const
{
    return state_->handle();
}

bool os_device::flush_input_reports()
{
    return HidD_FlushQueue(state_->handle());
}

io_result os_device::write_report(byte_view report, u32 timeout_ms)
{
    return state_->run(timeout_ms, [&](DWORD* count) {
        return WriteFile(state_->handle(), report.data(), report.size(), count, &state_->overlapped);
    });
}

io_result os_device::read_report(byte_span report, u32 timeout_ms)
{
    return state_->run(timeout_ms, [&](DWORD* count) {
        return ReadFile(state_->handle(), report.data(), report.size(), count, &state_->overlapped);
    });
}

bool os_device::get_feature_report(byte_span report)
{
    return HidD_GetFeature(state_->handle(), report.data(), report.size());
}

scsi_result os_device::scsi_data_out(const scsi_cdb& cdb, byte_view data, u32 timeout_ms)
{
    return state_->scsi(cdb, SCSI_IOCTL_DATA_OUT, const_cast<u8*>(data.data()), data.size(), timeout_ms);
}

scsi_result os_device::scsi_data_in(const scsi_cdb& cdb, byte_span data, u32 timeout_ms)
{
    return state_->scsi(cdb, SCSI_IOCTL_DATA_IN, data.data(), data.size(), timeout_ms);
}

void os_device::disable_media_change_notification(u32 timeout_ms)
{
    DWORD disable = 1;
    state_->run(timeout_ms, [&](DWORD* count) {
        return DeviceIoControl(state_->handle(), IOCTL_STORAGE_MCN_CONTROL, &disable, sizeof disable, nullptr, 0, count,
                               &state_->overlapped);
    });
}

} // namespace zrskf
