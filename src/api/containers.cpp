#include "api/containers.h"

#include "api/call_frame.h"
#include "api/output.h"
#include "command/container_commands.h"
#include "command/file_commands.h"

using namespace zrskf;

namespace {

constexpr size_t max_new_name_length = 39;
constexpr size_t max_certificate_size = 65536;

// Has the token create or open the container, and gives it a new object and handle.
ULONG add_container(const app_ref& at, std::string_view name, HCONTAINER& handle, decltype(app_open_container)& ask)
{
    u16 id = 0;
    if (const ULONG error = error_of(ask(at.transport(), at.app.id(), name, id))) return error;
    handle = to_handle(at.app.add_container(id, name));
    return SAR_OK;
}

ULONG delete_from_container(const char* name, HCONTAINER container, BOOL sign_flag,
                            decltype(app_delete_key_pair)& erase)
{
    api_call call(name, " bSignFlag=%d", sign_flag);
    return call.on(find_container(container), [&](const cont_ref& at) -> ULONG {
        if (!at.app.is_verified()) return SAR_USER_NOT_LOGGED_IN;
        return error_of(erase(at.transport(), at.container(), low_byte(sign_flag)));
    });
}

} // namespace

ULONG DEVAPI SKF_CreateContainer(HAPPLICATION hApplication, const char* szContainerName, HCONTAINER* phContainer)
{
    api_call call("SKF_CreateContainer", " szContainerName=%s", szContainerName);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!szContainerName || std::strlen(szContainerName) > max_new_name_length || !phContainer)
            return SAR_INVALIDPARAMERR;
        if (!at.app.is_verified()) return SAR_USER_NOT_LOGGED_IN;
        return add_container(at, szContainerName, *phContainer, app_create_container);
    });
}

ULONG DEVAPI SKF_OpenContainer(HAPPLICATION hApplication, const char* szContainerName, HCONTAINER* phContainer)
{
    api_call call("SKF_OpenContainer", " szContainerName=%s", szContainerName);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!szContainerName || !phContainer) return SAR_INVALIDPARAMERR;
        return add_container(at, szContainerName, *phContainer, app_open_container);
    });
}

ULONG DEVAPI SKF_CloseContainer(HCONTAINER hContainer)
{
    api_call call("SKF_CloseContainer", " hContainer = %x", hContainer);
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (const ULONG error = error_of(app_close_container(at.transport(), at.container()))) return error;
        at.app.remove_container(at.cont);
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_DeleteContainer(HAPPLICATION hApplication, const char* szContainerName)
{
    api_call call("SKF_DeleteContainer", " szContainerName=%s", szContainerName);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!szContainerName) return SAR_INVALIDPARAMERR;
        if (!at.app.is_verified()) return SAR_USER_NOT_LOGGED_IN;

        if (const ULONG error = error_of(app_delete_container(at.transport(), at.app.id(), szContainerName)))
            return error;
        at.app.remove_containers_by_name(szContainerName);
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_EnumContainer(HAPPLICATION hApplication, LPSTR szContainerName, ULONG* pulSize)
{
    api_call call("SKF_EnumContainer", " *pulSize = %d", value_at(pulSize));
    return call.on(find_app(hApplication), [&](const app_ref& at) {
        return gather_and_deliver({.total = 2048, .part = 1024}, szContainerName, pulSize,
                                  [&](answer_buffer& part, bool /*first*/) {
                                      return app_enum_containers(at.transport(), at.app.id(), part);
                                  });
    });
}

ULONG DEVAPI SKF_GetContainerType(HCONTAINER hContainer, ULONG* pulContainerType)
{
    api_call call("SKF_GetContainerType");
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!pulContainerType) return SAR_INVALIDPARAMERR;

        container_info info;
        if (const ULONG error = read_container_info(at, info)) return error;
        *pulContainerType = info.type;
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_GetContainerInfo(HCONTAINER hContainer, BYTE* pbType, ULONG* pulSignKeyBits, ULONG* pulExchKeyBits,
                                  BYTE* pbHasSignCert, BYTE* pbHasExchCert)
{
    std::array<char, 260> name{};
    HAPPLICATION application = nullptr;
    return SKF_GetContainerInfoEx(hContainer, pbType, pulSignKeyBits, pulExchKeyBits, pbHasSignCert, pbHasExchCert,
                                  name.data(), &application);
}

ULONG DEVAPI SKF_ImportCertificate(HCONTAINER hContainer, BOOL bSignFlag, const BYTE* pbCert, ULONG ulCertLen)
{
    if (!hContainer) return SAR_INVALIDHANDLEERR;

    api_call call("SKF_ImportCertificate", "  bSignFlag=%d,  CertLen = %d", bSignFlag, ulCertLen);
    zr_logger::log_hex(bytes_if_given(pbCert, ulCertLen), "CertData:");
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        // An empty certificate would leave the token inside a chain that never ends.
        if (!pbCert || ulCertLen == 0) return SAR_INVALIDPARAMERR;

        container_info info;
        if (const ULONG error = read_container_info(at, info)) return error;
        return error_of(
            app_import_certificate(at.transport(), at.container(), low_byte(bSignFlag), {pbCert, ulCertLen}));
    });
}

