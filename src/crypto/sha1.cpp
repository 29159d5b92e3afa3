#include "crypto/sha1.h"

#include <mbedtls/sha1.h>

namespace zrskf {

secure_array<20> sha1(byte_view data)
{
    secure_array<20> digest;
    mbedtls_sha1(data.data(), data.size(), digest.data()); // only hardware back ends can fail
    return digest;
}

} // namespace zrskf
