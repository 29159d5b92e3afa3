#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace sim {

// What kind of token is simulated. The defaults give a blank token with current firmware.
struct token_options {
    std::string name = "SIMTOKEN0001"; // as the enumeration reports it; at most 32 characters
    std::string label = "Simulated token";
    std::string serial_number = "0123456789ABCDEF";
    std::string hardware_serial = "HW-0000-0001";
    std::string oem_id{}; // none leaves the OEM area erased
    std::string device_key = "placeholder-key!";
    std::string confirmation_tag = "CONFIRM!";

    // Firmware 1.x before 1.82 cannot compute Z and refuses a digest that starts with a public key.
    std::uint8_t firmware_major = 2;
    std::uint8_t firmware_minor = 0;

    // The most data that one command may carry. A value below 64 is stated, but the default holds.
    static constexpr std::uint16_t default_max_data_length = 1056;
    std::uint16_t max_data_length = default_max_data_length;
    std::optional<std::uint32_t> high_speed_size{}; // none: the token has no high-speed channel

    std::uint32_t capacity = 0x40000; // bytes for files and certificates
    std::size_t oem_area_size = 4096;
    std::size_t session_key_room = 8; // the key ids are 1 up to this number

    std::size_t list_part_size = 1024;
    std::size_t certificate_part_size = 1024;
    bool terminate_lists = true; // a name list ends with one more NUL, as GM/T 0016 has it

    bool fingerprint_reader = false;
    bool short_mac = false;                // MACs have 4 bytes, and asking for 16 gives 0x6C04
    bool remote_mac_always_padded = true;  // false: a PIN of whole blocks enters that MAC unpadded
    unsigned polls_until_confirmation = 0; // how often an interactive signature answers 0x6F01
    bool user_confirms = true;             // false: it then ends with 0x6F02

    // Finding primes takes long on an emulated processor, so three ready pairs of each size take turns.
    bool ready_made_rsa_keys = true;
};

} // namespace sim
