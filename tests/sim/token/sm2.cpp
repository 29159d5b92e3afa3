/*
 * Implements the SM2 operations on top of libgcrypt's curve arithmetic, with SM3 as the hash. The
 * curve class keeps libgcrypt's context and points to itself: points enter as 64 bytes, are
 * checked to lie on the curve, and leave as 64 bytes. Encryption and decryption reach the same
 * shared point from opposite sides and feed it to key_stream() and check_value(). Signing and
 * verifying expect a finished digest, so a caller with a message has to hash it with z_value()
 * first.
 */
#include "tests/sim/token/sm2.h"

#include "tests/sim/token/big_number.h"
#include "tests/sim/token/primitives.h"

namespace sim::chip {
namespace {

using curve_point = std::unique_ptr<gcry_mpi_point, decltype(&gcry_mpi_point_release)>;

big_number x_of(const bytes& point)
{
    return big_number(slice(point, 0, sm2_size));
}

big_number y_of(const bytes& point)
{
    return big_number(slice(point, sm2_size, sm2_size));
}

// Points come in and go out as x followed by y.
class curve {
public:
    curve() { require(!gcry_mpi_ec_new(&context_, nullptr, "sm2p256v1"), sw::internal_error); }
    ~curve() { gcry_ctx_release(context_); }
    curve(const curve&) = delete;
    curve& operator=(const curve&) = delete;

    // The 1 asks libgcrypt for a copy, so the number does not depend on the context staying alive.
    big_number parameter(const char* name) const { return big_number(gcry_mpi_ec_get_mpi(name, context_, 1)); }
    big_number order() const { return parameter("n"); }
    // The remainder runs from 0 to n - 3, so the result is 1 to n - 2, just the range
    // from_secret() accepts.
    big_number random_scalar() const { return big_number(random_bytes(sm2_size)) % (order() - 2) + 1; }
    bytes base() const { return encode(own(gcry_mpi_ec_get_point("g", context_, 1))); }

    bytes times(const big_number& factor, const bytes& point) const
    {
        const curve_point product = own(gcry_mpi_point_new(0));
        gcry_mpi_ec_mul(product.get(), factor.get(), decode(point).get(), context_);
        return encode(product);
    }

    bytes plus(const bytes& left, const bytes& right) const
    {
        const curve_point sum = own(gcry_mpi_point_new(0));
        gcry_mpi_ec_add(sum.get(), decode(left).get(), decode(right).get(), context_);
        return encode(sum);
    }

private:
    static curve_point own(gcry_mpi_point_t point) { return {point, gcry_mpi_point_release}; }

    // Z = 1 makes x and y a projective point. times() and plus() decode their inputs here, so a
    // point off the curve is refused before it is used.
    curve_point decode(const bytes& xy) const
    {
        curve_point point = own(gcry_mpi_point_set(nullptr, x_of(xy).get(), y_of(xy).get(), big_number(1).get()));
        require(gcry_mpi_ec_curve_point(point.get(), context_), sw::bad_data);
        return point;
    }

    bytes encode(const curve_point& point) const
    {
        const big_number x;
        const big_number y;
        // The point at infinity has no affine coordinates, so a product or sum that ends there is
        // refused.
        require(!gcry_mpi_ec_get_affine(x.get(), y.get(), point.get(), context_), sw::bad_data);
        return join(x.to_bytes(sm2_size), y.to_bytes(sm2_size));
    }

    gcry_ctx_t context_ = nullptr;
};

bytes key_stream(const bytes& shared_point, std::size_t size)
{
    bytes stream;
    // A round adds 32 bytes, with the counter starting at 1: 40 bytes take two rounds, and the 64
    // bytes made are cut to 40.
    for (u32 counter = 1; stream.size() < size; ++counter)
        append(stream, hash(hash_kind::sm3, join(shared_point, be32(counter))));
    return slice(stream, 0, size);
}

bytes check_value(const bytes& shared_point, const bytes& message)
{
    return hash(hash_kind::sm3,
                join(slice(shared_point, 0, sm2_size), message, slice(shared_point, sm2_size, sm2_size)));
}

} // namespace

bytes sm2_public_key::z_value(const bytes& signer_id) const
{
    const curve sm2;
    // The id's length goes in as a count of bits in two bytes: 16 bytes are 128 bits, written 00
    // 80.
    return hash(hash_kind::sm3, join(be16(8 * signer_id.size()), signer_id, sm2.parameter("a").to_bytes(sm2_size),
                                     sm2.parameter("b").to_bytes(sm2_size), sm2.base(), point));
}

bool sm2_public_key::verify(const bytes& digest, const bytes& signature) const
{
    require(digest.size() == sm2_size, sw::wrong_length);
    const curve sm2;
    const big_number n = sm2.order();
    const big_number r(slice(signature, 0, sm2_size));
    const big_number s(slice(signature, sm2_size, sm2_size));
    const big_number t = (r + s) % n;
    // Has to precede the multiplications: a zero factor gives the point at infinity, for which
    // encode() throws where a plain false is wanted.
    if (r == 0 || s == 0 || t == 0 || !(r < n && s < n)) return false;
    return (big_number(digest) + x_of(sm2.plus(sm2.times(s, sm2.base()), sm2.times(t, point)))) % n == r;
}

sm2_ciphertext sm2_public_key::encrypt(const bytes& message) const
{
    // An empty message equals its masked form, so the loop below would never end.
    require(!message.empty(), sw::wrong_length);
    const curve sm2;
    for (;;) {
        const big_number k = sm2.random_scalar();
        const bytes shared = sm2.times(k, point);
        const bytes masked = exclusive_or(message, key_stream(shared, message.size()));
        // The two are equal only if the key stream is all zeros, which would send the message in
        // the clear. Another k is drawn then.
        if (masked != message) return {sm2.times(k, sm2.base()), check_value(shared, message), masked};
    }
}

sm2_key_pair sm2_key_pair::generate()
{
    return from_secret(curve().random_scalar().to_bytes(sm2_size));
}

sm2_key_pair sm2_key_pair::from_secret(const bytes& secret)
{
    const curve sm2;
    const big_number d(secret);
    // n - 1 is excluded along with 0 because sign() needs the inverse of d + 1, and n has none
    // modulo n.
    require(d != 0 && d < sm2.order() - 1, sw::bad_data);
    return {{sm2.times(d, sm2.base())}, secret};
}

bytes sm2_key_pair::sign(const bytes& digest) const
{
    require(digest.size() == sm2_size, sw::wrong_length);
    const curve sm2;
    const big_number n = sm2.order();
    const big_number d(secret);
    for (;;) {
        const big_number k = sm2.random_scalar();
        const big_number r = (big_number(digest) + x_of(sm2.times(k, sm2.base()))) % n;
        const big_number s = (d + 1).inverse(n) * (k - r * d) % n;
        // If r + k is n, then k is -r modulo n and s comes out as n - r. verify() would get t = (r
        // + s) % n = 0 and reject the signature, so a new k is drawn.
        if (r != 0 && r + k != n && s != 0) return join(r.to_bytes(sm2_size), s.to_bytes(sm2_size));
    }
}

bytes sm2_key_pair::decrypt(const sm2_ciphertext& ciphertext) const
{
    const bytes shared = curve().times(big_number(secret), ciphertext.point);
    const bytes message = exclusive_or(ciphertext.data, key_stream(shared, ciphertext.data.size()));
    // The check is computed anew from the deciphered message, so a wrong key or altered data leads
    // to a refusal and not to a garbled message.
    require(check_value(shared, message) == ciphertext.check, sw::bad_data);
    return message;
}

} // namespace sim::chip
