#include "tests/sim/driver.h"
#include "tests/sim/violation.h"
#include "tests/sim/win32/imports.h"

#include <winioctl.h>

extern "C" {
#include <hidsdi.h>
}
#include <ntddscsi.h>

#include <map>
#include <mutex>
#include <utility>

// The device driver. A pending request touches its buffer and its overlapped block only when the library
// waits for it, and so does a cancelled one: that is as late as Windows may be, and the same in each run.
namespace sim {
namespace {

constexpr ULONG_PTR status_pending = 0x103;
constexpr ULONG_PTR status_unsuccessful = 0xC0000001; // reads as error_device_failure
constexpr ULONG_PTR status_cancelled = 0xC0000120;

constexpr DWORD scsi_block_size = 80;
constexpr size_t cdb_size = 12;

struct pending_request {
    OVERLAPPED* overlapped;
    HANDLE event;
    outcome result;
    std::function<DWORD(const outcome&)> transfer_data; // returns the request's count
    bool is_cancelled = false;
};

struct open_file {
    std::shared_ptr<connection> link;
    std::optional<pending_request> pending;
};

// Not a std::mutex, which waits and closes through the very imports that lead here.
struct table_mutex {
    void lock() { AcquireSRWLockExclusive(&state); }
    void unlock() { ReleaseSRWLockExclusive(&state); }

