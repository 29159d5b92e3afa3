// The blobs of GM/T 0016 and the token's records, both as literal bytes. FF marks what must not be copied.

#include "api_crypto/token_records.h"
#include "tests/support/test.h"

namespace test {
namespace {

using namespace zrskf;

// A blob in memory of exactly the size given, so that the sanitizer sees one byte too many.
template <class Blob>
struct blob {
    explicit blob(const std::string& content) : memory(hex(content)) {}

    // The reference points into memory, so a blob made within an expression can be used just until
    // that expression ends.
    Blob& operator*() { return *reinterpret_cast<Blob*>(memory.data()); }

    bytes memory;
};

// Only the lower 32 bytes of each 64-byte field count. An FF in a record means padding was copied
// out; an FF lost from a blob means padding was written.
const std::string blob_point = " FF*32 0A*32 FF*32 0B*32 ";
const std::string token_point = " 0A*32 0B*32 ";

TEST(token_records, sm2_keys_and_signatures_go_to_the_token)
{
    EXPECT_BYTES(ecc_pubkey_record(*blob<ECCPUBLICKEYBLOB>("00010000" + blob_point)), "00000100" + token_point);
    EXPECT_BYTES(ecc_signature_to_token(*blob<ECCSIGNATUREBLOB>(blob_point)), token_point);
    // The private key goes over with all 64 bytes of its field, upper half included, whereas
    // points and signatures lose theirs.
    EXPECT_BYTES(ext_ecc_key_record(*blob<ECCPRIVATEKEYBLOB>("00010000 0C*32 0D*32")),
                 "00010200 00010000 00*128 0C*32 0D*32");
}

TEST(token_records, sm2_keys_and_signatures_come_from_the_token_whole_or_not_at_all)
{
    blob<ECCPUBLICKEYBLOB> key("FF*132");
    // A point takes 64 bytes. One byte less must leave even the bit length unwritten.
    EXPECT_FALSE(ecc_point_from_token(byte_reader("01*63"_hex), *key));
    EXPECT_BYTES(key.memory, "FF*132");
    EXPECT_TRUE(ecc_point_from_token(byte_reader(hex(token_point)), *key));
    EXPECT_BYTES(key.memory, "00010000" + blob_point);

    blob<ECCSIGNATUREBLOB> signature("FF*128");
    // The token puts 4 bytes ahead of r and s. Three bytes end inside them, and 67 = 4 + 63 ends
    // one short of s.
    EXPECT_FALSE(ecc_signature_from_token(byte_reader("01*3"_hex), *signature));
    EXPECT_FALSE(ecc_signature_from_token(byte_reader("01*67"_hex), *signature));
    EXPECT_BYTES(signature.memory, "FF*128");
    EXPECT_TRUE(ecc_signature_from_token(byte_reader(hex("01*4" + token_point)), *signature));
    EXPECT_BYTES(signature.memory, blob_point);
}

TEST(token_records, a_ciphertext_goes_both_ways)
{
    const std::string as_blob = blob_point + "0C*32 10000000 0D*16";
    const std::string as_record = "00000100 04" + token_point + "0C*32 00000010 0D*16";
    EXPECT_BYTES(ecccipherblob_to_token(*blob<ECCCIPHERBLOB>(as_blob)), as_record);

    blob<ECCCIPHERBLOB> cipher("FF*180");
    // The 16 is the room for data in the blob. The nine bytes after the ciphertext are ignored.
    EXPECT_TRUE(ecccipherblob_from_token(hex(as_record + " 01*9"), 16, *cipher));
    EXPECT_BYTES(cipher.memory, as_blob);
}

TEST(token_records, a_ciphertext_is_no_longer_than_what_arrived_or_than_its_blob)
{
    blob<ECCCIPHERBLOB> cipher("FF*180");
    // The length stands after 4 + 1 + 96 = 101 bytes. These answers end before it, within it, or
    // one byte short of the 16 it claims, and the blob stays untouched.
    for (const char* answer : {"", "01*101 000000", "01*101 00000010 0D*15"}) {
        EXPECT_FALSE(ecccipherblob_from_token(hex(answer), 16, *cipher)) << answer;
        EXPECT_BYTES(cipher.memory, "FF*180");
    }
    // More data is claimed than the room of 16, so the data area must stay as it was. The fields
    // ahead of it are not checked here.
    for (const char* answer : {"01*101 00000011 0D*17", "01*101 FFFFFFFF 0D*17"}) {
        EXPECT_FALSE(ecccipherblob_from_token(hex(answer), 16, *cipher)) << answer;
        EXPECT_BYTES(byte_view(cipher.memory).last(16), "FF*16");
    }
}

TEST(token_records, an_envelope_has_at_most_256_bits_and_a_wrapped_key_of_64_bytes)
{
    // Fills every field that is to be left out with FF, so that its appearance in the record fails
    // the test.
    const auto envelope = [](const std::string& bits, const std::string& wrapped) {
        return blob<ENVELOPEDKEYBLOB>("FF*4 01040000 " + bits + " FF*32 01*32 FF*4 FF*32 02*32 FF*32 03*32" +
                                      blob_point + "0C*32 " + wrapped);
    };
    const std::string ciphertext = " 04" + token_point + "0C*32 ";

    // 0xC0 = 192 bits give a private key length of 0x18 = 24, but all 32 bytes follow it.
    EXPECT_BYTES(envelopedkeyblob_to_token(*envelope("C0000000", "10000000 0D*16")).value(),
                 "00020400 00000401 000000C0" + ciphertext + "00000010 0D*16 000000C0 02*32 03*32 00000018 01*32");
    // 0x200 = 512 bits are reduced to 0x100 and so to a length of 0x20 = 32. The wrapped key of 64
    // bytes is the longest accepted; 65 fail below.
    EXPECT_BYTES(envelopedkeyblob_to_token(*envelope("00020000", "40000000 0D*64")).value(),
                 "00020400 00000401 00000100" + ciphertext + "00000040 0D*64 00000100 02*32 03*32 00000020 01*32");
    EXPECT_FALSE(envelopedkeyblob_to_token(*envelope("00010000", "41000000 0D*65")));
}

TEST(token_records, the_two_forms_of_an_rsa_key_differ_for_unusual_sizes)
{
    // For 1025 bits the verifying form keeps the blob's byte order and rounds down to 128 bytes.
    // The operating form is big-endian and rounds up to 129, which brings in one 0A. For the usual
    // sizes both forms agree.
    const std::tuple<ULONG, const char*, const char*> cases[] = {
        {1024, "00000400 0B*128 00010001", "00000400 0B*128 00010001"},
        {2048, "00000800 0A*128 0B*128 00010001", "00000800 0A*128 0B*128 00010001"},
        {1025, "01040000 0B*128 00010001", "00000401 0A 0B*128 00010001"},
    };
    blob<RSAPUBLICKEYBLOB> key("FF*8 0A*128 0B*128 00010001");
    for (const auto& [bits, to_verify, to_operate] : cases) {
        (*key).BitLen = bits;
        EXPECT_BYTES(rsa_pubkey_record(*key, rsa_record_form::verify_and_wrap).value(), to_verify);
        EXPECT_BYTES(rsa_pubkey_record(*key, rsa_record_form::operation).value(), to_operate);
    }
    // The second value would wrap when rounded up: 0xFFFFFFFF + 7 is 6 in 32 bits, which gives a
    // modulus of no bytes.
    for (const ULONG bits : {2049U, 0xFFFFFFFFU}) {
        (*key).BitLen = bits;
        EXPECT_FALSE(rsa_pubkey_record(*key, rsa_record_form::verify_and_wrap));
        EXPECT_FALSE(rsa_pubkey_record(*key, rsa_record_form::operation));
    }
}

TEST(token_records, a_private_rsa_key_has_the_end_of_each_field)
{
    // With 1024 bits the modulus and private exponent use the last 128 of 256 bytes, and the five
    // CRT values the last 64 of 128. The algorithm identifier keeps its byte order, while the bit
    // length is turned round.
    blob<RSAPRIVATEKEYBLOB> key("00000100 00040000 FF*128 01*128 00010001 FF*128 02*128 "
                                "FF*64 03*64 FF*64 04*64 FF*64 05*64 FF*64 06*64 FF*64 07*64");
    EXPECT_BYTES(rsaprivatekeyblob_to_token(*key).value(),
                 "00000100 00000400 01*128 00010001 02*128 03*64 04*64 05*64 06*64 07*64");
    (*key).BitLen = 2049;
    EXPECT_FALSE(rsaprivatekeyblob_to_token(*key));
}

TEST(token_records, an_rsa_key_from_the_token_is_right_aligned_and_fits_its_blob)
{
    blob<RSAPUBLICKEYBLOB> key("FF*268");
    // In turn: one byte short of 128 + 4, a complete key of 4096 bits that is too large for the
    // blob, and a key of no bits.
    EXPECT_FALSE(rsa_pubkey_from_token(byte_reader("01*131"_hex), 1024, 128, *key));
    EXPECT_FALSE(rsa_pubkey_from_token(byte_reader("01*516"_hex), 4096, 512, *key));
    EXPECT_FALSE(rsa_pubkey_from_token(byte_reader("01*4"_hex), 0, 0, *key));
    EXPECT_BYTES(key.memory, "FF*268");
    EXPECT_TRUE(rsa_pubkey_from_token(byte_reader("0A*128 00010001"_hex), 1024, 128, *key));
    // The upper half of the modulus field is left alone, so clearing it is up to the caller.
    EXPECT_BYTES(key.memory, "00000100 00040000 FF*128 0A*128 00010001");
}

} // namespace
} // namespace test
