#include "tests/hostile/samples.h"

#include "tests/sim/token/primitives.h"

#include <zrskf/skf.h>

namespace hostile {
namespace {

using namespace sim::chip;

// The two values of a point or a signature, each in a field of 64 bytes.
bytes two_fields(const bytes& pair)
{
    return join(right_aligned(slice(pair, 0, sm2_size), 64), right_aligned(slice(pair, sm2_size, sm2_size), 64));
}

bytes counted(const bytes& data)
{
    return join(le32(static_cast<u32>(data.size())), data);
}

bytes der(u8 tag, const bytes& content)
{
    return join(bytes{tag, 0x82}, be16(content.size()), content);
}

bytes pkcs1(const rsa_key_pair& key)
{
    bytes numbers{0x02, 0x01, 0x00};
    for (const bytes& number : {key.modulus, key.exponent, key.d, key.p, key.q, key.dp, key.dq, key.q_inverse})
        append(numbers, der(0x02, join(bytes{0}, number)));
    return der(0x30, numbers);
}

bytes padded(const bytes& data)
{
    const size_t missing = 16 - data.size() % 16;
    return join(data, bytes(missing, static_cast<u8>(missing)));
}

} // namespace

sample_set::sample_set()
{
    start_libgcrypt();
    message = random_bytes(1200);
    digest = hash(hash_kind::sha256, message);
    session_key = random_bytes(16);
    certificate = der(0x30, message);

    rsa = rsa_key_pair::generate(1024, true);
    rsa_public_blob = join(le32(SGD_RSA), le32(1024), right_aligned(rsa.modulus, 256), rsa.exponent);
    rsa_private_blob = join(rsa_public_blob, right_aligned(rsa.d, 256));
    for (const bytes& half : {rsa.p, rsa.q, rsa.dp, rsa.dq, rsa.q_inverse})
        append(rsa_private_blob, right_aligned(half, 128));
    rsa_der = pkcs1(rsa);
    encrypted_rsa_der = sm4(direction::encrypt, session_key, padded(rsa_der));
    rsa_signature = rsa.sign(digest);
    rsa_digest_signature = rsa.sign(digest_info(hash_kind::sha256, digest));
    rsa_wrapped_key = rsa.encrypt(session_key);

    sm2 = sm2_key_pair::generate();
    sm2_public_blob = join(le32(sm2_bits), two_fields(sm2.point));
    sm2_private_blob = join(le32(sm2_bits), right_aligned(sm2.secret, 64));
    sm2_signature = two_fields(sm2.sign(digest));

    const sm2_ciphertext wrapped = sm2.encrypt(session_key);
    sm2_wrapped_key = join(two_fields(wrapped.point), wrapped.check, counted(wrapped.data));
    sm2_product_record = join(counted(wrapped.point), counted(wrapped.data), counted(wrapped.check));
    sm2_envelope =
        join(le32(1), le32(SGD_SM4_ECB), le32(sm2_bits),
             right_aligned(sm4(direction::encrypt, session_key, sm2.secret), 64), sm2_public_blob, sm2_wrapped_key);
}

const sample_set& samples()
{
    static const sample_set made;
    return made;
}

} // namespace hostile
