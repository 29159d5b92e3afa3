#pragma once

#include <mbedtls/bignum.h>

namespace zrskf {

// Owns an mbed TLS context, given its two functions. Freeing a context wipes it.
template <class Context, void (*Init)(Context*), void (*Free)(Context*)>
class mbedtls_object {
public:
    mbedtls_object() { Init(&context_); }
    mbedtls_object(const mbedtls_object&) = delete;
    mbedtls_object& operator=(const mbedtls_object&) = delete;
    ~mbedtls_object() { Free(&context_); }

    Context* get() { return &context_; }
    const Context* operator->() const { return &context_; }

private:
    Context context_;
};

using mbedtls_number = mbedtls_object<mbedtls_mpi, mbedtls_mpi_init, mbedtls_mpi_free>;

} // namespace zrskf
