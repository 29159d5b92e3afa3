#include "command/dev_info_record.h"

#include "foundation/byte_order.h"
#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"

namespace zrskf {
namespace {

constexpr size_t firmware_offset = 198;
constexpr size_t total_space_offset = 216;
constexpr size_t max_command_size_offset = 224;
constexpr size_t capabilities_offset = 226;
constexpr size_t second_capabilities_offset = 228;

constexpr u32 ecc_command_overhead = 101;

// A token that states less than the overhead leaves no room, rather than room for four thousand million bytes.
u32 room_after(u32 size, u32 overhead)
{
    return size > overhead ? size - overhead : 0;
}

// From the manufacturer to the authentication algorithm, the record and DEVINFO are laid out alike.
template <class Info>
auto shared_fields(Info& info)
{
    constexpr size_t first = offsetof(DEVINFO, Manufacturer);
    return record_bytes(info).subspan(first, offsetof(DEVINFO, TotalSpace) - first);
}

} // namespace

u32 dev_info_record::max_command_size() const
{
    return byte_reader(bytes).skip(max_command_size_offset).u16();
}

u32 dev_info_record::capabilities() const
{
    return byte_reader(bytes).skip(capabilities_offset).u16();
}

u32 dev_info_record::second_capabilities() const
{
    return byte_reader(bytes).skip(second_capabilities_offset).u16();
}

VERSION dev_info_record::firmware_version() const
{
    return {bytes[firmware_offset], bytes[firmware_offset + 1]};
}

void dev_info_record::set_total_space(u32 size)
{
    zr_utility::put_u32_be(size, std::span(bytes).subspan<total_space_offset, 4>());
}

DEVINFO devinfo_from_token(const dev_info_record& record)
{
    DEVINFO info{};
    byte_reader reader(record.bytes);
    reader.into(record_bytes(info.Version)).skip(sizeof info.Version).into(shared_fields(info));
    info.TotalSpace = reader.u32();
    info.FreeSpace = reader.u32();
    info.MaxBufferSize = room_after(record.max_command_size(), dev_info_record::command_overhead);
    info.MaxECCBufferSize = room_after(record.max_command_size(), ecc_command_overhead);
    return info;
}

dev_info_record devinfo_to_token(const DEVINFO& info)
{
    // The token takes these numbers little-endian, although it reports them big-endian.
    byte_writer fields;
    fields.bytes(record_bytes(info.Version)).bytes(record_bytes(info.Version)).bytes(shared_fields(info));
    fields.u32(0).u32_le(info.FreeSpace).u16_le(info.MaxBufferSize).u16_le(1).u16_le(2);

    dev_info_record record;
    copy_bytes(fields.view(), record.bytes);
    return record;
}

} // namespace zrskf
