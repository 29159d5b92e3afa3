#include "crypto/certificate.h"

#include "tests/support/test.h"

namespace test {
namespace {

using zrskf::certificate;

TEST(certificate_reader, gives_names_serial_dates_and_key)
{
    const auto loaded = certificate::load(data_file("der/certificate_rsa.der"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->subject_common_name(), "Alice");
    EXPECT_EQ(loaded->issuer_common_name(), "Test CA");
    EXPECT_BYTES(loaded->raw_issuer(), "3012 3110 300E 0603550403 0C07 'Test CA'");
    EXPECT_BYTES(loaded->raw_serial(), "0123456789");
    EXPECT_EQ(loaded->valid_from(), "20240102030405");
    EXPECT_EQ(loaded->valid_to(), "20511231235958");

    const bytes numbers = data_file("der/rsa1024.numbers");
    const auto key = loaded->rsa_public_key();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->bit_length, 1024U);
    EXPECT_BYTES(key->modulus, std::string(numbers.begin(), std::ranges::find(numbers, '\n')));
    EXPECT_BYTES(key->exponent, "010001");
}

TEST(certificate_reader, gives_nothing_for_what_a_certificate_lacks)
{
    const auto loaded = certificate::load(data_file("der/certificate_p256.der"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->subject_common_name(), "");
    EXPECT_FALSE(loaded->rsa_public_key());
}

TEST(certificate_reader, refuses_other_bytes)
{
    bytes cut = data_file("der/certificate_rsa.der");
    cut.pop_back();
    for (const bytes& der : {cut, bytes(), data_file("der/rsa1024.der")})
        EXPECT_FALSE(certificate::load(der));
}

} // namespace
} // namespace test
