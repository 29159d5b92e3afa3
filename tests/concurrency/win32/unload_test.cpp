// This program does not import the library, so that FreeLibrary really unloads it.

#include "tests/sim/token/smart_token.h"
#include "tests/sim/win32/imports.h"
#include "tests/support/test.h"

#include <zrskf/skf.h>

#include <future>

#define CALL(library, function) (library).find<decltype(function)>(#function)

namespace test {
namespace {

constexpr const char* library_name = "zrskf.dll";

class loaded_library {
public:
    loaded_library() : module_(LoadLibraryA(library_name))
    {
        if (!module_) throw std::runtime_error("cannot load the library");
        sim::redirect_imports(module_);
    }

    loaded_library(const loaded_library&) = delete;

    ~loaded_library()
    {
        FreeLibrary(module_);
        EXPECT_EQ(GetModuleHandleA(library_name), nullptr);
    }

    template <class Function>
    Function* find(const char* name) const
    {
        return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

private:
    HMODULE module_;
};

// Wine's GetProcessHandleCount always says 0. Handles are multiples of 4, and low values are used first.
int open_system_handles()
{
    constexpr std::uintptr_t highest = 1024;

    int count = 0;
    DWORD flags = 0;
    for (std::uintptr_t value = 4; value <= highest; value += 4)
        count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != FALSE;
    return count;
}

// A process has only about a thousand of these.
DWORD first_free_thread_slot()
{
    const DWORD slot = TlsAlloc();
    TlsFree(slot);
    return slot;
}

HWND event_window(DWORD thread)
{
    return FindWindowA(nullptr, ("gmwindowrx4200_" + std::to_string(thread)).c_str());
}

using fresh_library = bus_test;

TEST_F(fresh_library, closes_its_devices_when_unloaded_with_handles_open)
{
    for (const transport kind : sim::all_transports) {
        SCOPED_TRACE(sim::name_of(kind));
        const auto token = std::make_shared<sim::smart_token>(sim::token_options{.name = "KEY"});
        sim::device& device = sim::plug(kind, token);
        std::optional<loaded_library> library(std::in_place);

        DEVHANDLE dev = nullptr;
        HANDLE key = nullptr;
        EXPECT_EQ(CALL(*library, SKF_ConnectDev)("KEY", &dev), SAR_OK);
        EXPECT_EQ(CALL(*library, SKF_SetSymmKey)(dev, bytes(16).data(), SGD_SM4_ECB, &key), SAR_OK);
        device.clear_records();
        library.reset();
        EXPECT_EQ(device.open_handles(), 0);
        EXPECT_TRUE(device.commands().empty());
        sim::reset();
    }
}

TEST_F(fresh_library, notes_the_attached_tokens_in_its_first_wait_and_leaves_no_window)
{
    sim::device& device =
        sim::plug(transport::hid, std::make_shared<sim::smart_token>(sim::token_options{.name = "KEY"}));
    std::optional<loaded_library> library(std::in_place);
    EXPECT_EQ(device.open_handles(), 0);

    const auto removal = std::async(std::launch::async, [&] {
        EXPECT_TRUE(eventually(sim::is_listening));
        device.unplug();
    });
    char names[8] = {};
    ULONG size = sizeof names;
    ULONG event = 0;
    EXPECT_EQ(CALL(*library, SKF_WaitForDevEvent)(names, &size, &event), SAR_OK);
    EXPECT_EQ(event, 2u);
    EXPECT_STREQ(names, "KEY");

    const std::string window_class = sim::windows().at(0);
    EXPECT_NE(FindWindowA(window_class.c_str(), nullptr), nullptr);
    library.reset();
    EXPECT_EQ(FindWindowA(window_class.c_str(), nullptr), nullptr);
}

class unloading : public bus_test {
protected:
    unloading()
    {
        // What these leave behind is not the library's doing, so they stay loaded.
        for (const char* name : {"hid.dll", "setupapi.dll", "shlwapi.dll"})
            LoadLibraryA(name);
        token_->state().add_application("APP", "admin-secret", "user-secret");
    }

