/*
 * Runs the RSA side of the product API against a simulated token: key generation, import,
 * certificates, signatures, decryption and the search for a container. The fixture's helpers wrap
 * the API calls with the fixture's message and handle. Tests then compare the results with
 * host-side cryptography, with the token's own state, or with the exact commands sent. Where a
 * test scripts an answer, the script replaces the token's reply to that one command, which is how
 * failures are placed at a chosen step.
 */
#include "tests/product/keys_test.h"

namespace test {
namespace {

using namespace sim::chip;

class product_rsa : public keys_test {
protected:
    // The size variable carries the bit length in and the blob's byte length out: 8 bytes of
    // header, 256 of modulus and 4 of exponent make 268 for either key size. The modulus is
    // right-aligned in its field, so a 1024-bit key is taken from the last 128 bytes.
    rsa_public_key generate(ULONG bits)
    {
        RSAPUBLICKEYBLOB blob{};
        ULONG size = bits;
        EXPECT_DONE(PelkoGenRSAKey(&blob, &size, dev_));
        EXPECT_EQ(size, 268U);
        return {{std::end(blob.Modulus) - bits / 8, std::end(blob.Modulus)},
                {std::begin(blob.PublicExponent), std::end(blob.PublicExponent)}};
    }

    // As a certification authority sends it: enciphered under a session key that the signing key unwraps.
    ULONG import_exchange_key(const rsa_public_key& signing_key, bytes der) const
    {
        // Each padding byte holds the padding's length: 20 bytes get twelve bytes of 0C, and an
        // exact multiple of 16 gets a whole extra block. The key is taken by value, so the
        // caller's copy stays unpadded.
        const size_t padding = 16 - der.size() % 16;
        der.insert(der.end(), padding, static_cast<BYTE>(padding));
        const bytes enciphered = sm4(direction::encrypt, session_key_, der);
        const bytes wrapped = signing_key.encrypt(session_key_);
        return PelkoImportRSAKey(enciphered.data(), size_of(enciphered), wrapped.data(), size_of(wrapped), SGD_SM4_ECB,
                                 dev_);
    }

    // The tests pair selector 6 with SHA-256, 4 with SHA-1 and 1 with SM3. The room of 256 bytes
    // fits a 2048-bit key; a shorter signature is cut to the size the call reports.
    bytes sign_digest(BYTE selector) const
    {
        output signature(256);
        EXPECT_DONE(
            PelkoSignDigest(message_.data(), size_of(message_), selector, signature.buffer(), &signature.size, dev_));
        return signature.value();
    }

    ULONG verify_digest(const bytes& signature, BYTE selector) const
    {
        return PelkoVerifyDigest(signature.data(), size_of(signature), selector, message_.data(), size_of(message_),
                                 dev_);
    }

    bytes transform(decltype(&PelkoSign) function, const bytes& input) const
    {
        output result(256);
        EXPECT_DONE(function(input.data(), size_of(input), result.buffer(), &result.size, dev_));
        return result.value();
    }

