/*
 * Implements what transports share: numbering devices, pairing a send with a receive, and probing
 * for presence through the derived class's raw transfer.
 */
#include "device/device_base.h"

#include "device/dev_name.h"

namespace zrskf {
namespace {

// Incremented before use, so the first device gets 1 and 0 stays device_handle::none.
u32 g_last_device_handle = 0;

} // namespace

// The name is made from the shortened path_, so path_ must stay declared before name_.
device_base::device_base(std::string_view path, u32 timeout_ms)
    : handle_(device_handle{++g_last_device_handle}), path_(path.substr(0, max_dev_path_length)),
      name_(make_dev_name(path_)), timeout_ms_(timeout_ms)
{
}

transport_code device_base::transmit(byte_view apdu, byte_span answer, size_t& length)
{
    if (send(apdu) != transport_ok) return send_failed;
    return receive(answer, length) == transport_ok ? transport_ok : receive_failed;
}

transport_code device_base::hs_transfer(cipher_direction /*direction*/, const hs_parameters& /*parameters*/,
                                        byte_view /*data*/, secure_bytes& /*output*/)
{
    return transport_ok;
}

bool device_base::copy_answer(byte_view received, byte_span answer, size_t& length)
{
    // Checked before copying, so a refused answer leaves the buffer and length untouched.
    if (received.size() > answer.size()) return false;
    copy_bytes(received, answer);
    length = received.size();
    return true;
}

presence device_base::inquire()
{
    constexpr u8 answer_size = 0x80;

    // Zeroed first, so a successful transfer that writes nothing counts as empty_answer.
    std::array<u8, answer_size> answer{};
    size_t length = 0;
    if (receive_raw({0x12, 0x00, 0x00, 0x00, answer_size}, answer, length) != transport_ok) return presence::no_answer;
    return answer.front() == 0 ? presence::empty_answer : presence::present;
}

} // namespace zrskf
