#pragma once

#include "tests/product/product_test.h"

#include <fstream>

namespace test {

// What the tests of the RSA and the SM2 functions share: a token that is set up, with its user logged in.
class keys_test : public product_test {
protected:
    keys_test() { set_up_and_log_in(); }

    // Any DER sequence of that size passes for a certificate.
    static bytes certificate_of(size_t size)
    {
        return sim::chip::join("30 82"_hex, sim::chip::be16(size - 4), counting_bytes(size - 4));
    }

    int certificate_number(decltype(&PelkoGetCertNo) function) const
    {
        BYTE number = 0xEE;
        EXPECT_DONE(function(&number, dev_));
        return number;
    }

    // Empty when it is refused.
    bytes read(decltype(&PelkoReadCert) function) const
    {
        output result(4096);
        return function(result.buffer(), &result.size, dev_) == PELKO_SUCCESS ? result.value() : bytes();
    }

    // The hidden one is not counted.
    size_t container_count() const { return token_.application().containers.size() - 1; }

    // A Windows program cannot run openssl, so the script verify_signatures does it after this suite.
    void leave_for_openssl(const std::string& name, const bytes& public_key, const bytes& signature) const
    {
        std::ofstream file(ZRSKF_SIGNATURES "/" + name, std::ios::binary);
        file << std::string(message_.begin(), message_.end()) << '\n'
             << to_hex(public_key) << '\n'
             << to_hex(signature) << std::endl;
        EXPECT_TRUE(file.good()) << name;
    }

    const bytes message_ = "'Pay 100 to Alice'"_hex;
    const bytes session_key_ = "'the session key!'"_hex;
};

} // namespace test