    // Writes straight into the simulated token's state, so no command is recorded for it.
    container& add_container(const std::string& name) const
    {
        return token_.chip->state().add_container(token_.application(), name);
    }
};

TEST_F(product_rsa, from_a_blank_token_to_signatures_and_decryption)
{
    EXPECT_EQ(certificate_number(PelkoGetCertNo), 0);
    const rsa_public_key key = generate(2048);
    const bytes public_key = join(key.modulus, key.exponent);
    EXPECT_BYTES(read(PelkoGetPubKey), join("00000100 00080000"_hex, public_key));
    ASSERT_DONE(PelkoWriteCert(certificate_of(1500).data(), dev_));
    EXPECT_EQ(certificate_number(PelkoGetCertNo), 1);
    EXPECT_BYTES(read(PelkoReadCert), certificate_of(1500));

    const bytes signature = sign_digest(6);
    leave_for_openssl("rsa_sha256", public_key, signature);
    leave_for_openssl("rsa_sha1", public_key, sign_digest(4));
    EXPECT_DONE(verify_digest(signature, 6));
    EXPECT_REFUSED(verify_digest(signature, 4));
    // PelkoSign gets the finished digest info, while PelkoSignDigest hashes the message and builds
    // it. The signature padding is deterministic, so both give the same bytes.
    const bytes encoded = digest_info(hash_kind::sha256, hash(hash_kind::sha256, message_));
    EXPECT_BYTES(transform(PelkoSign, encoded), signature);

    const bytes certificate = data_file("der/certificate_rsa.der");
    ASSERT_DONE(import_exchange_key(key, data_file("der/rsa1024.der")));
    ASSERT_DONE(PelkoSetCertNo(2, dev_));
    ASSERT_DONE(PelkoWriteCert(certificate.data(), dev_));
    EXPECT_EQ(certificate_number(PelkoGetCertNo), 3);
    EXPECT_BYTES(read(PelkoReadCert), certificate);
    EXPECT_EQ(container_count(), 1U);

    // The 128-byte modulus sits at the end of its 256-byte field, behind 8 header bytes, so it
    // starts at 8 + 128 = 136.
    const rsa_public_key exchange_key{slice(read(PelkoGetPubKey), 136, 128), "00010001"_hex};
    EXPECT_NE(to_hex(certificate).find(to_hex(exchange_key.modulus)), std::string::npos);
    EXPECT_BYTES(transform(PelkoRSADecrypt, exchange_key.encrypt(message_)), message_);
    EXPECT_BYTES(transform(PelkoRSADecrypt, transform(PelkoRSAEncrypt, message_)), message_);
    // With the exchange usage selected, PelkoSignDigest signs with the exchange key, but PelkoSign
    // still gives the signing key's earlier signature.
    EXPECT_TRUE(exchange_key.verify(encoded, sign_digest(6)));
    EXPECT_DONE(verify_digest(sign_digest(6), 6));
    EXPECT_BYTES(transform(PelkoSign, encoded), signature);
    EXPECT_FALSE(log_.reveals(session_key_));
    EXPECT_TRUE(log_.has_bare_header("pbWrappedKey:"));
    EXPECT_TRUE(log_.has_bare_header("pbEncryptedData:"));
}

TEST_F(product_rsa, another_hash_selector_goes_to_the_token_as_it_is)
{
    const rsa_public_key key = generate(1024);
    EXPECT_TRUE(key.verify(digest_info(hash_kind::sm3, hash(hash_kind::sm3, message_)), sign_digest(1)));
}

TEST_F(product_rsa, the_first_container_of_the_selected_usage_is_used)
{
    // The expected commands are one 46 and then a pair of 42 and 4A for each container looked at:
    // "empty", "exchange" and "signing". "VORN_ECC" is passed over without a pair although it has
    // both certificates, and "later" is not reached because the search stops at the first match.
    add_container("VORN_ECC").certificates = {bytes{1}, bytes{1}};
    add_container("empty");
    add_container("exchange").certificates[exchange] = {2};
    add_container("signing").keys[signing] = rsa_key_pair::generate(1024, true);
    add_container("later").certificates = {bytes{3}, bytes{3}};
    const auto name = [&] {
        output found(64);
        EXPECT_DONE(PelkoGetContainerName(found.text(), dev_));
        return found.data;
    };

    EXPECT_BYTES(name(), "'signing' EE ...");
    EXPECT_BYTES(take_instructions(), "46 42 4A 42 4A 42 4A");
    EXPECT_DONE(PelkoSetCertNo(2, dev_));
    // Neither the refused calls nor the ECC selection may disturb the RSA usage: the next name is
    // still that of the exchange container, which qualifies by its certificate alone.
    EXPECT_REFUSED(PelkoSetCertNo(3, dev_));
    EXPECT_REFUSED(PelkoSetCertNo(0, dev_));
    EXPECT_REFUSED(PelkoSetCertNo(1, nullptr));
    EXPECT_DONE(PelkoECCSetCertNo(1, dev_));
    EXPECT_BYTES(name(), "'exchange' EE ...");
    EXPECT_EQ(certificate_number(PelkoGetCertNo), 0) << "no RSA container has one";
}

TEST_F(product_rsa, the_container_name_comes_from_a_search_of_its_own)
{
    add_container("VORN_ECC").certificates = {bytes{1}, bytes{1}};
    add_container("signing").keys[signing] = rsa_key_pair::generate(1024, true);
    take_instructions();
    const auto searched = [&] {
        // The commands are copied before the records are cleared, so that the next search is
        // counted from zero.
        const std::vector<sim::command> commands = token_.device->commands();
        token_.device->clear_records();
        EXPECT_EQ(commands.size(), 3U);
        // The length 0009 covers the two bytes 1A01 and the seven letters of "signing".
        const char* search[] = {"80 46 00 00 00 0002 1A01", "80 42 00 00 00 0009 1A01 'signing' 0002",
                                "80 4A 00 00 00 0009 1A01 'signing' 000B"};
        for (size_t i = 0; i < std::min(commands.size(), std::size(search)); ++i)
            EXPECT_BYTES(commands[i].apdu, search[i]) << i;
    };

    output name(64);
    EXPECT_DONE(PelkoGetContainerName(name.text(), dev_));
    // Seven letters and 57 untouched bytes fill the 64, so no terminating zero is written.
    EXPECT_BYTES(name.data, "'signing' EE*57");
    searched();

    ASSERT_DONE(PelkoSetCertNo(2, dev_));
    output none(64);
    EXPECT_REFUSED(PelkoGetContainerName(none.text(), dev_)) << "no container holds an exchange key";
    EXPECT_BYTES(none.data, "EE*64");
    // The failed call sends the same three commands again; the container found before is not taken
    // from memory.
    searched();
}

TEST_F(product_rsa, a_certificate_without_a_container_gets_one_with_a_random_name)
{
    generate(1024);
    PelkoSetCertNo(2, dev_);
    EXPECT_BYTES(read(PelkoReadCert), "");

    // The new name is made from 16 random bytes (0010 in the command), written as 32 lower-case
    // hex digits.
    script().expect("80 50 00 00 00 0010", "00112233445566778899AABBCCDDEEF1 9000");
    EXPECT_DONE(PelkoWriteCert(certificate_of(4096).data(), dev_));
    EXPECT_BYTES(token_.application().container_named("00112233445566778899aabbccddeef1").certificates[exchange],
                 certificate_of(4096));
    EXPECT_REFUSED(PelkoWriteCert(certificate_of(4097).data(), dev_));
}

TEST_F(product_rsa, a_certificate_with_another_header_is_refused_before_any_command)
{
    // The write calls take no length, so the size has to come from the certificate's own header,
    // and none of these starts with 30 82. The last one is a single byte, so nothing may be read
    // after a wrong first byte.
    for (const bytes& start : {"30 81 90"_hex, "30 03 02"_hex, "30 83 00"_hex, "31 82"_hex, "'-'"_hex}) {
        EXPECT_REFUSED(PelkoWriteCert(start.data(), dev_));
        EXPECT_REFUSED(PelkoECCWriteCert(start.data(), dev_));
    }
    EXPECT_BYTES(take_instructions(), "");
}

TEST_F(product_rsa, a_failure_in_the_search_is_a_failure_of_the_call)
{
    generate(1024);
    ASSERT_DONE(PelkoWriteCert(certificate_of(300).data(), dev_));
    // Two of the answers report success with 9000 but carry a body that has to be refused: a name
    // of 300 bytes, and a lone byte 01.
    const std::pair<const char*, const char*> failures[] = {
        {"80 46 ...", "6F00"}, {"80 46 ...", "41*300 00 00 9000"}, {"80 42 ...", "6A91"}, {"80 4A ...", "01 9000"}};
    for (const auto& [command, answer] : failures) {
        // Each answer is scripted twice, because PelkoGetCertNo and PelkoReadCert each search for
        // themselves.
        script().expect(command, answer).expect(command, answer);
        BYTE number = 0xEE;
        EXPECT_REFUSED(PelkoGetCertNo(&number, dev_)) << answer;
        EXPECT_EQ(number, 0);
        EXPECT_BYTES(read(PelkoReadCert), "");
    }
}

TEST_F(product_rsa, a_failed_generation_leaves_the_bit_length)
{
    RSAPUBLICKEYBLOB blob{};
    ULONG bits = 1024;
    // The commands are listed in the order they are sent, and each round fails one step later. The
    // failing command must be the last one recorded, which shows that nothing follows a failure.
    for (const char* command : {"80 50 ...", "80 40 ...", "80 54 ..."}) {
        script().expect(command, "6A84");
        EXPECT_REFUSED(PelkoGenRSAKey(&blob, &bits, dev_)) << command;
        EXPECT_BYTES(token_.device->commands().back().apdu, command);
    }
    EXPECT_EQ(bits, 1024U);
}

TEST_F(product_rsa, a_name_beyond_the_hosts_room_is_not_copied)
{
    // The call is given no room, so the limit is the library's own, and 64 characters already
    // exceed it.
    add_container(std::string(64, 'N')).certificates[signing] = {1};
    output name(64);
    EXPECT_REFUSED(PelkoGetContainerName(name.text(), dev_));
    EXPECT_BYTES(name.data, "EE*64");
}

} // namespace
} // namespace test