    // The first round is not counted: the system opens handles of its own on first use.
    void expect_no_leak(const std::function<void()>& load_use_and_unload) const
    {
        constexpr int rounds = 12;

        load_use_and_unload();
        const int handles = open_system_handles();
        const DWORD slot = first_free_thread_slot();
        for (int round = 0; round < rounds; ++round)
            load_use_and_unload();

        // A leak costs a handle each round. The few of a helper thread that is just ending do not.
        EXPECT_LT(open_system_handles() - handles, rounds / 2);
        EXPECT_EQ(first_free_thread_slot(), slot);
        EXPECT_EQ(device_.open_handles(), 0);
    }

    // Leaves an application, a key and a digest open.
    DEVHANDLE use(const loaded_library& library) const
    {
        const int handles_before = open_system_handles();
        DEVHANDLE dev = nullptr;
        HAPPLICATION app = nullptr;
        HANDLE key = nullptr;
        HANDLE digest = nullptr;
        ULONG tries = 0;
        token_->power_off();
        EXPECT_EQ(CALL(library, SKF_ConnectDev)("SIMTOKEN0001", &dev), SAR_OK);
        EXPECT_EQ(CALL(library, SKF_OpenApplication)(dev, "APP", &app), SAR_OK);
        EXPECT_EQ(CALL(library, SKF_VerifyPIN)(app, USER_TYPE, "user-secret", &tries), SAR_OK);
        EXPECT_EQ(CALL(library, SKF_SetSymmKey)(dev, bytes(16).data(), SGD_SM4_ECB, &key), SAR_OK);
        EXPECT_EQ(CALL(library, SKF_DigestInit)(dev, SGD_SM3, nullptr, nullptr, 0, &digest), SAR_OK);
        EXPECT_GT(open_system_handles(), handles_before);
        run_out_of_memory(library, key);
        return dev;
    }

    // An exception within the library wakes more of the compiler's runtime.
    static void run_out_of_memory(const loaded_library& library, HANDLE key)
    {
        ULONG size = 0xF0000000;
        BYTE untouched = 0;
        EXPECT_EQ(CALL(library, SKF_EncryptInit)(key, {}), SAR_OK);
        EXPECT_EQ(CALL(library, SKF_EncryptUpdate)(key, &untouched, size, &untouched, &size), SAR_MEMORYERR);
    }

    // A wait that an event has ended keeps its window.
    void leave_window_behind(const loaded_library& library) const
    {
        auto event = std::async(std::launch::async, [] {
            if (eventually(sim::is_listening)) sim::broadcast(sim::device_removal, "vid_3a7d&pid_b29f");
        });
        char names[64] = {};
        ULONG size = sizeof names;
        ULONG kind = 0;
        EXPECT_EQ(CALL(library, SKF_WaitForDevEvent)(names, &size, &kind), SAR_OK);
        EXPECT_NE(event_window(GetCurrentThreadId()), nullptr);
    }

    std::shared_ptr<sim::smart_token> token_ = std::make_shared<sim::smart_token>();
    sim::device& device_ = sim::plug(transport::hid, token_);
};

TEST_F(unloading, an_unused_library_leaks_nothing)
{
    expect_no_leak([] { const loaded_library library; });
}

TEST_F(unloading, after_disconnecting_leaks_nothing)
{
    expect_no_leak([&] {
        const loaded_library library;
        EXPECT_EQ(CALL(library, SKF_DisConnectDev)(use(library)), SAR_OK);
    });
}

TEST_F(unloading, with_handles_open_and_an_event_window_leaks_nothing)
{
    expect_no_leak([&] {
        const loaded_library library;
        use(library);
        leave_window_behind(library);
    });
    EXPECT_EQ(event_window(GetCurrentThreadId()), nullptr);
}

TEST_F(unloading, leaves_no_code_behind_in_the_window_of_another_thread)
{
    expect_no_leak([&] {
        std::optional<loaded_library> library(std::in_place);
        leave_window_behind(*library);
        std::async(std::launch::async, [&] { library.reset(); }).get();

        // The host's own message loop.
        for (MSG message{}; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);)
            DispatchMessageA(&message);
        EXPECT_EQ(event_window(GetCurrentThreadId()), nullptr);
    });
}

} // namespace
} // namespace test
