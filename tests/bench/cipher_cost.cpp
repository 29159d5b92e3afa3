// How the time, the memory and the commands of one SKF_Encrypt or SKF_Decrypt grow with its input.

#include "tests/bench/bench.h"
#include "tests/sim/win32/imports.h"

#include <cstdio>
#include <malloc.h>

namespace bench {
namespace {

constexpr size_t kib = 1024;
constexpr size_t mib = 1024 * kib;
constexpr size_t small_size = 256 * kib;
constexpr size_t large_size = 16 * mib;
constexpr size_t block_size = 16;

// Relative to the start of the call, which may also free what an earlier one took.
std::int64_t g_heap_size = 0;
std::int64_t g_heap_peak = 0;

void* counted_malloc(size_t size)
{
    void* block = std::malloc(size);
    if (block) g_heap_size += _msize(block);
    g_heap_peak = std::max(g_heap_peak, g_heap_size);
    return block;
}

void counted_free(void* block)
{
    if (block) g_heap_size -= _msize(block);
    std::free(block);
}

// All of the library's containers get their memory through its import of malloc.
double peak_heap_during(const std::function<void()>& call)
{
    HMODULE library = GetModuleHandleA("zrskf.dll");
    g_heap_size = g_heap_peak = 0;
    void* const real_malloc = SIM_REDIRECT(library, malloc, counted_malloc);
    void* const real_free = SIM_REDIRECT(library, free, counted_free);
    call();
    sim::replace_import(library, "malloc", real_malloc);
    sim::replace_import(library, "free", real_free);
    check(g_heap_peak != 0, "watching the library's heap");
    return static_cast<double>(g_heap_peak);
}

// A message of whole blocks in CBC mode, with a block of padding.
class message {
public:
    message(HANDLE key, bool encrypts, size_t size)
        : key_(key), encrypts_(encrypts), input_(size + (encrypts ? 0 : block_size), block_size),
          output_(size + block_size), output_size_(size + (encrypts ? block_size : 0))
    {
    }

    void start() const
    {
        BLOCKCIPHERPARAM parameters{};
        parameters.IVLen = block_size;
        parameters.PaddingType = 1;
        check((encrypts_ ? SKF_EncryptInit : SKF_DecryptInit)(key_, parameters) == SAR_OK, "starting a cipher");
    }

    void transform()
    {
        ULONG size = output_.size();
        const ULONG result =
            (encrypts_ ? SKF_Encrypt : SKF_Decrypt)(key_, input_.data(), input_.size(), output_.data(), &size);
        check(result == SAR_OK && size == output_size_, "running a cipher");
    }

    double seconds_per_byte(int repeats)
    {
        double seconds = 0;
        for (int count = 0; count < repeats; ++count) {
            start();
            seconds += seconds_for([&] { transform(); });
        }
        return seconds / repeats / input_.size();
    }

private:
    HANDLE key_;
    bool encrypts_;
    bytes input_;
    bytes output_;
    size_t output_size_;
};

// Small messages run before and after each large one, so that a change of load shows on both sides.
double time_per_byte_ratio(message& large, message& small, int rounds)
{
    constexpr int small_repeats = 16;

    std::vector<double> ratios;
    double before = small.seconds_per_byte(small_repeats);
    for (int round = 0; round < rounds; ++round) {
        const double of_large = large.seconds_per_byte(1);
        const double after = small.seconds_per_byte(small_repeats);
        ratios.push_back(of_large / ((before + after) / 2));
        before = after;
    }
    return median(ratios);
}

constexpr size_t pieces(size_t size, size_t piece_size)
{
    return (size + piece_size - 1) / piece_size;
}

struct cipher_case {
    const char* name;
    sim::transport kind;
    bool encrypts;
    size_t commands;
    int rounds;
};

// By commands there is a final one, and deciphering holds a block of each piece back for it.
constexpr size_t transfers = pieces(large_size + block_size, connection::high_speed_size);
constexpr cipher_case cases[] = {
    {"SKF_Encrypt of 16 MiB by commands", sim::transport::hid, true, pieces(large_size, connection::max_data_size) + 1,
     3},
    {"SKF_Decrypt of 16 MiB by commands", sim::transport::hid, false,
     pieces(large_size, connection::max_data_size - block_size) + 1, 3},
    {"SKF_Encrypt of 16 MiB at high speed", sim::transport::scsi, true, transfers, 9},
    {"SKF_Decrypt of 16 MiB at high speed", sim::transport::scsi, false, transfers, 9},
};

void measure(const cipher_case& chosen)
{
    constexpr double time_limit = 1.2;
    constexpr double memory_limit = 2 * large_size + mib;

    const connection token(chosen.kind);
    HANDLE key = nullptr;
    check(SKF_SetSymmKey(token.dev, bytes(block_size).data(), SGD_SM4_CBC, &key) == SAR_OK, "SKF_SetSymmKey");
    message large(key, chosen.encrypts, large_size);
    message small(key, chosen.encrypts, small_size);

    std::printf("%s\n", chosen.name);
    report("time per byte against 256 KiB", time_per_byte_ratio(large, small, chosen.rounds), time_limit, 2);

    sim::set_logging(false); // only to be quick: the records are still made
    double peak = 0;
    large.start();
    const size_t commands = token.commands_during([&] { peak = peak_heap_during([&] { large.transform(); }); });
    report("extra memory in MiB", peak / mib, memory_limit / mib, 2);
    report("commands", commands, chosen.commands, 0);
}

} // namespace

void measure_ciphers()
{
    for (const cipher_case& chosen : cases)
        measure(chosen);
}

} // namespace bench
