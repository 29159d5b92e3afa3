// The set-up of a token for the product, and its PINs.

#include "foundation/os/system.h"
#include "foundation/settings.h"
#include "product/pelko_context.h"

using namespace zrskf;

namespace {

constexpr size_t max_pin_size = 16;
constexpr ULONG min_tries = 4;
constexpr ULONG max_tries = 16;

// PelkoVerifyUserPin reports the tries left as the token's status word does.
constexpr u32 tries_left_error = 0x63C0;

// A PIN as the standard functions take it: with a NUL, and wiped afterwards.
class pin_text {
public:
    pin_text(const BYTE* pin, BYTE size) : valid_((pin || size == 0) && size <= max_pin_size)
    {
        if (valid_) std::copy_n(pin, size, text_.begin());
    }

    bool is_valid() const { return valid_; }
    const char* c_str() const { return text_.data(); }

private:
    wiped<std::array<char, max_pin_size + 1>> text_;
    bool valid_;
};

bool is_try_count(ULONG tries)
{
    return tries >= min_tries && tries <= max_tries;
}

// The token itself encrypts its challenge under the default key.
bool authenticate(DEVHANDLE device)
{
    constexpr ULONG challenge_size = 16;

    secure_array<challenge_size> challenge;
    secure_array<256> cryptogram;
    ULONG size = sizeof cryptogram;
    HANDLE key = nullptr;
    return SKF_GenRandom(device, challenge.data(), challenge_size) == SAR_OK &&
           SKF_SetSymmKey(device, settings::default_dev_auth_key.data(), SGD_SM4_ECB, &key) == SAR_OK &&
           SKF_EncryptInit(key, {}) == SAR_OK &&
           SKF_Encrypt(key, challenge.data(), challenge_size, cryptogram.data(), &size) == SAR_OK &&
           SKF_DevAuth(device, cryptogram.data(), size) == SAR_OK;
}

bool delete_all_applications(DEVHANDLE device)
{
    const auto names =
        list_names<256>([&](char* list, ULONG* length) { return SKF_EnumApplication(device, list, length); });
    return names && std::ranges::all_of(*names, [&](const std::string& name) {
               HAPPLICATION application = nullptr;
               return SKF_OpenApplication(device, name.c_str(), &application) == SAR_OK &&
                      SKF_DeleteApplication(device, name.c_str()) == SAR_OK;
           });
}

// Each verification has a new handle, and so starts from no login state.
ULONG verify_pin(DEVHANDLE device, ULONG type, const BYTE* pin, BYTE size, ULONG& tries_left)
{
    return product_call([&] {
        const pin_text text(pin, size);
        return (pin || size == 0) && g_pelko_context.reopen_app(device) == SAR_OK && text.is_valid() &&
               SKF_VerifyPIN(g_pelko_context.app_handle.of(device), type, text.c_str(), &tries_left) == SAR_OK;
    });
}

ULONG change_pin(DEVHANDLE device, ULONG type, const pin_text& old_pin, const pin_text& new_pin)
{
    if (!old_pin.is_valid() || !new_pin.is_valid()) return PELKO_FAILURE;

    ULONG tries_left = 0;
    return with_app(device, [&](HAPPLICATION app) {
        return SKF_ChangePIN(app, type, old_pin.c_str(), new_pin.c_str(), &tries_left);
    });
}

} // namespace

ULONG PELKOAPI PelkoInitKey(const BYTE* pbUserPin, BYTE bUserPinLen, ULONG ulUserRetryCount, const BYTE* pbAdminPin,
                            BYTE bAdminPinLen, ULONG ulAdminRetryCount, DEVHANDLE hDev)
{
    return product_call([&] {
        const pin_text user_pin(pbUserPin, bUserPinLen);
        const pin_text admin_pin(pbAdminPin, bAdminPinLen);
        if (!user_pin.is_valid() || !admin_pin.is_valid()) return false;
        if (!is_try_count(ulUserRetryCount) || !is_try_count(ulAdminRetryCount)) return false;

        HAPPLICATION application = nullptr;
        return authenticate(hDev) && delete_all_applications(hDev) &&
               SKF_CreateApplication(hDev, product_name, admin_pin.c_str(), ulAdminRetryCount, user_pin.c_str(),
                                     ulUserRetryCount, SECURE_USER_ACCOUNT, &application) == SAR_OK;
    });
}

ULONG PELKOAPI PelkoVerifyUserPin(const BYTE* pbPin, BYTE bPinLen, DEVHANDLE hDev)
{
    ULONG tries_left = 0;
    const ULONG result = verify_pin(hDev, USER_TYPE, pbPin, bPinLen, tries_left);
    os_set_last_error(tries_left_error + tries_left);
    return result;
}

ULONG PELKOAPI PelkoVerifyAdminPin(const BYTE* pbPin, BYTE bPinLen, DEVHANDLE hDev)
{
    // The system calls on the way overwrite the last error, which this function leaves as it was.
    const u32 callers_error = os_last_error();
    ULONG tries_left = 0;
    const ULONG result = verify_pin(hDev, ADMIN_TYPE, pbPin, bPinLen, tries_left);
    os_set_last_error(callers_error);
    return result;
}

ULONG PELKOAPI PelkoChangeUserPin(const BYTE* pbOldPin, BYTE bOldPinLen, const BYTE* pbNewPin, BYTE bNewPinLen,
                                  DEVHANDLE hDev)
{
    return change_pin(hDev, USER_TYPE, {pbOldPin, bOldPinLen}, {pbNewPin, bNewPinLen});
}

ULONG PELKOAPI PelkoChangeAdminPin(const BYTE* pbOldPin, BYTE bOldPinLen, const BYTE* pbNewPin, BYTE bNewPinLen,
                                   DEVHANDLE hDev)
{
    return change_pin(hDev, ADMIN_TYPE, {pbOldPin, bOldPinLen}, {pbNewPin, bNewPinLen});
}

ULONG PELKOAPI PelkoUnlockPin(const BYTE* pbAdminPin, BYTE bAdminPinLen, const BYTE* pbNewUserPin, BYTE bNewUserPinLen,
                              DEVHANDLE hDev)
{
    const pin_text admin_pin(pbAdminPin, bAdminPinLen);
    const pin_text new_pin(pbNewUserPin, bNewUserPinLen);
    if (!admin_pin.is_valid() || !new_pin.is_valid()) return PELKO_FAILURE;

    ULONG tries_left = 0;
    return with_app(
        hDev, [&](HAPPLICATION app) { return SKF_UnblockPIN(app, admin_pin.c_str(), new_pin.c_str(), &tries_left); });
}
