// Session keys, and the buffer that cuts their input into commands.

#include "command/dev_channel.h"
#include "objects/gm_sc_key.h"
#include "tests/support/test.h"

namespace test {
namespace {

using namespace zrskf;

constexpr u32 sm4_ecb = 0x401;
constexpr u32 des_cbc = 0x80000212;

// Allocation has to come before the append, since it drops whatever is pending.
gm_sc_block_buffer buffer_with(const bytes& pending)
{
    gm_sc_block_buffer buffer(1024);
    buffer.allocate(2048, 16);
    buffer.append(pending);
    return buffer;
}

// Below the maximum, the pending bytes are rounded down to whole blocks: 1023 gives 1008. From the
// maximum on, the chunk is the maximum itself, unrounded: 1000 of 1000. Unpadding then takes one
// block off, 1000 to 984, even when more is pending beyond the chunk, as with 2000. DES blocks
// have 8 bytes, so 31 gives 24, then 16.
TEST(block_buffer, hands_out_whole_blocks_and_holds_the_last_back_for_unpadding)
{
    const struct {
        u32 alg;
        size_t max_chunk, pending, chunk, unpadding_chunk;
    } cases[] = {
        {sm4_ecb, 1024, 0, 0, 0},          {sm4_ecb, 1024, 15, 0, 0},         {sm4_ecb, 1024, 16, 16, 0},
        {sm4_ecb, 1024, 20, 16, 0},        {sm4_ecb, 1024, 48, 48, 32},       {sm4_ecb, 1024, 1023, 1008, 992},
        {sm4_ecb, 1024, 1024, 1024, 1008}, {sm4_ecb, 1024, 2000, 1024, 1008}, {sm4_ecb, 1000, 1000, 1000, 984},
        {des_cbc, 1024, 31, 24, 16},
    };
    for (const auto& each : cases) {
        // A key keeps the maximum data length from the time when it was made.
        set_max_data_len(each.max_chunk);
        gm_sc_key key(1, each.alg);
        set_max_data_len(default_max_data_len);

        key.init_block_buffer(2048);
        key.block_buffer().append(bytes(each.pending));
        EXPECT_EQ(key.next_chunk(), each.chunk) << each.pending;
        EXPECT_EQ(key.next_decrypt_chunk(), each.chunk) << each.pending;
        key.set_padding(1);
        EXPECT_EQ(key.next_decrypt_chunk(), each.unpadding_chunk) << each.pending;
    }
}

TEST(block_buffer, keeps_a_stream_in_order)
{
    const bytes stream = counting_bytes(20000);
    gm_sc_block_buffer buffer = buffer_with({});
    secure_bytes sent;
    byte_view rest = stream;
    // The sizes run 1, 3, 9 and on past a chunk, up to 4000 at most. 4001 is prime, so the size
    // never becomes 0 and the loop always advances.
    for (size_t size = 1; !rest.empty(); size = size * 3 % 4001) {
        buffer.append(take_piece(rest, size));
        // Draining stops when less than a block is pending. 20000 is a multiple of 16, so nothing
        // stays behind at the end.
        while (const size_t chunk = buffer.chunk_size()) {
            append_bytes(sent, buffer.data().first(chunk));
            buffer.consume(chunk);
        }
    }
    EXPECT_BYTES(sent, stream);
}

TEST(block_buffer, grows_by_the_need_and_one_chunk)
{
    gm_sc_block_buffer buffer = buffer_with("01*2000"_hex);
    buffer.append("02*48"_hex);
    EXPECT_EQ(buffer.capacity(), 2048U);
    // The first 2048 bytes fit exactly. These 52 need 2100, and one chunk of 1024 on top makes
    // 3124.
    buffer.append("03*52"_hex);
    EXPECT_EQ(buffer.capacity(), 3124U);
    EXPECT_BYTES(buffer.data(), "01*2000 02*48 03*52");
}

TEST(block_buffer, consumes_without_moving_the_rest_and_never_more_than_it_has)
{
    gm_sc_block_buffer buffer = buffer_with("01*16 02*4"_hex);
    // Keeps the address of the byte after the first block, to show that consuming moves the start
    // and not the data.
    const u8* const rest = &buffer.data()[16];
    buffer.consume(16);
    // Only 4 bytes are left, so a request for 5 takes nothing at all.
    buffer.consume(5);
    EXPECT_EQ(buffer.data().data(), rest);
    EXPECT_BYTES(buffer.data(), "02*4");
}

TEST(block_buffer, has_no_chunks_before_a_start_and_nothing_pending_after_one_or_a_release)
{
    gm_sc_block_buffer buffer(1024);
    // Bytes are accepted before the allocation, but without a block size there is no chunk to hand
    // out.
    buffer.append("01*40"_hex);
    EXPECT_EQ(buffer.chunk_size(), 0U);
    buffer.consume(16);
    buffer.allocate(64, 16);
    EXPECT_EQ(buffer.size(), 0U);

    buffer.append("02*40"_hex);
    buffer.consume(16);
    // 24 bytes are still pending here. They must not reappear in front of what is appended next.
    buffer.release();
    EXPECT_EQ(buffer.capacity(), 0U);
    buffer.append("03*20"_hex);
    EXPECT_BYTES(buffer.data(), "03*20");
}

TEST(session_key, pads_lengths_to_its_blocks_without_overflow)
{
    // Without padding a length is rounded up to whole blocks, so 16 stays 16. Padding adds at
    // least one byte, so 16 becomes 32 and 0 becomes 16. The last row needs 64 bits, as rounding
    // 0xFFFFFFFF up passes the 32-bit range.
    const struct {
        u32 alg;
        u64 length, unpadded, padded;
    } cases[] = {
        {sm4_ecb, 0, 0, 16},   {sm4_ecb, 15, 16, 16}, {sm4_ecb, 16, 16, 32},
        {sm4_ecb, 17, 32, 32}, {des_cbc, 8, 8, 16},   {sm4_ecb, 0xFFFFFFFF, 0x100000000, 0x100000000},
    };
    for (const auto& each : cases) {
        gm_sc_key key(1, each.alg);
        // Type 2 leaves the lengths unpadded; type 1 is the one that pads.
        key.set_padding(2);
        EXPECT_EQ(key.padded_length(each.length), each.unpadded);
        key.set_padding(1);
        EXPECT_EQ(key.padded_length(each.length), each.padded);
    }
}

TEST(session_key, checks_data_and_iv_lengths_by_cipher_and_mode)
{
    // The flags say whether 20 bytes of data are refused, and whether an IV of 17 bytes is. The
    // two DES rows accept that IV although they need whole blocks.
    const std::tuple<u32, bool, bool> cases[] = {
        {0x401, true, false},  {0x102, true, true},    {0x204, false, true},      {0x408, false, true},
        {0x410, false, false}, {des_cbc, true, false}, {0x80000112, true, false},
    };
    for (const auto& [alg, needs_whole_blocks, needs_block_iv] : cases) {
        SCOPED_TRACE(alg);
        gm_sc_key key(1, alg);
        // 20 is a multiple of neither 8 nor 16, while the 32 used below is a multiple of both.
        EXPECT_EQ(key.is_misaligned(20), needs_whole_blocks);
        EXPECT_EQ(key.is_bad_iv_length(17), needs_block_iv);
        EXPECT_FALSE(key.is_misaligned(32) || key.is_bad_iv_length(16));
        // Padding fills the last block, so an odd length is no longer an error.
        key.set_padding(1);
        EXPECT_FALSE(key.is_misaligned(20));
    }
}

TEST(session_key, keeps_at_most_32_bytes_of_an_iv)
{
    gm_sc_key key(1, sm4_ecb);
    key.set_iv("01*40"_hex);
    EXPECT_BYTES(key.iv(), "01*32");
    // A shorter IV replaces the earlier one whole; none of the old bytes remain behind it.
    key.set_iv("02*8"_hex);
    EXPECT_BYTES(key.iv(), "02*8");
}

} // namespace
} // namespace test
