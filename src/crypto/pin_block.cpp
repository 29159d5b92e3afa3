/*
 * Derives a key from a PIN, and encrypts length-prefixed data under an SM4 key.
 */
#include "crypto/pin_block.h"

#include "crypto/padding.h"
#include "crypto/sha1.h"
#include "foundation/byte_writer.h"

namespace zrskf {

pin_key derive_pin_key(std::string_view pin, size_t max_characters)
{
    pin_key key;
    // Six characters are hashed as 16 and twenty are cut to max_characters, which must be at least
    // 16 for clamp.
    const size_t hashed_size = std::clamp(pin.size(), key.size(), max_characters);
    copy_bytes(sha1(byte_writer().field(pin, hashed_size).view()), key);
    return key;
}

secure_bytes encrypt_pin_block(sm4_key key, byte_view data)
{
    secure_bytes block = byte_writer().u16_le(data.size()).bytes(data).take();
    pad80_always(block, sm4_block_size);
    sm4_ecb_crypt(key, block, cipher_direction::encrypt);
    return block;
}

} // namespace zrskf
