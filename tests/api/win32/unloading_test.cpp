// This program does not link the library, so that it can load and unload it.

#include "sim/token/smart_token.h"
#include "sim/win32/imports.h"
#include "support/test.h"

#include <zrskf/skf.h>

#include <future>

namespace test {
namespace {

#define EXPORTED(name) reinterpret_cast<decltype(&name)>(reinterpret_cast<void*>(GetProcAddress(library_, #name)))

class loaded_library : public bus_test {
protected:
    void load()
    {
        library_ = LoadLibraryA("zrskf.dll");
        if (!library_) throw std::runtime_error("cannot load the library");
        sim::redirect_imports(library_);
    }

    void unload()
    {
        EXPECT_TRUE(FreeLibrary(library_));
        EXPECT_EQ(GetModuleHandleA("zrskf.dll"), nullptr);
    }

    HMODULE library_ = nullptr;
};

TEST_F(loaded_library, closes_its_devices_when_unloaded_with_handles_open)
{
    for (const transport kind : sim::all_transports) {
        SCOPED_TRACE(sim::name_of(kind));
        const auto token = std::make_shared<sim::smart_token>(sim::token_options{.name = "KEY"});
        sim::device& device = sim::plug(kind, token);
        load();

        DEVHANDLE dev = nullptr;
        HANDLE key = nullptr;
        EXPECT_EQ(EXPORTED(SKF_ConnectDev)("KEY", &dev), SAR_OK);
        EXPECT_EQ(EXPORTED(SKF_SetSymmKey)(dev, bytes(16).data(), SGD_SM4_ECB, &key), SAR_OK);
        device.clear_records();
        unload();
        EXPECT_EQ(device.open_handles(), 0);
        EXPECT_TRUE(device.commands().empty());
        sim::reset();
    }
}

TEST_F(loaded_library, notes_the_attached_tokens_in_its_first_wait_and_leaves_no_window)
{
    sim::device& device =
        sim::plug(transport::hid, std::make_shared<sim::smart_token>(sim::token_options{.name = "KEY"}));
    load();
    EXPECT_EQ(device.open_handles(), 0);

    const auto removal = std::async(std::launch::async, [&] {
        EXPECT_TRUE(eventually(sim::is_listening));
        device.unplug();
    });
    char names[8] = {};
    ULONG size = sizeof names;
    ULONG event = 0;
    EXPECT_EQ(EXPORTED(SKF_WaitForDevEvent)(names, &size, &event), SAR_OK);
    EXPECT_EQ(event, 2u);
    EXPECT_STREQ(names, "KEY");

    const std::string window_class = sim::windows().at(0);
    EXPECT_NE(FindWindowA(window_class.c_str(), nullptr), nullptr);
    unload();
    EXPECT_EQ(FindWindowA(window_class.c_str(), nullptr), nullptr);
}

} // namespace
} // namespace test
