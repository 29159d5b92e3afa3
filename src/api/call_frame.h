#pragma once

// What every function of the standard and vendor families does around its own work.

#include "api/module.h"
#include "foundation/logger.h"
#include "objects/gm_sc_dev_mgr.h"

#include <zrskf/skf.h>

#include <new>
#include <stdexcept>

namespace zrskf {

struct api_lock : zr_auto_mutex {
    api_lock() : zr_auto_mutex(&g_api_mutex, api_mutex_name) {}
};

// Lets no exception reach the host.
template <class Body>
ULONG guarded(Body body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return SAR_MEMORYERR;
    } catch (const std::length_error&) {
        return SAR_MEMORYERR;
    } catch (...) {
        return SAR_FAIL;
    }
}

inline HANDLE to_handle(const gm_handle& object)
{
    return reinterpret_cast<HANDLE>(std::uintptr_t{object.handle_id()});
}

// These need the API lock.
std::optional<dev_ref> find_dev(HANDLE handle);
std::optional<app_ref> find_app(HANDLE handle);
std::optional<cont_ref> find_container(HANDLE handle);
std::optional<key_ref> find_key(HANDLE handle);
std::optional<mac_ref> find_mac(HANDLE handle);
std::optional<digest_ref> find_digest(HANDLE handle);

// For a function without a frame of its own. As in the frame, an unknown handle is reported first.
template <class Ref>
ULONG refuse_arguments(std::optional<Ref> (*find)(HANDLE), HANDLE handle, ULONG error = SAR_INVALIDPARAMERR)
{
    const api_lock lock;
    return find(handle) ? error : SAR_INVALIDHANDLEERR;
}

// Departures from the usual frame.
enum class frame { usual, unlocked, no_entry_line };

// One call: it holds the API lock, and writes the entry line when made and the leave line when it ends.
class api_call {
public:
    // The details follow "enter name()". They must hold no secret.
    template <class... Values>
    explicit api_call(const char* name, log_format<sizeof...(Values)> details = "", const Values&... values)
        : api_call(frame::usual, name, details, values...)
    {
    }

    template <class... Values>
    api_call(frame kind, const char* name, log_format<sizeof...(Values)> details = "", const Values&... values)
        : lock_(kind == frame::unlocked ? nullptr : &g_api_mutex, api_mutex_name), leave_name_(name)
    {
        if (kind != frame::no_entry_line)
            zr_logger::write(log_message().format("enter %s()", name).format(details, values...));
    }

    ~api_call()
    {
        if (leave_name_) zr_logger::log("leave %s(), ret=%08x", leave_name_, result_);
    }

    template <class Body>
    ULONG run(Body body)
    {
        return result_ = guarded(body);
    }

    // Runs the body on the object that a handle was found to name.
    template <class Ref, class Body>
    ULONG on(const std::optional<Ref>& found, Body body)
    {
        constexpr ULONG not_found = std::is_same_v<Ref, dev_ref> ? SAR_INVALIDPARAMERR : SAR_INVALIDHANDLEERR;
        return run([&]() -> ULONG { return found ? body(*found) : not_found; });
    }

    // Ends the call ahead of its lookup.
    ULONG refuse(ULONG error) { return result_ = error; }

    // These three change the leave line. The last two pass the result through.
    void leave_as(const char* name) { leave_name_ = name; }

    ULONG leave_silently(ULONG result)
    {
        leave_name_ = nullptr;
        return result;
    }

    template <class... Values>
    ULONG leave_with(ULONG result, log_format<sizeof...(Values)> line, const Values&... values)
    {
        zr_logger::log(line, values...);
        return leave_silently(result);
    }

private:
    zr_auto_mutex lock_;
    const char* leave_name_;
    ULONG result_ = SAR_OK;
};

// For a trace of an in/out argument that may be missing.
template <class Value>
Value value_at(const Value* argument)
{
    return argument ? *argument : Value{};
}

// No bytes for a missing argument.
inline byte_view bytes_if_given(const void* argument, size_t size)
{
    return argument ? byte_view(static_cast<const u8*>(argument), size) : byte_view();
}

// An input of no bytes needs no pointer.
inline bool is_missing(const void* input, size_t length)
{
    return !input && length != 0;
}

// For the arguments that a command carries in one byte.
constexpr u8 low_byte(std::integral auto value)
{
    return static_cast<u8>(value);
}

} // namespace zrskf
