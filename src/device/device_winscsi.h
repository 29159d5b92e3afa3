#pragma once

#include "device/device_base.h"
#include "foundation/os/device.h"

#include <optional>

namespace zrskf {

// A token reached through vendor SCSI commands on its CD-ROM interface.
class device_winscsi final : public device_base {
public:
    // The failures of receive.
    static constexpr transport_code read_failed = 1;
    static constexpr transport_code not_an_apdu_answer = 2;
    static constexpr transport_code answer_too_short = 3;
    static constexpr transport_code bad_answer_length = 4;

    explicit device_winscsi(std::string_view path);

    // Over a handle that the host opened and gives up.
    device_winscsi(std::string_view path, void* host_handle);

    transport_code open() override;
    transport_code close() override;
    transport_code send(byte_view apdu) override;
    transport_code receive(byte_span answer, size_t& length) override;
    transport_code send_raw(const vendor_block& block, byte_view data) override;
    transport_code receive_raw(const vendor_block& block, byte_span data, size_t& length) override;
    presence check_present() override { return inquire(); }

    u32 get_hs_data_size() override;
    transport_code set_hs_mode(bool on) override;
    transport_code hs_transfer(cipher_direction direction, const hs_parameters& parameters, byte_view data,
                               secure_bytes& output) override;

private:
    // Both take the first 12 bytes of `command` as the descriptor block, filled up with zeros.
    transport_code scsi_data_out(byte_view command, byte_view data);
    std::optional<secure_bytes> scsi_data_in(byte_view command, size_t capacity);
    u32 request_timeout() const;

    os_device device_;
    u32 hs_data_size_ = 0;
};

} // namespace zrskf
