#pragma once

#include "foundation/text.h"

#include <zrskf/pelko.h>

#include <optional>
#include <string>

namespace zrskf {

// The name of the product's application, and of its SM2 container.
constexpr const char* product_name = "VORN_ECC";

// A handle that the product API keeps between calls. It serves only the device that it was opened through.
class kept_handle {
public:
    HANDLE of(DEVHANDLE device) const { return device == device_ ? handle_ : nullptr; }

    // Calls open(HANDLE*) and keeps what it gives. The handle that it replaces stays open.
    template <class Open>
    ULONG open(DEVHANDLE device, Open open)
    {
        HANDLE opened = nullptr;
        const ULONG result = open(&opened);
        if (result != SAR_OK) return result;
        device_ = device;
        handle_ = opened;
        return SAR_OK;
    }

    void close(DEVHANDLE device, ULONG(DEVAPI* close_handle)(HANDLE))
    {
        if (!of(device)) return;
        close_handle(handle_);
        forget();
    }

    void forget() { handle_ = nullptr; }

private:
    DEVHANDLE device_ = nullptr;
    HANDLE handle_ = nullptr;
};

// The state of the product API, one for the process. It has no lock: the host calls from one thread at a time.
struct pelko_context {
    static constexpr size_t slot_count = 8;

    // The name of the token in each slot; empty for a free one. Slot 0 has the alias "USB1".
    std::array<std::string, slot_count> dev_name;

    // Which key pair and certificate the RSA and the SM2 functions use.
    u8 rsa_sign_flag = 1;
    u8 ecc_sign_flag = 1;

    kept_handle app_handle;
    kept_handle ecc_cont_handle;

    // The name of the RSA container that the last search found; empty when it found none.
    std::string rsa_cont_name;

    // The first opens the product application only when no handle is kept for the device.
    ULONG open_app(DEVHANDLE device);
    ULONG reopen_app(DEVHANDLE device);
};

extern pelko_context g_pelko_context;

// The frame of a product function: 1 when the body succeeds, 0 when it fails or throws.
template <class Body>
ULONG product_call(Body body) noexcept
{
    try {
        return body() ? PELKO_SUCCESS : PELKO_FAILURE;
    } catch (...) {
        return PELKO_FAILURE;
    }
}

// The frame of a function that is one standard call, given the application's handle.
template <class Call>
ULONG with_app(DEVHANDLE device, Call call)
{
    return product_call([&] {
        return g_pelko_context.open_app(device) == SAR_OK && call(g_pelko_context.app_handle.of(device)) == SAR_OK;
    });
}

// The names that list(buffer, length) gives within `Capacity` bytes; no value when it fails.
template <size_t Capacity, class List>
std::optional<std::vector<std::string>> list_names(List list)
{
    std::array<char, Capacity> names{};
    ULONG length = Capacity;
    if (list(names.data(), &length) != SAR_OK) return std::nullopt;
    return split_names(first_at_most(bytes_of({names.data(), names.size()}), length));
}

} // namespace zrskf
