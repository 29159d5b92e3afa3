/*
 * Derives a printable, repeatable device name from a path.
 */
#include "device/dev_name.h"

#include "crypto/sha1.h"

#include <mbedtls/base64.h>

namespace zrskf {

std::string make_dev_name(std::string_view path)
{
    const auto digest = sha1(bytes_of(path));
    // Twenty bytes encode to 28 characters, and mbed TLS needs one more for the terminating zero.
    std::array<u8, 29> text{};
    size_t length = 0;
    mbedtls_base64_encode(text.data(), text.size(), &length, digest.data(), digest.size());
    return std::string(text_in(text));
}

} // namespace zrskf
