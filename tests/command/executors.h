#pragma once

#include "command/application_commands.h"
#include "command/cipher_commands.h"
#include "command/container_commands.h"
#include "command/device_commands.h"
#include "command/digest_commands.h"
#include "command/ecc_commands.h"
#include "command/file_commands.h"
#include "command/finger_commands.h"
#include "command/management_commands.h"
#include "command/pin_commands.h"
#include "command/rsa_commands.h"
#include "command/session_key_commands.h"
#include "tests/command/command_test.h"

#include <tuple>

namespace test {

// A device handle of the API that names nothing, so that a PIN command gets no MAC.
constexpr u32 no_dev_id = 0;

using bound_executor = std::function<exec_result(device_handle)>;

// An executor with all its arguments but the device, for a table. References and views must outlive it.
template <class... Parameters>
bound_executor call(exec_result (*executor)(device_handle, Parameters...),
                    std::type_identity_t<Parameters>... arguments)
{
    return [executor, kept = std::tuple<Parameters...>(arguments...)](device_handle dev) {
        return std::apply([&](auto&... each) { return executor(dev, each...); }, kept);
    };
}

inline pin_challenge sample_challenge()
{
    pin_challenge challenge;
    copy_bytes("C1 C2 C3 C4 C5 C6 C7 C8"_hex, challenge);
    return challenge;
}

} // namespace test
