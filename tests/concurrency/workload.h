#pragma once

#include "tests/support/token_test.h"

#include <future>

namespace test {

// Long enough for any other thread or process to get out of the way.
constexpr ULONG patient_ms = 60000;
constexpr ULONG brief_ms = 20;

template <class Work>
auto in_background(Work work)
{
    return std::async(std::launch::async, work);
}

template <class Result>
bool has_ended(const std::future<Result>& work)
{
    return work.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// What SKF_LockDev gives a new thread, which then lets go again.
inline ULONG lock_on_another_thread(ULONG timeout_ms)
{
    return in_background([=] {
               const ULONG result = SKF_LockDev(nullptr, timeout_ms);
               if (result == SAR_OK) SKF_UnlockDev(nullptr);
               return result;
           })
        .get();
}

constexpr std::uint8_t thread_count = 4;

// Calls `work` with each thread's number, on threads that start together.
void on_all_threads(const std::function<void(std::uint8_t number)>& work);

std::string first_listed_name();

// On all threads, lists the one token that is plugged in, connects it, reads its information and
// disconnects it, ten times over.
void connect_on_all_threads();

inline ULONG wait_for_device_event()
{
    char names[64] = {};
    ULONG size = sizeof names;
    ULONG event = 0;
    return SKF_WaitForDevEvent(names, &size, &event);
}

// A token with work for several callers. Each job has a key and data of its own, so that a result which
// reaches the wrong caller shows.
class workload : public token_test {
protected:
    struct job {
        HANDLE key = nullptr;
        bytes digest;
        bytes message;
        bytes ciphertext; // as it comes out when nothing else is going on
    };

    void make_signing_key();
    job make_job(std::uint8_t number);

    // Signs, verifies, enciphers and deciphers several times. Returns how many results were wrong.
    int run(const job& work) const;

private:
    bool signs(const job& work) const;

    ECCPUBLICKEYBLOB public_key_{};
};

} // namespace test
