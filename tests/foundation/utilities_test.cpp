#include "foundation/byte_order.h"
#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "foundation/node_list.h"
#include "foundation/text.h"
#include "tests/support/test.h"

namespace test {
namespace {

using namespace zrskf;

template <class List>
std::vector<int> values_of(const List& list)
{
    std::vector<int> values;
    for (const int value : list)
        values.push_back(value);
    return values;
}

TEST(node_list, keeps_its_order_and_removes_only_the_first_match)
{
    int one = 1;
    int two = 2;
    zr_node_list<int*> list;
    EXPECT_FALSE(list.remove(&one));
    EXPECT_EQ(list.add(&one), 1U);
    EXPECT_EQ(list.add(&two), 2U);
    EXPECT_EQ(list.add(&one), 3U);

    EXPECT_TRUE(list.remove(&one));
    EXPECT_EQ(values_of(list), (std::vector{2, 1}));

    // The tail must follow a removal at the end.
    EXPECT_TRUE(list.remove(&one));
    EXPECT_EQ(list.add(&two), 2U);
    EXPECT_EQ(values_of(list), (std::vector{2, 2}));

    list.clear();
    EXPECT_EQ(list.head(), nullptr);
    EXPECT_EQ(list.tail(), nullptr);
    EXPECT_EQ(list.add(&one), 1U);
}

TEST(node_list, a_very_long_one_ends_without_overflowing_the_stack)
{
    zr_node_list<std::unique_ptr<int>> list;
    for (int value = 0; value < 200000; ++value)
        list.add(std::make_unique<int>(value));
    list.remove_if([](int value) { return value < 2; });
    EXPECT_EQ(*list.head()->data, 2);
}

TEST(byte_order, converts_the_low_bits_and_reverses_in_place)
{
    std::array<u8, 2> two{};
    std::array<u8, 4> four{};
    zr_utility::put_u16_be(0x12345678, two);
    zr_utility::put_u32_be(0x12345678, four);
    EXPECT_BYTES(two, "56 78");
    EXPECT_BYTES(four, "12 34 56 78");
    EXPECT_EQ(zr_utility::swap16(0xFF1234), 0x3412);

    zr_utility::reverse(byte_span(four).first(3));
    EXPECT_BYTES(four, "56 34 12 78");
}

TEST(byte_writer, writes_each_kind_of_field)
{
    byte_writer writer;
    writer.u8(0x101).u16(0x0203).u32(0x04050607).u16_le(0x0809).u32_le(0x0A0B0C0D).text("ab").fill(2, 0xFF);
    writer.field("cut", 2).field("c", 3, 0x20);
    EXPECT_BYTES(writer.view(), "01 0203 04050607 0908 0D0C0B0A 'ab' FFFF 'cu' 'c  '");
}

TEST(byte_writer, takes_nothing_more_once_a_field_did_not_fit)
{
    EXPECT_FALSE(byte_writer(4).u16(1).u16(2).overflowed());
    EXPECT_TRUE(byte_writer(4).u8(1).fill(SIZE_MAX).overflowed());

    byte_writer writer(4);
    EXPECT_TRUE(writer.u16(1).u32(2).u8(3).overflowed());
    EXPECT_BYTES(writer.view(), "0001");
}

TEST(byte_reader, reads_each_kind_of_field_and_nothing_beyond_the_end)
{
    const bytes input = "01 0203 04050607 0908 0D0C0B0A EEEEEE"_hex;
    byte_reader reader(input);
    EXPECT_EQ(reader.u8(), 0x01);
    EXPECT_EQ(reader.u16(), 0x0203);
    EXPECT_EQ(reader.u32(), 0x04050607U);
    EXPECT_EQ(reader.u16_le(), 0x0809);
    EXPECT_EQ(reader.u32_le(), 0x0A0B0C0DU);
    EXPECT_TRUE(reader.ok());

    std::array<u8, 4> too_long{};
    EXPECT_FALSE(reader.into(too_long).ok());
    EXPECT_BYTES(too_long, "00*4");
    EXPECT_EQ(reader.u8(), 0);
    EXPECT_FALSE(reader.skip(0).ok());
}

TEST(text, hex_is_lower_case_and_only_ascii_letters_are_lowered)
{
    EXPECT_EQ(bytes_to_hex("0F A0"_hex), "0fa0");
    EXPECT_EQ(to_lower("@AZ[az\xC4"), "@az[az\xC4");
}

TEST(text, splitting_skips_empty_items_and_stops_at_its_limit)
{
    EXPECT_EQ(split_tokens(",,a,, b,c,d", ',', 3), (std::vector<std::string_view>{"a", " b", "c"}));
    EXPECT_TRUE(split_tokens(",", ',', 3).empty());
}

TEST(text, a_name_list_ends_at_an_empty_name_or_at_its_length)
{
    const std::vector<std::string> names{"a", "bc"};
    for (const char* list : {"'a' 00 'bc' 00 00 'd' 00", "'a' 00 'bc' 00", "'a' 00 'bc'"})
        EXPECT_EQ(split_names(hex(list)), names) << list;
}

} // namespace
} // namespace test