ULONG DEVAPI SKF_ExportCertificate(HCONTAINER hContainer, BOOL bSignFlag, BYTE* pbCert, ULONG* pulCertLen)
{
    api_call call("SKF_ExportCertificate", " bSignFlag=%d", bSignFlag);
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!pulCertLen) return SAR_INVALIDPARAMERR;

        // A token without a cursor refuses this, and needs none.
        ignore_result(app_set_fs_cursor(at.transport(), 0));
        return gather_and_deliver({.total = max_certificate_size, .part = max_answer_size}, pbCert, pulCertLen,
                                  [&](answer_buffer& part, bool first) {
                                      return app_export_certificate(at.transport(), first, at.container(),
                                                                    low_byte(bSignFlag), part);
                                  });
    });
}

ULONG DEVAPI SKF_DeleteCertificate(HCONTAINER hContainer, BOOL bSignFlag)
{
    return delete_from_container("SKF_DeleteCertificate", hContainer, bSignFlag, app_delete_certificate);
}

ULONG DEVAPI SKF_DeleteKeyPair(HCONTAINER hContainer, BOOL bSignFlag)
{
    return delete_from_container("SKF_DeleteKeyPair", hContainer, bSignFlag, app_delete_key_pair);
}

ULONG DEVAPI SKF_SetContainerExInfo(HCONTAINER hContainer, WORD wSelector, ULONG ulDataLen, const BYTE* pbData)
{
    api_call call("SKF_SetContainerExInfo", ", ulDataLen=%ld", ulDataLen);
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (is_missing(pbData, ulDataLen)) return SAR_INVALIDPARAMERR;
        return static_cast<ULONG>(
            app_set_container_ext_info(at.transport(), at.container(), wSelector, {pbData, ulDataLen}).kind());
    });
}

ULONG zrskf::read_container_info(const cont_ref& at, container_info& info)
{
    return error_of(app_get_container_info(at.transport(), at.app.id(), at.cont.name(), info));
}

ULONG zrskf::SKF_GetContainerInfoEx(HCONTAINER hContainer, BYTE* pbType, ULONG* pulSignKeyBits, ULONG* pulExchKeyBits,
                                    BYTE* pbHasSignCert, BYTE* pbHasExchCert, LPSTR szName, HAPPLICATION* phApplication)
{
    api_call call("SKF_GetContainerInfoEx");
    call.leave_as("SKF_GetContainerInfo");
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!pbType || !pulSignKeyBits || !pulExchKeyBits || !pbHasSignCert || !pbHasExchCert || !szName ||
            !phApplication)
            return SAR_INVALIDPARAMERR;

        // No command can carry a name that would overrun the output.
        write_output(bytes_of(at.cont.name() + '\0'), szName);
        *phApplication = to_handle(at.app);

        container_info info;
        if (const ULONG error = read_container_info(at, info)) return error;
        *pbType = info.type;
        *pulSignKeyBits = info.signing_key_bits;
        *pulExchKeyBits = info.exchange_key_bits;
        *pbHasSignCert = info.has_signing_certificate;
        *pbHasExchCert = info.has_exchange_certificate;
        return SAR_OK;
    });
}

ULONG zrskf::SKF_GetContainerExInfo(HCONTAINER hContainer, WORD wSelector, ULONG* pulDataLen, BYTE* pbData)
{
    api_call call("SKF_GetContainerExInfo");
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!pulDataLen || !pbData) return SAR_INVALIDPARAMERR;

        answer_buffer data(*pulDataLen);
        const exec_result result = app_get_container_ext_info(at.transport(), at.container(), wSelector, data);
        if (result == exec_result::done || result == exec_result::bad_length)
            report_length(data.last_offered(), *pulDataLen);
        write_output(data.view(), pbData);
        return static_cast<ULONG>(result.kind());
    });
}
