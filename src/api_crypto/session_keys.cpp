// Session keys that are given in plain, made by the token or read from its files, and the closing of handles.

#include "api_crypto/session_keys.h"

#include "api/call_frame.h"
#include "command/container_commands.h"
#include "command/session_key_commands.h"

using namespace zrskf;

namespace {

// The token provides an application and a container of this name for keys that belong to no other.
constexpr std::string_view symm_key_app_name = "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7";

// The key that a full container gives up.
constexpr u32 evicted_key_id = 8;
constexpr key_address all_keys{{0xFFFF, 0xFFFF}, 0};

std::optional<u32> supported_code(ULONG identifier)
{
    const u32 code = skf_sym_alg_to_internal(identifier);
    return skf_is_unsupported_sym_alg(code) ? std::nullopt : std::optional(code);
}

// Both open the object on first use, and leave it in the tree for the next.
ULONG hidden_application(const dev_ref& at, gm_sc_app*& app)
{
    app = at.dev.find_app_by_name(symm_key_app_name);
    if (app) return SAR_OK;

    app_record record;
    if (const ULONG error = error_of(app_open_application(at.transport(), symm_key_app_name, record))) return error;
    app = &at.dev.add_app(record, symm_key_app_name);
    return SAR_OK;
}

ULONG hidden_container(const app_ref& at, gm_sc_cont*& cont)
{
    cont = at.app.find_container_by_name(symm_key_app_name);
    if (cont) return SAR_OK;

    u16 id = 0;
    if (const ULONG error = error_of(app_open_container(at.transport(), at.app.id(), symm_key_app_name, id)))
        return error;
    cont = &at.app.add_container(id, symm_key_app_name);
    return SAR_OK;
}

// Loads the key, or has the token make one. A token without room is asked once more after `make_room`.
template <class MakeRoom>
ULONG load_key(const cont_ref& at, u32 code, std::optional<byte_view> key, u32& key_id, MakeRoom make_room)
{
    const auto load = [&] {
        return key ? app_set_session_key_2(at.transport(), at.container(), code, *key, key_id)
                   : app_set_session_key(at.transport(), at.container(), code, key_id);
    };

    const exec_result result = load();
    if (!refused_with(result, sw::no_room)) return error_of(result);
    if (const ULONG error = error_of(make_room())) return error;
    return error_of(load());
}

ULONG load_container_key(const cont_ref& at, u32 code, std::optional<byte_view> key, HANDLE& handle)
{
    const auto evict = [&] { return app_destroy_session_key(at.transport(), {at.container(), evicted_key_id}); };

    u32 key_id = 0;
    if (const ULONG error = load_key(at, code, key, key_id, evict)) return error;
    handle = to_handle(at.cont.add_key(key_id, code));
    return SAR_OK;
}

exec_result destroy_first_key(gm_sc_dev& dev)
{
    const std::optional<key_ref> first = first_key(dev);
    if (!first) return exec_result::done;

    const exec_result result = app_destroy_session_key(first->transport(), first->address());
    if (result == exec_result::done) first->cont.remove_key(first->key);
    return result;
}

} // namespace

ULONG zrskf::load_device_key(const dev_ref& at, u32 code, byte_view key, HANDLE& handle)
{
    gm_sc_app* app = nullptr;
    gm_sc_cont* cont = nullptr;
    if (const ULONG error = hidden_application(at, app)) return error;
    if (const ULONG error = hidden_container({at, *app}, cont)) return error;

    u32 key_id = 0;
    if (const ULONG error = load_key({{at, *app}, *cont}, code, key, key_id, [&] { return destroy_first_key(at.dev); }))
        return error;
    zr_logger::log("key_id = %d", key_id);
    handle = to_handle(cont->add_key(key_id, code));
    return SAR_OK;
}

ULONG DEVAPI SKF_SetSymmKey(DEVHANDLE hDev, const BYTE* pbKey, ULONG ulAlgID, HANDLE* phKey)
{
    api_call call("SKF_SetSymmKey", ", ulAlgID=%08x", ulAlgID);
    return call.run([&]() -> ULONG {
        const auto at = find_dev(hDev);
        if (!at) return SAR_INVALIDHANDLEERR;

        const auto code = supported_code(ulAlgID);
        if (!code || !pbKey || !phKey) return SAR_INVALIDPARAMERR;
        return load_device_key(*at, *code, {pbKey, skf_alg_key_length(*code)}, *phKey);
    });
}

