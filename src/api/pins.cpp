#include "api/pins.h"

#include "api/call_frame.h"
#include "api/fingers.h"
#include "api/output.h"
#include "api/tries.h"
#include "command/device_commands.h"
#include "command/pin_commands.h"

using namespace zrskf;

namespace {

constexpr size_t max_remote_challenge_size = 31;

// UnblockPin_MS carries 16 characters of the new PIN. The token would set them as the PIN.
constexpr size_t max_carried_pin_length = 16;

bool is_pin_type(ULONG type)
{
    return type == ADMIN_TYPE || type == USER_TYPE;
}

bool is_given(const char* pin)
{
    return pin && *pin != '\0';
}

// Tested here too, so that not even a challenge is fetched for a PIN that no command can carry.
bool is_too_long(std::string_view pin)
{
    return pin.size() > max_pin_length;
}

ULONG fetch_challenge(const dev_ref& at, pin_challenge& challenge)
{
    return error_of(app_gen_random(at.transport(), byte_span(challenge).first(pin_challenge_size)));
}

// Every failure of a PIN command that was sent writes the count: 0 when the token gave none.
ULONG pin_error(exec_result result, ULONG& retry_count)
{
    if (result == exec_result::refused || result == exec_result::channel_failed) retry_count = 0;
    return verification_error(result, retry_count);
}

// `decode` is pin_error, or verification_error to leave the count alone when the token gives none.
ULONG log_in(const app_ref& at, ULONG type, std::string_view pin, ULONG& retry_count,
             ULONG (*decode)(exec_result, ULONG&))
{
    pin_challenge challenge;
    if (const ULONG error = fetch_challenge(at, challenge)) return error;
    const exec_result step = app_verify_pin(at.transport(), challenge, low_byte(type), at.app.id(), pin);
    if (const ULONG error = decode(step, retry_count)) return error;
    at.app.mark_verified(type);
    return SAR_OK;
}

ULONG skf_verify_pin(HAPPLICATION application, ULONG type, const char* pin, ULONG* retry_count)
{
    api_call call("SKF_VerifyPIN", " ulPINType=%d", type);
    return call.on(find_app(application), [&](const app_ref& at) -> ULONG {
        if (!is_pin_type(type) || !retry_count) return SAR_INVALIDPARAMERR;
        if (is_too_long(pin)) return SAR_PIN_LEN_RANGE;
        return log_in(at, type, pin, *retry_count, pin_error);
    });
}

ULONG skf_unblock_pin(HAPPLICATION application, const char* admin_pin, const char* new_pin, ULONG* retry_count)
{
    api_call call("SKF_UnblockPIN");
    return call.on(find_app(application), [&](const app_ref& at) -> ULONG {
        if (!admin_pin || !retry_count) return SAR_INVALIDPARAMERR;
        if (is_too_long(admin_pin) || is_too_long(new_pin)) return SAR_PIN_LEN_RANGE;

        pin_challenge iv;
        if (const ULONG error = fetch_challenge(at, iv)) return error;
        return pin_error(app_unblock_pin(at.transport(), at.dev.handle_id(), iv, at.app.id(), admin_pin, new_pin),
                         *retry_count);
    });
}

} // namespace

ULONG DEVAPI SKF_VerifyPIN(HAPPLICATION hApplication, ULONG ulPINType, const char* szPIN, ULONG* pulRetryCount)
{
    if (is_given(szPIN)) return skf_verify_pin(hApplication, ulPINType, szPIN, pulRetryCount);
    if (!is_pin_type(ulPINType) || !pulRetryCount) return refuse_arguments(find_app, hApplication);
    return skf_verify_finger_as_pin(hApplication, ulPINType, *pulRetryCount);
}

ULONG DEVAPI SKF_ChangePIN(HAPPLICATION hApplication, ULONG ulPINType, const char* szOldPin, const char* szNewPin,
                           ULONG* pulRetryCount)
{
    api_call call("SKF_ChangePIN", " ulPINType=%d", ulPINType);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!is_pin_type(ulPINType) || !szOldPin || !szNewPin || !pulRetryCount) return SAR_INVALIDPARAMERR;
        if (is_too_long(szOldPin) || is_too_long(szNewPin)) return SAR_PIN_LEN_RANGE;
        if (const ULONG error = log_in(at, ulPINType, szOldPin, *pulRetryCount, verification_error)) return error;

        pin_challenge iv;
        if (const ULONG error = fetch_challenge(at, iv)) return error;
        return pin_error(app_change_pin(at.transport(), at.dev.handle_id(), iv, low_byte(ulPINType), at.app.id(),
                                        szOldPin, szNewPin),
                         *pulRetryCount);
    });
}

ULONG DEVAPI SKF_GetPINInfo(HAPPLICATION hApplication, ULONG ulPINType, ULONG* pulMaxRetryCount,
                            ULONG* pulRemainRetryCount, BOOL* pbDefaultPin)
{
    api_call call("SKF_GetPINInfo", " ulPINType=%d", ulPINType);
    const ULONG result = call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!is_pin_type(ulPINType) || !pulMaxRetryCount || !pulRemainRetryCount) return SAR_INVALIDPARAMERR;

        pin_info info;
        if (const ULONG error = error_of(app_get_pin_info(at.transport(), low_byte(ulPINType), at.app.id(), info)))
            return error;
        *pulMaxRetryCount = info.max_tries;
        *pulRemainRetryCount = info.tries_left;
        if (pbDefaultPin) *pbDefaultPin = info.is_default;
        return SAR_OK;
    });
    return call.leave_with(result, "leave SKF_GetPINInfo(), ret=%08x, g_w = %08x", result, get_last_sw());
}

