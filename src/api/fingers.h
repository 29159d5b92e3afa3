#pragma once

#include <zrskf/skf.h>

namespace zrskf {

// Waits for a finger in place of a PIN. It takes the API lock once for each poll, so that
// SKF_CancelVerifyFinger gets through.
ULONG skf_verify_finger_as_pin(HAPPLICATION application, ULONG pin_type, ULONG& retry_count);

// How many presses, 3 to 15, an enrolment takes. The library does not export it.
ULONG SKF_SetFingerMode(DEVHANDLE hDev, ULONG ulPresses);

} // namespace zrskf