ULONG DEVAPI SKF_SetSessionKey(HCONTAINER hContainer, const BYTE* pbKey, ULONG ulAlgID, HANDLE* phKey)
{
    api_call call("SKF_SetSessionKey", ", ulAlgID=%08x", ulAlgID);
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        const auto code = supported_code(ulAlgID);
        if (!code || !pbKey || !phKey) return SAR_INVALIDPARAMERR;
        return load_container_key(at, *code, byte_view(pbKey, skf_alg_key_length(*code)), *phKey);
    });
}

ULONG DEVAPI SKF_GenerateSessionKey(HCONTAINER hContainer, ULONG ulAlgID, HANDLE* phKey)
{
    api_call call("SKF_GenerateSessionKey", ", ulAlgID=%08x", ulAlgID);
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        const auto code = supported_code(ulAlgID);
        if (!code || !phKey) return SAR_INVALIDPARAMERR;
        return load_container_key(at, *code, std::nullopt, *phKey);
    });
}

ULONG DEVAPI SKF_GenerateKey(HCONTAINER hContainer, ULONG ulAlgID, HANDLE* phKey)
{
    return SKF_GenerateSessionKey(hContainer, ulAlgID, phKey);
}

ULONG DEVAPI SKF_SetSessionKeyFromFile(HAPPLICATION hApplication, const char* szFileName, WORD wFileValue,
                                       ULONG /*ulReserved*/, ULONG ulAlgID, HANDLE* phKey)
{
    api_call call("SKF_SetSessionKeyFromFile", " szFileName=%s, ulAlgID=%08x", szFileName, ulAlgID);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!szFileName || !phKey) return SAR_INVALIDPARAMERR;

        gm_sc_cont* cont = nullptr;
        if (const ULONG error = hidden_container(at, cont)) return error;
        const auto code = supported_code(ulAlgID);
        if (!code) return SAR_INVALIDPARAMERR;

        u32 key_id = 0;
        const exec_result step = app_set_session_key_from_file(at.transport(), {at.app.id(), cont->id()}, *code,
                                                               szFileName, wFileValue, key_id);
        if (const ULONG error = error_of(step)) return error;
        *phKey = to_handle(cont->add_key(key_id, *code));
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_ClearSymmKey(DEVHANDLE hDev)
{
    api_call call("SKF_ClearSymmKey");
    return call.run([&]() -> ULONG {
        const auto at = find_dev(hDev);
        if (!at) return SAR_INVALIDHANDLEERR;

        // The handles end whatever the token says, as they do in SKF_CloseHandle.
        ignore_result(app_destroy_session_key(at->transport(), all_keys));
        for (gm_sc_app& app : at->dev.apps())
            for (gm_sc_cont& cont : app.containers())
                cont.clear_keys();
        return SAR_OK;
    });
}

// A handle is closed whatever the token says: it may be gone, and the host could do nothing about it.
ULONG DEVAPI SKF_CloseHandle(HANDLE hHandle)
{
    api_call call("SKF_CloseHandle", " hHandle = %x", hHandle);
    return call.run([&]() -> ULONG {
        if (!hHandle) return call.leave_silently(SAR_INVALIDHANDLEERR);

        if (const auto at = find_digest(hHandle)) {
            at->dev.remove_digest(at->digest);
            return call.leave_with(SAR_OK, "leave SKF_CloseHandle(): pdigest");
        }
        if (const auto at = find_mac(hHandle)) {
            ignore_result(app_destroy_session_key(at->transport(), at->address()));
            at->cont.remove_mac(at->mac);
            return call.leave_with(SAR_OK, "leave SKF_CloseHandle(): pmac");
        }
        if (const auto at = find_key(hHandle)) {
            ignore_result(app_destroy_session_key(at->transport(), at->address()));
            zr_logger::log("leave SKF_CloseHandle(): IsAgre");
            at->cont.remove_key(at->key);
            return call.leave_with(SAR_OK, "leave SKF_CloseHandle(): pkey");
        }
        return SAR_INVALIDHANDLEERR;
    });
}

ULONG zrskf::SKF_GetKeyInfo(HANDLE hKey, ULONG* pulAlgID, HAPPLICATION* phApplication, DEVHANDLE* phDev)
{
    api_call call("SKF_GetKeyInfo");
    return call.on(find_key(hKey), [&](const key_ref& at) -> ULONG {
        if (!pulAlgID || !phApplication || !phDev) return SAR_INVALIDPARAMERR;
        *pulAlgID = at.key.alg_id();
        *phApplication = to_handle(at.app);
        *phDev = to_handle(at.dev);
        return SAR_OK;
    });
}