    SRWLOCK state = SRWLOCK_INIT;
};

constinit table_mutex g_table_mutex;
auto& g_files = *new std::map<HANDLE, std::shared_ptr<open_file>>();

std::shared_ptr<open_file> file_of(HANDLE handle)
{
    const std::scoped_lock lock(g_table_mutex);
    const auto found = g_files.find(handle);
    return found == g_files.end() ? nullptr : found->second;
}

std::shared_ptr<open_file> file_waiting_on(HANDLE event)
{
    const std::scoped_lock lock(g_table_mutex);
    for (const auto& [handle, file] : g_files)
        if (event && file->pending && file->pending->event == event) return file;
    return nullptr;
}

void set_pending(open_file& file, std::optional<pending_request> request)
{
    const std::scoped_lock lock(g_table_mutex);
    file.pending.swap(request);
}

void complete(const pending_request& request)
{
    const bool has_failed = request.result.trouble == fault::error;
    request.overlapped->InternalHigh = request.transfer_data(request.result);
    request.overlapped->Internal = request.is_cancelled ? status_cancelled : has_failed ? status_unsuccessful : 0;
    if (request.event) SetEvent(request.event);
}

// False when the request is stalled and stays pending.
bool try_to_complete(open_file& file)
{
    if (file.pending->result.trouble == fault::stall && !file.pending->is_cancelled) return false;
    complete(*file.pending);
    set_pending(file, std::nullopt);
    return true;
}

BOOL start(open_file& file, outcome result, DWORD* count, OVERLAPPED* overlapped,
           std::function<DWORD(const outcome&)> transfer_data)
{
    require(!file.pending, "a request is over before the next one starts");
    if (!require(overlapped != nullptr, "a request has an overlapped block") || result.trouble == fault::refuse)
        return fail_with(error_device_failure);

    pending_request request{overlapped, overlapped->hEvent, std::move(result), std::move(transfer_data)};
    if (file.link->is_pending(request.result)) {
        overlapped->Internal = status_pending;
        set_pending(file, std::move(request));
        return fail_with(ERROR_IO_PENDING);
    }
    complete(request);
    if (count) *count = overlapped->InternalHigh;
    return request.result.trouble == fault::error ? fail_with(error_device_failure) : TRUE;
}

bool is_well_formed(const SCSI_PASS_THROUGH_DIRECT& block)
{
    return block.Length == 44 && block.ScsiStatus == 0 && block.PathId == 0 && block.TargetId == 1 && block.Lun == 0 &&
           block.CdbLength == cdb_size && block.SenseInfoLength == 32 && block.DataIn <= 1 &&
           block.TimeOutValue == 120 && block.SenseInfoOffset == 48;
}

BOOL pass_through(open_file& file, SCSI_PASS_THROUGH_DIRECT& block, DWORD* count, OVERLAPPED* overlapped)
{
    require(is_well_formed(block), "a pass-through block has its fixed fields");
    const byte_view cdb(block.Cdb, cdb_size);
    const bool is_in = block.DataIn == SCSI_IOCTL_DATA_IN;
    const byte_view data(static_cast<const std::uint8_t*>(block.DataBuffer), block.DataTransferLength);
    outcome result = is_in ? file.link->scsi_in(cdb, data.size()) : file.link->scsi_out(cdb, data);
    return start(file, std::move(result), count, overlapped, [&block, is_in](const outcome& done) {
        deliver(done, block.DataBuffer, block.DataTransferLength);
        if (is_in) block.DataTransferLength = done.data.size();
        if (done.trouble == fault::scsi_status) block.ScsiStatus = check_condition;
        return scsi_block_size;
    });
}

HANDLE WINAPI create_file(LPCSTR name, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                          DWORD flags, HANDLE model)
{
    const std::string_view path = name;
    if (path.ends_with("zr_log.log")) {
        if (!platform::is_logging()) return fail_with(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
        return SIM_REAL(CreateFileA)(name, access, sharing, security, disposition, flags, model);
    }
    if (!path.starts_with(R"(\\?\)") && !find_device(path))
        return SIM_REAL(CreateFileA)(name, access, sharing, security, disposition, flags, model);

    require(access == (GENERIC_READ | GENERIC_WRITE) && sharing == (FILE_SHARE_READ | FILE_SHARE_WRITE) &&
                disposition == OPEN_EXISTING,
            "a device is opened shared, for reading and writing");
    std::uint32_t error = 0;
    auto opened = connection::open(path, (flags & FILE_FLAG_OVERLAPPED) != 0, error);
    return fail_with(error, opened ? make_handle(std::move(opened)) : INVALID_HANDLE_VALUE);
}

BOOL WINAPI close_handle(HANDLE handle)
{
    require(!file_waiting_on(handle), "a request is over before its event is closed");
    return close_as_host(handle) || SIM_REAL(CloseHandle)(handle);
}

BOOL WINAPI write_file(HANDLE handle, LPCVOID buffer, DWORD size, DWORD* count, OVERLAPPED* overlapped)
{
    const auto file = file_of(handle);
    if (!file) return SIM_REAL(WriteFile)(handle, buffer, size, count, overlapped);
    return start(*file, file->link->write_report({static_cast<const std::uint8_t*>(buffer), size}), count, overlapped,
                 [size](const outcome& /*done*/) { return size; });
}

BOOL WINAPI read_file(HANDLE handle, LPVOID buffer, DWORD size, DWORD* count, OVERLAPPED* overlapped)
{
    const auto file = file_of(handle);
    if (!file) return SIM_REAL(ReadFile)(handle, buffer, size, count, overlapped);
    return start(*file, file->link->read_report(size), count, overlapped,
                 [=](const outcome& done) { return deliver(done, buffer, size); });
}

BOOL WINAPI device_io_control(HANDLE handle, DWORD code, LPVOID input, DWORD input_size, LPVOID output,
                              DWORD output_size, DWORD* count, OVERLAPPED* overlapped)
{
    const auto file = file_of(handle);
    if (!file) return fail_with(ERROR_INVALID_HANDLE);
    if (code == IOCTL_SCSI_PASS_THROUGH_DIRECT && input == output && input_size == scsi_block_size &&
        output_size == scsi_block_size)
        return pass_through(*file, *static_cast<SCSI_PASS_THROUGH_DIRECT*>(input), count, overlapped);

    require(code == IOCTL_STORAGE_MCN_CONTROL && input_size == 4 && *static_cast<DWORD*>(input) == 1,
            "a control request is a pass-through block or turns media notification off");
    return start(*file, file->link->media_control(), count, overlapped, [](const outcome& /*done*/) { return 0; });
}

DWORD WINAPI wait_for_object(HANDLE object, DWORD timeout_ms)
{
    if (const auto file = file_waiting_on(object)) {
        if (!file->pending->is_cancelled) file->link->target().note_wait(timeout_ms);
        if (!try_to_complete(*file)) platform::sit_out(std::exchange(timeout_ms, 0));
    }
    return SIM_REAL(WaitForSingleObject)(object, timeout_ms);
}

BOOL WINAPI cancel_io(HANDLE handle)
{
    const auto file = file_of(handle);
    if (!file) return SIM_REAL(CancelIo)(handle);
    if (file->pending) file->pending->is_cancelled = true;
    return TRUE;
}

BOOL WINAPI overlapped_result(HANDLE handle, OVERLAPPED* overlapped, DWORD* count, BOOL waits)
{
    if (const auto file = file_of(handle); file && file->pending && waits)
        waits = require(try_to_complete(*file), "a stalled request is cancelled before it is waited out");
    return SIM_REAL(GetOverlappedResult)(handle, overlapped, count, waits);
}

BOOLEAN as_hid_result(const outcome& result)
{
    return result.trouble == fault::none ? TRUE : fail_with<BOOLEAN>(error_device_failure);
}

BOOLEAN NTAPI flush_queue(HANDLE handle)
{
    const auto file = file_of(handle);
    return file ? as_hid_result(file->link->flush()) : fail_with<BOOLEAN>(ERROR_INVALID_HANDLE);
}

BOOLEAN NTAPI get_feature(HANDLE handle, PVOID report, ULONG size)
{
    const auto file = file_of(handle);
    if (!file) return fail_with<BOOLEAN>(ERROR_INVALID_HANDLE);
    const outcome result = file->link->get_feature({static_cast<const std::uint8_t*>(report), size});
    deliver(result, report, size);
    return as_hid_result(result);
}

// The preparsed data is simply the capabilities.
BOOLEAN NTAPI get_preparsed_data(HANDLE handle, PHIDP_PREPARSED_DATA* data)
{
    const auto file = file_of(handle);
    if (!file || file->link->output_report_size() == 0) return fail_with<BOOLEAN>(ERROR_INVALID_HANDLE);

    auto capabilities = std::make_unique<HIDP_CAPS>();
    capabilities->OutputReportByteLength = static_cast<USHORT>(file->link->output_report_size());
    capabilities->FeatureReportByteLength = static_cast<USHORT>(file->link->feature_report_size());
    *data = reinterpret_cast<PHIDP_PREPARSED_DATA>(capabilities.release());
    return TRUE;
}

NTSTATUS NTAPI get_caps(PHIDP_PREPARSED_DATA data, PHIDP_CAPS capabilities)
{
    *capabilities = *reinterpret_cast<HIDP_CAPS*>(data);
    return HIDP_STATUS_SUCCESS;
}

BOOLEAN NTAPI free_preparsed_data(PHIDP_PREPARSED_DATA data)
{
    delete reinterpret_cast<HIDP_CAPS*>(data);
    return TRUE;
}

} // namespace

// A real kernel object, so that its value is unique and a leak shows in the process's handle count.
void* make_handle(std::shared_ptr<connection> opened)
{
    HANDLE handle = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    auto file = std::make_shared<open_file>(std::move(opened));
    const std::scoped_lock lock(g_table_mutex);
    g_files[handle] = std::move(file);
    return handle;
}

bool close_as_host(void* handle)
{
    const auto file = file_of(handle);
    if (!file) return false;
    require(!file->pending, "a request is over before its device is closed");
    const std::scoped_lock lock(g_table_mutex);
    g_files.erase(handle);
    return SIM_REAL(CloseHandle)(handle);
}

void redirect_device_calls(HMODULE module)
{
    SIM_REDIRECT(module, CreateFileA, create_file);
    SIM_REDIRECT(module, CloseHandle, close_handle);
    SIM_REDIRECT(module, WriteFile, write_file);
    SIM_REDIRECT(module, ReadFile, read_file);
    SIM_REDIRECT(module, DeviceIoControl, device_io_control);
    SIM_REDIRECT(module, WaitForSingleObject, wait_for_object);
    SIM_REDIRECT(module, CancelIo, cancel_io);
    SIM_REDIRECT(module, GetOverlappedResult, overlapped_result);
    SIM_REDIRECT(module, HidD_FlushQueue, flush_queue);
    SIM_REDIRECT(module, HidD_GetFeature, get_feature);
    SIM_REDIRECT(module, HidD_GetPreparsedData, get_preparsed_data);
    SIM_REDIRECT(module, HidP_GetCaps, get_caps);
    SIM_REDIRECT(module, HidD_FreePreparsedData, free_preparsed_data);
}

} // namespace sim
