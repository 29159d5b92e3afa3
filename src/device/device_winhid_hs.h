#pragma once

#include "device/device_hid.h"

namespace zrskf {

// A HID token with 65-byte reports: a frame travels in chunks of 63 bytes.
class device_winhid_hs : public device_hid {
public:
    static constexpr size_t report_size = 65;

    explicit device_winhid_hs(std::string_view path);

    // Over a handle that the host opened and keeps.
    device_winhid_hs(std::string_view path, void* host_handle);

    transport_code open() override;

protected:
    using chunk_report = secure_array<report_size>;

    // Puts a frame together from its chunks, each in the next 63-byte slot.
    class reassembly {
    public:
        // False when the frame has outgrown the buffer.
        bool add(byte_view payload);
        secure_bytes frame() const { return {buffer_.data(), buffer_.data() + size_}; }

    private:
        secure_array<2048> buffer_;
        size_t next_slot_ = 0;
        size_t size_ = 0;
    };

    struct chunk {
        byte_view payload;
        bool last;
    };

    // No value when the report holds less than it says.
    static std::optional<chunk> parse_chunk(byte_view report);

    // The chunk points into `report`.
    virtual std::optional<chunk> read_report(chunk_report& report);

private:
    bool write_message(byte_view frame) override;
    std::optional<secure_bytes> read_message(u64 deadline) override;
    bool write_report(byte_view payload, bool first, bool last);
};

} // namespace zrskf
