#pragma once

#include "crypto/sm4.h"
#include "foundation/bytes.h"

#include <string>

namespace zrskf {

constexpr size_t max_dev_path_length = 255;
constexpr size_t max_dev_name_length = 255;

// Names one device object for the life of the process. Later objects have greater handles.
enum class device_handle : u32 { none = 0 };

enum class device_state : u32 {
    present = 0, // found again by the latest rescan
    added = 1,   // made by the latest rescan
    gone = 2,
    unclassified = 3,
};

enum class device_type : u32 { storage = 0, hid = 1 };

enum class presence : u32 { present = 0, no_answer = 1, empty_answer = 2 };

// 0 is success. The other values belong to the operation: open gives the system's error, receive says
// what was wrong with the answer, and the I/O service passes its own status through.
using transport_code = u32;

constexpr transport_code transport_ok = 0;
constexpr transport_code transport_failed = 1;

// The failures of the operations that both send and receive.
constexpr transport_code send_failed = 1;
constexpr transport_code receive_failed = 2;

using vendor_block = std::array<u8, 16>;

// The high-speed channel moves whole units, and counts the data in 16 bits.
constexpr size_t hs_unit = 512;
constexpr size_t max_hs_transfer = 0xFFFF;

// What a chunk on the high-speed channel is to be transformed with.
struct hs_parameters {
    u32 alg_id;
    u32 app_id;
    u32 cont_id;
    u32 key_id;
    bool first_chunk;
    byte_view iv;
};

// The lock of one device. It has no effect: the API mutex already keeps every caller apart.
struct device_mutex_locker {
    transport_code lock(u32 /*timeout_ms*/) { return transport_ok; }
    transport_code unlock() { return transport_ok; }
};

// The transport to one token. An operation that receives writes `length` only on success, and fails
// when the answer does not fit its buffer.
class device_base {
public:
    device_base(const device_base&) = delete;
    device_base& operator=(const device_base&) = delete;
    virtual ~device_base() = default;

    virtual transport_code open() = 0;
    virtual transport_code close() = 0;

    virtual transport_code send(byte_view apdu) = 0;
    virtual transport_code receive(byte_span answer, size_t& length) = 0;
    virtual transport_code transmit(byte_view apdu, byte_span answer, size_t& length);

    // With no buffer at all, a HID transport reads the token's acknowledgement and drops it.
    virtual transport_code send_raw(const vendor_block& block, byte_view data) = 0;
    virtual transport_code receive_raw(const vendor_block& block, byte_span data, size_t& length) = 0;

    virtual device_type get_dev_type() const { return device_type::storage; }
    virtual presence check_present() { return presence::present; }

    // A transport without a high-speed channel has the size 0 and transfers nothing.
    virtual u32 get_hs_data_size() { return 0; }
    virtual transport_code set_hs_mode(bool /*on*/) { return transport_ok; }
    virtual transport_code hs_transfer(cipher_direction direction, const hs_parameters& parameters, byte_view data,
                                       secure_bytes& output);

    device_handle handle() const { return handle_; }
    const std::string& get_dev_path() const { return path_; }
    const std::string& get_dev_name() const { return name_; }
    void set_dev_name(std::string_view name) { name_ = name.substr(0, max_dev_name_length); }
    device_state get_dev_state() const { return state_; }
    void set_dev_state(device_state state) { state_ = state; }

    // No transport gives its system handle away.
    u32 get_os_handle() const { return 0; }

    // 0 asks for the transport's own default.
    void set_timeout(u32 milliseconds) { timeout_ms_ = milliseconds; }
    u32 get_timeout() const { return timeout_ms_; }

    transport_code lock_named(u32 timeout_ms, std::string_view /*name*/) { return lock(timeout_ms); }
    transport_code lock(u32 timeout_ms) { return device_lock_.lock(timeout_ms); }
    transport_code unlock() { return device_lock_.unlock(); }
    transport_code lock_trans(u32 timeout_ms) { return transaction_lock_.lock(timeout_ms); }
    transport_code unlock_trans() { return transaction_lock_.unlock(); }

protected:
    device_base(std::string_view path, u32 timeout_ms);

    // Hands an answer to the caller; false when it does not fit.
    static bool copy_answer(byte_view received, byte_span answer, size_t& length);

    // Asks a storage device by a SCSI INQUIRY whether it is there.
    presence inquire();

private:
    device_handle handle_;
    std::string path_;
    std::string name_;
    u32 timeout_ms_;
    device_state state_ = device_state::unclassified;
    device_mutex_locker device_lock_;
    device_mutex_locker transaction_lock_;
};

} // namespace zrskf