ULONG DEVAPI SKF_UnblockPIN(HAPPLICATION hApplication, const char* szAdminPIN, const char* szNewUserPIN,
                            ULONG* pulRetryCount)
{
    if (is_given(szNewUserPIN)) return skf_unblock_pin(hApplication, szAdminPIN, szNewUserPIN, pulRetryCount);
    if (!pulRetryCount) return refuse_arguments(find_app, hApplication);

    if (is_given(szAdminPIN))
        if (const ULONG error = skf_verify_pin(hApplication, ADMIN_TYPE, szAdminPIN, pulRetryCount)) return error;
    return SKF_UnblockFinger(hApplication, USER_TYPE);
}

ULONG DEVAPI SKF_ClearSecureState(HAPPLICATION hApplication)
{
    api_call call("SKF_ClearSecureState");
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (const ULONG error = error_of(app_clear_secure_state(at.transport(), at.app.id()))) return error;
        at.app.set_verified(false);
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_GenRemoteUnblockRequest(HAPPLICATION hApplication, BYTE* pbRandom, ULONG ulRandomLen)
{
    api_call call("SKF_GenRemoteUnblockRequest", ", ulRandomLen=%ld", ulRandomLen);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!pbRandom || ulRandomLen > max_remote_challenge_size) return SAR_INVALIDPARAMERR;

        secure_bytes challenge(ulRandomLen);
        if (const ULONG error = error_of(app_gen_random_remote(at.transport(), challenge))) return error;
        write_output(challenge, pbRandom);
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_RemoteUnblockPIN(HAPPLICATION hApplication, const BYTE* pbResponse, ULONG ulResponseLen,
                                  ULONG* pulRetryCount)
{
    api_call call("SKF_RemoteUnblockPIN", ", ulResponseLen=%ld", ulResponseLen);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!pbResponse || !pulRetryCount) return SAR_INVALIDPARAMERR;
        return pin_error(app_remote_unblock_pin(at.transport(), at.app.id(), {pbResponse, ulResponseLen}),
                         *pulRetryCount);
    });
}

BOOL DEVAPI SKF_IsVerifyPIN(HAPPLICATION hApplication, ULONG ulPINType)
{
    constexpr std::array<ULONG, 3> user_states{0x10, 0x11, 0x10000000};

    BYTE flag = 0;
    ULONG state = 0;
    return ulPINType == USER_TYPE &&
           SKF_GetApplicationInfoEx(hApplication, &flag, &flag, &flag, &flag, &state) == SAR_OK &&
           std::ranges::count(user_states, state) != 0;
}

ULONG DEVAPI SKF_VerifyPinMS(HAPPLICATION hApplication, ULONG ulPINType, const BYTE* pbBlock, ULONG ulBlockLen,
                             ULONG* pulRetryCount)
{
    api_call call("SKF_VerifyPinMS", " ulPINType=%d", ulPINType);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!is_pin_type(ulPINType) || !pbBlock || !pulRetryCount) return SAR_INVALIDPARAMERR;

        const exec_result result =
            app_verify_pin_ms(at.transport(), at.app.id(), low_byte(ulPINType), {pbBlock, ulBlockLen});
        if (result == exec_result::done) at.app.mark_verified(ulPINType);
        return pin_error(result, *pulRetryCount);
    });
}

ULONG DEVAPI SKF_ChangePinMS(HAPPLICATION hApplication, ULONG ulPINType, const BYTE* pbFirstBlock, ULONG ulFirstLen,
                             const BYTE* pbSecondBlock, ULONG ulSecondLen, ULONG* pulRetryCount)
{
    api_call call("SKF_ChangePinMS", " ulPINType=%d", ulPINType);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!is_pin_type(ulPINType) || !pbFirstBlock || !pbSecondBlock || !pulRetryCount) return SAR_INVALIDPARAMERR;
        return pin_error(app_change_pin_ms(at.transport(), at.app.id(), low_byte(ulPINType), {pbFirstBlock, ulFirstLen},
                                           {pbSecondBlock, ulSecondLen}),
                         *pulRetryCount);
    });
}

ULONG DEVAPI SKF_UnblockPinMS(HAPPLICATION hApplication, const BYTE* pbBlock, ULONG ulBlockLen,
                              const char* szNewUserPIN, ULONG* pulRetryCount)
{
    api_call call("SKF_UnblockPinMS");
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!pbBlock || !szNewUserPIN || !pulRetryCount) return SAR_INVALIDPARAMERR;
        if (std::string_view(szNewUserPIN).size() > max_carried_pin_length) return SAR_PIN_LEN_RANGE;
        return pin_error(app_unblock_pin_ms(at.transport(), at.app.id(), {pbBlock, ulBlockLen}, szNewUserPIN),
                         *pulRetryCount);
    });
}

ULONG zrskf::SKF_UnloadUPIN(HAPPLICATION hApplication, const char* szNewUserPin)
{
    api_call call("SKF_UnloadUPIN");
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!szNewUserPin) return SAR_INVALIDPARAMERR;
        if (is_too_long(szNewUserPin)) return SAR_PIN_LEN_RANGE;

        pin_challenge key;
        if (const ULONG error = fetch_challenge(at, key)) return error;
        return error_of(app_reload_pin(at.transport(), at.dev.handle_id(), key, at.app.id(), szNewUserPin));
    });
}
