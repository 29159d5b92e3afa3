#pragma once

#include "foundation/log_message.h"

namespace zrskf {

// Appends trace records to "zr_log.log" in the temporary directory, which all processes share.
// It never fails its caller and leaves the thread's last-error value alone. Hand it no secret.
class zr_logger {
public:
    template <class... Values>
    static void log(log_format<sizeof...(Values)> format, const Values&... values) noexcept
    {
        write(log_message().format(format, values...));
    }

    // A header record, then the data in rows of 16 bytes. Without data, only the header.
    template <class... Values>
    static void log_hex(byte_view data, log_format<sizeof...(Values)> format, const Values&... values) noexcept
    {
        write(log_message().format(format, values...), data);
    }

    static void write(const log_message& message, byte_view dump = {}) noexcept;
};

// The temporary directory with its closing backslash, or "d:\" when the system names none.
std::string_view os_temp_path();

} // namespace zrskf
