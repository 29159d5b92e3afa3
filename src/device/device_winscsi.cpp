#include "device/device_winscsi.h"

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "foundation/logger.h"
#include "foundation/os/system.h"

namespace zrskf {
namespace {

constexpr u32 default_timeout_ms = 120;
constexpr u32 notification_timeout_ms = 1000;
constexpr u32 default_hs_data_size = 1024;

constexpr scsi_cdb send_apdu{0xFE, 0x01, 'G', 'M', 'C', 'A', 'P', 'I', 'D', 'F', 'S'};
constexpr scsi_cdb receive_answer{0xFE, 0x02, 'G', 'M', 'C', 'A', 'P', 'I', 'D', 'F', 'S'};
constexpr scsi_cdb ask_hs_data_size{0xF9};
constexpr scsi_cdb receive_hs_data{0xFF, 0x02};

constexpr u8 apdu_tag = 0x12;
constexpr size_t apdu_prefix_size = 3; // the tag and the length
constexpr size_t max_apdu_size = 0xFFFF;
constexpr size_t status_word_size = 2;

// Far beyond any answer. It keeps an absurd capacity from wrapping or from being allocated.
constexpr size_t max_answer_capacity = size_t{1} << 20;

scsi_cdb to_cdb(byte_view command)
{
    scsi_cdb cdb{};
    copy_bytes(command, cdb);
    return cdb;
}

bool succeeded(const scsi_result& result)
{
    if (result.request.status == io_status::failed) zr_logger::log("DeviceIoControl dwError= %d", os_last_error());
    return result.request.status == io_status::done && result.scsi_status == 0 && result.request.transferred != 0;
}

} // namespace

device_winscsi::device_winscsi(std::string_view path) : device_base(path, default_timeout_ms) {}

device_winscsi::device_winscsi(std::string_view path, void* host_handle) : device_winscsi(path)
{
    device_.adopt(host_handle, handle_owner::library);
}

transport_code device_winscsi::open()
{
    zr_logger::log("enter open  CreateFile = %s", get_dev_path());
    if (const u32 error = device_.open(get_dev_path())) {
        zr_logger::log("failed to CreateFile, ret = %d", error);
        return error;
    }
    zr_logger::log("leave open  CreateFile = %s", get_dev_path());

    // The system's polling for a disc would get between a command and its answer.
    device_.disable_media_change_notification(notification_timeout_ms);
    return transport_ok;
}

transport_code device_winscsi::close()
{
    device_.close();
    return transport_ok;
}

transport_code device_winscsi::send(byte_view apdu)
{
    if (!device_.is_open() || apdu.size() > max_apdu_size) return transport_failed;
    return scsi_data_out(send_apdu, byte_writer().u8(apdu_tag).u16(apdu.size()).bytes(apdu).view());
}

transport_code device_winscsi::receive(byte_span answer, size_t& length)
{
    const auto received = scsi_data_in(receive_answer, std::min(answer.size(), max_answer_capacity) + apdu_prefix_size);
    if (!received) return read_failed;

    byte_reader reader(*received);
    if (reader.u8() != apdu_tag) return not_an_apdu_answer;
    if (received->size() < apdu_prefix_size + status_word_size) return answer_too_short;
    const byte_view announced = reader.bytes(reader.u16());
    return reader.ok() && copy_answer(announced, answer, length) ? transport_ok : bad_answer_length;
}

transport_code device_winscsi::send_raw(const vendor_block& block, byte_view data)
{
    return scsi_data_out(block, data);
}

transport_code device_winscsi::receive_raw(const vendor_block& block, byte_span data, size_t& length)
{
    const auto received = scsi_data_in(block, data.size());
    return received && copy_answer(*received, data, length) ? transport_ok : transport_failed;
}

u32 device_winscsi::get_hs_data_size()
{
    const auto received = scsi_data_in(ask_hs_data_size, sizeof(u32));
    const u32 stated = received ? byte_reader(*received).u32_le() : 0;
    hs_data_size_ = stated != 0 ? stated : default_hs_data_size;
    return hs_data_size_;
}

transport_code device_winscsi::set_hs_mode(bool on)
{
    return scsi_data_out(scsi_cdb{0xFB, on}, {});
}

transport_code device_winscsi::hs_transfer(cipher_direction direction, const hs_parameters& parameters, byte_view data,
                                           secure_bytes& output)
{
    if (data.size() > max_hs_transfer) return send_failed;
    const size_t padded_size = round_up(data.size(), hs_unit);
    if (padded_size > hs_data_size_) return send_failed;

    // Of the parameters, the command has room for the algorithm only.
    byte_writer command;
    command.u8(0xFF).u8(0x01).u8(static_cast<u8>(direction)).u32_le(parameters.alg_id).u16_le(data.size());
    if (scsi_data_out(command.view(), byte_writer().field(data, padded_size).view()) != transport_ok)
        return send_failed;

    const auto received = scsi_data_in(receive_hs_data, padded_size);
    if (!received || received->size() < data.size()) return receive_failed;
    append_bytes(output, first_at_most(*received, data.size()));
    return transport_ok;
}

transport_code device_winscsi::scsi_data_out(byte_view command, byte_view data)
{
    return succeeded(device_.scsi_data_out(to_cdb(command), data, request_timeout())) ? transport_ok : transport_failed;
}

std::optional<secure_bytes> device_winscsi::scsi_data_in(byte_view command, size_t capacity)
{
    secure_bytes data(capacity);
    const scsi_result result = device_.scsi_data_in(to_cdb(command), data, request_timeout());
    if (!succeeded(result) || result.data_size > capacity) return std::nullopt;
    data.resize(result.data_size);
    return data;
}

u32 device_winscsi::request_timeout() const
{
    return get_timeout() != 0 ? get_timeout() : default_timeout_ms;
}

} // namespace zrskf
