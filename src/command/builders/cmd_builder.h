#pragma once

#include "command/apdu.h"
#include "command/token_ids.h"
#include "foundation/byte_writer.h"

namespace zrskf {

// One row of the protocol. Its case follows from what it is given: data, an Le, both or neither.
class command {
public:
    command(std::string_view name, apdu_header header);

    command& data(byte_view bytes);

    // The writer's limit is the most that the token takes. `if_too_long` names what was at fault.
    command& data(const byte_writer& fields, exec_result if_too_long = exec_result::data_too_long);
    command& le(size_t expected);
    command& timeout(u32 milliseconds);
    command& secret();
    command& reject(exec_result reason);

    operator apdu_holder() { return std::move(record_); }

private:
    apdu_holder record_;
};

// What the builders share. They are stateless: each method returns a new command, ready to send.
struct cmd_builder {
    static apdu_holder clone_with_data(const apdu& header, byte_view piece);

protected:
    static constexpr size_t any_length = 0;

    // The limits of a command's data.
    static constexpr size_t small_area = 128;
    static constexpr size_t large_area = 4096;

    static constexpr exec_result long_name = exec_result::name_too_long;

    // Command data that starts with the ids of what it is about.
    static byte_writer about(u16 app_id, size_t limit = small_area);
    static byte_writer about(cont_address container, size_t limit = large_area);
    static byte_writer about(key_address key, size_t limit = large_area);

    // A caller's public key, and data with its length in front.
    static byte_writer key_and_data(byte_view public_key, byte_view data);

    // A range of a file, as reading and digesting name it.
    static byte_writer file_range(u16 app_id, u16 offset, size_t length, std::string_view name, size_t limit);

    // The start of a cipher or MAC operation.
    static byte_writer operation_start(key_address key, const cipher_parameters& parameters);
};

} // namespace zrskf
