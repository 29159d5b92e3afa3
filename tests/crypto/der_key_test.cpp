#include "tests/support/test.h"

#include <zrskf/zrf.h>

#include <sstream>

namespace test {
namespace {

constexpr const char* untouched = "EE*1164";

// The blob after the call, which starts as all EE.
bytes convert(bytes der, ULONG expected_result)
{
    bytes blob = hex(untouched);
    EXPECT_EQ(ZRF_X509Der2RSAPRIVATEKEYBLOB(der.data(), static_cast<ULONG>(der.size()),
                                            reinterpret_cast<RSAPRIVATEKEYBLOB*>(blob.data())),
              expected_result);
    return blob;
}

// The key's numbers as openssl printed them, each at the end of its field.
std::string expected_numbers(size_t bits)
{
    const bytes file = data_file("der/rsa" + std::to_string(bits) + ".numbers");
    std::istringstream numbers(std::string(file.begin(), file.end()));
    std::string fields;
    for (const size_t field : {256U, 4U, 256U, 128U, 128U, 128U, 128U, 128U}) {
        const size_t written = field == 4 ? field : field * bits / 2048;
        std::string digits;
        numbers >> digits;
        fields += std::string(2 * (field - written), 'E') + std::string(2 * written - digits.size(), '0') + digits;
    }
    return fields;
}

TEST(der_key, converts_pkcs1_and_pkcs8_and_leaves_the_bytes_in_front_of_short_numbers)
{
    const std::string full = "00000100 00080000" + expected_numbers(2048);
    EXPECT_BYTES(convert(data_file("der/rsa2048.der"), 0), full);
    EXPECT_BYTES(convert(data_file("der/rsa2048_pkcs8.der"), 0), full);
    EXPECT_BYTES(convert(data_file("der/rsa1024.der"), 0), "00000100 00040000" + expected_numbers(1024));
}

TEST(der_key, leaves_the_blob_untouched_for_a_key_that_is_unsuitable_or_does_not_fit)
{
    for (const std::string name : {"rsa_encrypted", "rsa_public", "sm2", "p256", "certificate_rsa", "rsa3072",
                                   "rsa_long_primes", "rsa_long_exponent"})
        EXPECT_BYTES(convert(data_file("der/" + name + ".der"), 1), untouched) << name;
}

TEST(der_key, refuses_a_cut_key_and_null_arguments)
{
    bytes key = data_file("der/rsa1024.der");
    for (auto end = key.begin(); end != key.end(); ++end)
        EXPECT_BYTES(convert({key.begin(), end}, 1), untouched);

    RSAPRIVATEKEYBLOB blob{};
    const auto size = static_cast<ULONG>(key.size());
    EXPECT_EQ(ZRF_X509Der2RSAPRIVATEKEYBLOB(nullptr, size, &blob), 1U);
    EXPECT_EQ(ZRF_X509Der2RSAPRIVATEKEYBLOB(key.data(), size, nullptr), 1U);
}

TEST(der_key, takes_no_lock_and_writes_no_log)
{
    const log_mark log;
    convert(data_file("der/rsa1024.der"), 0);
    EXPECT_EQ(log.text(), "");
}

} // namespace
} // namespace test
