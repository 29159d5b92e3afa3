// Enrolment and verification of fingerprints: a start, and steps that the host repeats while the token waits.

#include "api/call_frame.h"
#include "api/fingers.h"
#include "api/tries.h"
#include "command/finger_commands.h"
#include "foundation/os/system.h"

#include <atomic>

using namespace zrskf;

namespace {

constexpr u32 busy_pause_ms = 300;
constexpr u32 poll_pause_ms = 200;

// 0x6Fx8 asks for x more presses.
constexpr u32 presses_mask = 0x6F0F;
constexpr u32 more_presses = 0x6F08;

std::atomic<bool> g_finger_cancel = false;

// The three kinds of verification. Each checks the host's arguments, and sends its command in either phase.

struct any_finger {
    finger_mode mode = finger_mode::verify;

    static ULONG check() { return SAR_OK; }

    exec_result send(const app_ref& at, u8 pin_type, finger_phase phase, u32& value) const
    {
        finger_binding unused;
        return app_verify_finger_print(at.transport(), at.app.id(), pin_type, phase, mode, value, unused);
    }
};

struct listed_finger {
    const ULONG* ids;
    ULONG count;

    ULONG check() const { return count > max_finger_ids || is_missing(ids, count) ? SAR_INVALIDPARAMERR : SAR_OK; }

    exec_result send(const app_ref& at, u8 pin_type, finger_phase phase, u32& value) const
    {
        std::vector<u8> low_bytes(count);
        std::ranges::transform(std::span(ids, count), low_bytes.begin(), low_byte<ULONG>);
        return app_verify_finger_print_ex1(at.transport(), at.app.id(), pin_type, phase, low_bytes, value);
    }
};

struct bound_finger {
    HCONTAINER container;
    BOOL sign_flag;
    u16 cont_id = 0;

    ULONG check()
    {
        const auto found = find_container(container);
        if (!found) return SAR_INVALIDHANDLEERR;
        cont_id = found->cont.id();
        return SAR_OK;
    }

    exec_result send(const app_ref& at, u8 pin_type, finger_phase phase, u32& value) const
    {
        return app_verify_finger_print_ex2(at.transport(), {at.app.id(), cont_id}, low_byte(sign_flag), pin_type, phase,
                                           value);
    }
};

template <class Send>
exec_result send_when_sensor_is_free(Send send)
{
    exec_result result = send();
    while (refused_with(result, sw::sensor_busy)) {
        os_sleep(busy_pause_ms);
        result = send();
    }
    return result;
}

template <class Finger>
ULONG start_verification(const char* name, HAPPLICATION application, ULONG pin_type, Finger finger)
{
    api_call call(name, " ulPINType=%d", pin_type);
    return call.on(find_app(application), [&](const app_ref& at) -> ULONG {
        if (const ULONG error = finger.check()) return error;

        u32 unused = 0;
        const exec_result result =
            send_when_sensor_is_free([&] { return finger.send(at, low_byte(pin_type), finger_phase::start, unused); });

        // A start has no value to report, so the token need not send one.
        return result == exec_result::bad_length ? SAR_OK : error_of(result);
    });
}

template <class Finger>
ULONG verification_step(const char* name, HAPPLICATION application, ULONG pin_type, Finger finger, ULONG* value,
                        ULONG* retry_count)
{
    api_call call(name, " ulPINType=%d", pin_type);
    return call.on(find_app(application), [&](const app_ref& at) -> ULONG {
        if (const ULONG error = finger.check()) return error;
        if (!value || !retry_count) return SAR_INVALIDPARAMERR;

        u32 answered = 0;
        const exec_result step = finger.send(at, low_byte(pin_type), finger_phase::step, answered);
        if (const ULONG error = verification_error(step, *retry_count)) return error;
        at.app.mark_verified(pin_type);
        *value = answered;
        return SAR_OK;
    });
}

ULONG read_tries_left(HAPPLICATION application, ULONG pin_type, ULONG& tries_left)
{
    ULONG unused = 0;
    ULONG map_room = 128;
    return SKF_GetFingerInfo(application, pin_type, &unused, &unused, &unused, &tries_left, nullptr, &map_room);
}

} // namespace

ULONG DEVAPI SKF_EnrollFingerInit(HAPPLICATION hApplication, ULONG ulPINType, ULONG ulFingerId)
{
    api_call call("SKF_EnrollFingerInit", " ulPINType=%d, ulFingerId=%d", ulPINType, ulFingerId);
    return call.on(find_app(hApplication), [&](const app_ref& at) {
        return error_of(send_when_sensor_is_free([&] {
            return app_enroll_finger_print(at.transport(), at.app.id(), low_byte(ulPINType), finger_phase::start,
                                           low_byte(ulFingerId));
        }));
    });
}

