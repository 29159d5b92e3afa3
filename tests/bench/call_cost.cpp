// One call of the library against the bare system calls that it comes down to.

#include "tests/bench/bench.h"
#include "tests/sim/win32/imports.h"

extern "C" {
#include <hidsdi.h>
}

#include <cstdio>

namespace bench {
namespace {

// The records of a call with one command, in their order.
enum record { locked, entered, sent, received, left, unlocking, record_count };

struct written_bytes {
    std::vector<bytes> records;
    bytes report;
};

written_bytes g_written;
decltype(&WriteFile) g_write_file = nullptr;

BOOL WINAPI note_write(HANDLE file, LPCVOID buffer, DWORD size, DWORD* count, OVERLAPPED* overlapped)
{
    const auto* first = static_cast<const std::uint8_t*>(buffer);
    (overlapped ? g_written.report : g_written.records.emplace_back()).assign(first, first + size);
    return g_write_file(file, buffer, size, count, overlapped);
}

written_bytes bytes_written_by(const std::function<void()>& call)
{
    HMODULE library = GetModuleHandleA("zrskf.dll");
    g_written = {};
    g_write_file = reinterpret_cast<decltype(&WriteFile)>(SIM_REDIRECT(library, WriteFile, note_write));
    call();
    SIM_REDIRECT(library, WriteFile, g_write_file);
    check(g_written.records.size() == record_count, "the bare loop writes as many records as the library");
    return g_written;
}

// Repeats the mutex, report and log-append calls of the library with the bytes that it once wrote.
class bare_call {
public:
    bare_call(const sim::device& device, written_bytes ready_made)
        : written_(std::move(ready_made)), answer_(written_.report.size()),
          device_(open(device.path().c_str(), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, FILE_FLAG_OVERLAPPED))
    {
        char directory[MAX_PATH] = {};
        GetTempPathA(sizeof directory, directory);
        log_path_ = std::string(directory) + "zr_log.log";
    }

    void operator()()
    {
        check(WaitForSingleObject(mutex_.get(), INFINITE) == WAIT_OBJECT_0, "locking");
        append(locked);
        append(entered);
        append(sent);
        exchange();
        append(received);
        append(left);
        append(unlocking);
        ReleaseMutex(mutex_.get());
        Sleep(0);
    }

private:
    struct closer {
        void operator()(HANDLE owned) const { CloseHandle(owned); }
    };
    using handle = std::unique_ptr<void, closer>;

    static HANDLE open(const char* path, DWORD access, DWORD disposition, DWORD flags)
    {
        return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition, flags, nullptr);
    }

    void append(record which) const
    {
        constexpr DWORD far_offset_high = 0x40000000;

        const bytes& text = written_.records[which];
        const handle log(
            open(log_path_.c_str(), FILE_APPEND_DATA | FILE_READ_DATA, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL));
        DWORD count = 0;
        check(LockFile(log.get(), 0, far_offset_high, 1, 0) &&
                  WriteFile(log.get(), text.data(), text.size(), &count, nullptr),
              "appending to the log");
    }

    void exchange()
    {
        OVERLAPPED overlapped{};
        overlapped.hEvent = event_.get();
        DWORD count = 0;
        check(HidD_FlushQueue(device_.get()) && ResetEvent(event_.get()) &&
                  WriteFile(device_.get(), written_.report.data(), written_.report.size(), &count, &overlapped) &&
                  ResetEvent(event_.get()) &&
                  ReadFile(device_.get(), answer_.data(), answer_.size(), &count, &overlapped),
              "exchanging reports");
    }

    written_bytes written_;
    bytes answer_;
    std::string log_path_;
    handle device_;
    handle event_{CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    handle mutex_{OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Global\\tqsx_mutex")};
};

// The two sides take turns call by call, so that both meet the same load.
void measure(const connection& token, const char* name, const std::function<void()>& call)
{
    constexpr int rounds = 1001;
    constexpr double limit = 1.25;
    constexpr double microseconds = 1e6;

    bare_call bare(*token.device, bytes_written_by(call));
    std::vector<double> library_times;
    std::vector<double> bare_times;
    for (int round = 0; round < rounds; ++round) {
        library_times.push_back(seconds_for(call));
        bare_times.push_back(seconds_for(std::ref(bare)));
    }

    std::printf("%s: %.0f us, the bare loop %.0f us\n", name, median(library_times) * microseconds,
                median(bare_times) * microseconds);
    report("time against the bare loop", median(library_times) / median(bare_times), limit, 2);
    report("commands", token.commands_during(call), 1, 0);
}

} // namespace

void measure_calls()
{
    sim::redirect_imports(GetModuleHandleA(nullptr)); // the bare loop needs the simulated bus too
    const connection token(sim::transport::hid);

    HANDLE hash = nullptr;
    check(SKF_DigestInit(token.dev, SGD_SM3, nullptr, nullptr, 0, &hash) == SAR_OK, "SKF_DigestInit");
    const bytes message(1024, 0xA5);
    measure(token, "SKF_DigestUpdate of 1 KiB",
            [&] { check(SKF_DigestUpdate(hash, message.data(), message.size()) == SAR_OK, "SKF_DigestUpdate"); });

    const bytes digest(32, 0xA5);
    ECCSIGNATUREBLOB signature{};
    measure(token, "SKF_ECCSignData", [&] {
        check(SKF_ECCSignData(token.container, digest.data(), digest.size(), &signature) == SAR_OK, "SKF_ECCSignData");
    });
}

} // namespace bench
