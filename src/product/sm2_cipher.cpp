#include "product/sm2_cipher.h"

#include "foundation/byte_writer.h"

namespace zrskf {
namespace {

constexpr size_t length_size = 4;
constexpr size_t point_size = 2 * sm2_value_size;
constexpr size_t cipher_offset = length_size + point_size + length_size;

} // namespace

secure_bytes pelko_sm2_cipher::to_record() const
{
    const ECCCIPHERBLOB& head = blob_.head;
    byte_writer record;
    record.u32_le(point_size).bytes(low_half(head.XCoordinate)).bytes(low_half(head.YCoordinate));
    record.u32_le(head.CipherLen).bytes(record_bytes(blob_).subspan(ecc_cipher_blob_header_size, head.CipherLen));
    return record.u32_le(sizeof head.HASH).bytes(head.HASH).take();
}

bool pelko_sm2_cipher::read_record(const u8* record)
{
    ECCCIPHERBLOB& head = blob_.head;
    byte_reader start({record, cipher_offset});
    const u32 length =
        start.skip(length_size).into(low_half(head.XCoordinate)).into(low_half(head.YCoordinate)).u32_le();
    if (length > max_length) return false;

    head.CipherLen = length;
    byte_reader rest({record + cipher_offset, length + length_size + sizeof head.HASH});
    rest.into(record_bytes(blob_).subspan(ecc_cipher_blob_header_size, length)).skip(length_size).into(head.HASH);
    return true;
}

} // namespace zrskf