ULONG DEVAPI SKF_EnrollFinger(HAPPLICATION hApplication, ULONG ulPINType, ULONG ulFingerId, ULONG* pulPressesLeft)
{
    api_call call("SKF_EnrollFinger", " ulPINType=%d, ulFingerId=%d", ulPINType, ulFingerId);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!pulPressesLeft) return SAR_INVALIDPARAMERR;

        const exec_result result = app_enroll_finger_print(at.transport(), at.app.id(), low_byte(ulPINType),
                                                           finger_phase::step, low_byte(ulFingerId));
        if (result != exec_result::refused || (result.word() & presses_mask) != more_presses) return error_of(result);
        *pulPressesLeft = result.word() >> 4 & 0x0F;
        return SAR_EX_WAITING;
    });
}

ULONG DEVAPI SKF_CancelEnrollFinger(HAPPLICATION hApplication)
{
    api_call call("SKF_CancelEnrollFinger");
    return call.on(find_app(hApplication),
                   [&](const app_ref& at) { return error_of(app_enroll_verify_cancel(at.transport())); });
}

ULONG DEVAPI SKF_VerifyFingerInit(HAPPLICATION hApplication, ULONG ulPINType)
{
    return start_verification("SKF_VerifyFingerInit", hApplication, ulPINType, any_finger{});
}

ULONG DEVAPI SKF_VerifyFinger(HAPPLICATION hApplication, ULONG ulPINType, ULONG* pulValue, ULONG* pulRetryCount)
{
    return verification_step("SKF_VerifyFinger", hApplication, ulPINType, any_finger{}, pulValue, pulRetryCount);
}

ULONG DEVAPI SKF_VerifyFingersInit(HAPPLICATION hApplication, ULONG ulPINType, ULONG ulCount, const ULONG* pulFingerIds)
{
    return start_verification("SKF_VerifyFingersInit", hApplication, ulPINType, listed_finger{pulFingerIds, ulCount});
}

ULONG DEVAPI SKF_VerifyFingers(HAPPLICATION hApplication, ULONG ulPINType, ULONG ulCount, const ULONG* pulFingerIds,
                               ULONG* pulValue, ULONG* pulRetryCount)
{
    return verification_step("SKF_VerifyFingers", hApplication, ulPINType, listed_finger{pulFingerIds, ulCount},
                             pulValue, pulRetryCount);
}

ULONG DEVAPI SKF_VerifyContainerFingerInit(HAPPLICATION hApplication, ULONG ulPINType, HCONTAINER hContainer,
                                           BOOL bSignFlag)
{
    return start_verification("SKF_VerifyFingerExInit", hApplication, ulPINType, bound_finger{hContainer, bSignFlag});
}

ULONG DEVAPI SKF_VerifyContainerFinger(HAPPLICATION hApplication, ULONG ulPINType, HCONTAINER hContainer,
                                       BOOL bSignFlag, ULONG* pulValue, ULONG* pulRetryCount)
{
    return verification_step("SKF_VerifyFingerEx", hApplication, ulPINType, bound_finger{hContainer, bSignFlag},
                             pulValue, pulRetryCount);
}

ULONG DEVAPI SKF_TestFinger(HAPPLICATION hApplication, ULONG ulPINType, ULONG* pulValue)
{
    api_call call("SKF_TestFinger", " ulPINType=%d", ulPINType);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!pulValue) return SAR_INVALIDPARAMERR;

        u32 value = 0;
        const exec_result step = any_finger{finger_mode::test}.send(at, low_byte(ulPINType), finger_phase::step, value);
        if (const ULONG error = error_of(step)) return error;
        *pulValue = value;
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_CancelVerifyFinger(HAPPLICATION hApplication)
{
    // Its result is not used: the flag ends a verification's wait in any case.
    SKF_CancelEnrollFinger(hApplication);
    g_finger_cancel = true;
    return SAR_OK;
}

ULONG zrskf::skf_verify_finger_as_pin(HAPPLICATION application, ULONG pin_type, ULONG& retry_count)
{
    g_finger_cancel = false;

    ULONG tries_left = 0;
    if (const ULONG error = read_tries_left(application, pin_type, tries_left)) return error;
    if (tries_left == 0) return SAR_PIN_LOCKED;
    if (const ULONG error = SKF_VerifyFingerInit(application, pin_type)) return error;

    ULONG result = SAR_EX_WAITING;
    while (result == SAR_EX_WAITING) {
        ULONG value = 0;
        result = SKF_VerifyFinger(application, pin_type, &value, &tries_left);
        os_sleep(poll_pause_ms);
        if (g_finger_cancel) result = SAR_EX_CANCELLED;
    }
    if (result == SAR_OK) return SAR_OK;

    if (const ULONG error = read_tries_left(application, pin_type, retry_count)) return error;
    return retry_count == 0 ? SAR_PIN_LOCKED : result;
}
