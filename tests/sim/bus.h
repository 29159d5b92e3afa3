#pragma once

#include "tests/sim/endpoint.h"
#include "tests/sim/scripted_token.h"

#include <array>

namespace sim {

enum class transport {
    hid,         // a whole frame in each 1093-byte report
    hid_hs,      // chunks in 65-byte reports
    hid_ctrl_io, // the same, but answers are polled as feature reports
    scsi,        // the CD-ROM interface
    io_service,  // the named pipe of a host in protected mode
};

inline constexpr std::array<transport, 5> all_transports{transport::hid, transport::hid_hs, transport::hid_ctrl_io,
                                                         transport::scsi, transport::io_service};

const char* name_of(transport kind);

struct command {
    bytes apdu;
    std::uint32_t timeout_ms = 0; // of the wait for the request that carried it; 0 when there was none
};

struct vendor_block {
    bytes block; // 16 bytes over HID, 12 over SCSI, 9 through the I/O service
    bytes data;
};

// A token in a USB port.
class device : public endpoint, public std::enable_shared_from_this<device> {
public:
    device(transport kind, std::shared_ptr<token> behind, std::string path);
    ~device() override;

    transport kind() const { return kind_; }
    const std::string& path() const { return path_; }

    // Stands between the bus and the token that was plugged in.
    scripted_token& script() { return script_; }

    // Both send a device event. Handles from before stay dead when the device is back.
    void unplug();
    void replug();

    // Requests on the library's own handles are left pending, unless this is set.
    void complete_at_once(bool on = true);

    // A handle as a host would have opened it, on which requests complete at once.
    void* open_as_host();
    int open_handles() const;

    std::vector<command> commands() const;
    std::vector<vendor_block> blocks() const;
    void clear_records() override;

    // For the transports.
    bytes ask(const bytes& apdu);
    bytes ask_block(const bytes& block, const bytes& data);
    void note_wait(std::uint32_t timeout_ms) override;

private:
    friend class connection;
    friend struct port_list;
    struct links;

    void announce(std::uint32_t event_type) const;

    transport kind_;
    std::string path_;
    scripted_token script_;
    std::unique_ptr<links> links_;
    bool is_plugged_ = false;
    int unplug_count_ = 0;
    bool completes_at_once_ = false;
    int open_handles_ = 0;
    std::vector<command> commands_;
    bool command_awaits_timeout_ = false;
    std::vector<vendor_block> blocks_;
};

// Plugs a device in, which lives until reset(). Without a token, only its script answers. Without a
// path, it gets a new one that the library's default filter finds. The I/O service's transport also
// turns protected mode on, in which the library sees no CD-ROM interface.
device& plug(transport kind = transport::hid, std::shared_ptr<token> behind = nullptr, std::string path = {});

// Closes what device::open_as_host gave. False when the library has closed it already.
bool close_as_host(void* handle);

// Gets the pipe messages that name no device, such as the request for the list.
endpoint& io_service();

// Verifies the scripts, takes all devices away without an event, and resets the machine.
void reset();

} // namespace sim
