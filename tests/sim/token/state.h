#pragma once

#include "tests/sim/token/options.h"
#include "tests/sim/token/primitives.h"
#include "tests/sim/token/rsa.h"
#include "tests/sim/token/sm2.h"

#include <array>
#include <deque>
#include <map>
#include <variant>

namespace sim::chip {

// The hidden application, and the hidden container of every application. No list shows them.
constexpr std::string_view hidden_name = "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7";

namespace rights {
constexpr u32 admin = 0x01;
constexpr u32 user = 0x10;
constexpr u32 anyone = 0xFF;
} // namespace rights

// Indexes, with the values that the commands carry.
enum pin_type : u8 { admin_pin, user_pin };
enum key_usage : u8 { exchange, signing };

struct retry_counter {
    u32 limit = 10;
    u32 left = limit;

    void count(bool success); // refuses a failed attempt, and every attempt once none is left
};

struct finger {
    int print = 0; // whose finger it is: the number that the test pressed
    bytes descriptor = bytes(16);
    u16 container_id = 0;
    u8 flag = 0;
};

// The administrator or the user of an application.
struct account {
    std::string pin;
    retry_counter pin_tries;
    bool pin_is_default = true;
    bool logged_in = false;
    std::map<u8, finger> fingers{};
    retry_counter finger_tries{5};
    bool fingers_enabled = true;
};

struct file {
    std::string name;
    bytes content;
    u32 read_rights = rights::anyone;
    u32 write_rights = rights::anyone;
};

using key_pair = std::variant<std::monostate, rsa_key_pair, sm2_key_pair>;

template <typename Pair>
const Pair& pair_of(const key_pair& slot)
{
    require(std::holds_alternative<Pair>(slot), sw::no_key_pair);
    return std::get<Pair>(slot);
}

struct container {
    u16 id = 0;
    std::string name;
    std::array<key_pair, 2> keys{};      // by key_usage
    std::array<bytes, 2> certificates{}; // by key_usage
    std::map<u16, bytes> extra_info{};
};

struct application {
    u16 id = 0;
    std::string name;
    std::array<account, 2> accounts{}; // by pin_type
    u32 create_file_rights = rights::anyone;
    bytes flags = bytes(4);         // the four bytes that the long creation record adds
    bytes finger_record = bytes(6); // P1, P2 and the four values it was created with
    std::deque<container> containers{};
    std::deque<file> files{};

    u32 security_state() const;
    void require_rights(u32 needed) const;
    void log_out();
    container& container_by_id(u16 container_id);
    container& container_named(std::string_view container_name);
    file& file_named(std::string_view file_name);
};

struct cipher_operation {
    cipher_stream stream;
    bool padded;
};

struct mac_operation {
    bytes iv;
    bytes message{};
};

struct file_transfer {
    cipher_stream stream;
    std::size_t next_offset;
};

struct session_key {
    u16 application_id;
    u16 container_id;
    cipher_algorithm algorithm;
    bytes value;
    std::optional<cipher_operation> cipher{};
    std::optional<mac_operation> mac{};
    std::optional<file_transfer> transfer{};
    std::optional<cipher_stream> high_speed{};
};

struct digest_operation {
    hash_kind kind;
    bytes message{};
};

struct finger_capture {
    enum class stage { idle, enrolling, verifying, cancelled };
    stage now = stage::idle;
    unsigned presses_left = 0;
};

// What is lost with the power. So are the logins, which the accounts hold.
struct working_memory {
    bool device_authenticated = false;
    bytes challenge; // the last random; one proof uses it up
    bytes remote_challenge;
    std::map<u16, session_key> session_keys;
    u16 newest_key_id = 0;
    key_pair external_pair;
    std::optional<digest_operation> digest;
    std::size_t list_position = 0;
    std::size_t file_cursor = 0;
    unsigned confirmation_polls = 0;
    finger_capture capture;
    bool high_speed_mode = false;
    u8 led_mode = 0;
    u32 led_value = 0;
};

struct finger_sensor {
    std::deque<int> presses;
    unsigned busy_polls = 0;
    unsigned presses_to_enrol = 3;
};

struct state {
    explicit state(token_options chosen);

    void erase_applications();
    application& add_application(const std::string& name, const std::string& admin, const std::string& user);
    container& add_container(application& owner, const std::string& name);
    application& application_by_id(u16 id);
    application& application_named(std::string_view name);
    void require_device_authentication() const;
    std::size_t data_limit() const;
    std::size_t free_space() const;

    token_options options;
    std::string manufacturer = "Simulated manufacturer";
    std::string issuer = "Simulated issuer";
    std::string label;
    std::string serial_number;
    u32 total_space;
    bytes oem_area;
    bytes device_key;
    retry_counter device_key_tries;
    std::deque<application> applications; // the hidden one comes first
    finger_sensor sensor;
    working_memory ram;

private:
    // Far apart and with unlike bytes, so that a swapped or reversed id finds nothing.
    u16 next_application_id_ = 0x1A00;
    u16 next_container_id_ = 0x2C00;
};

} // namespace sim::chip
