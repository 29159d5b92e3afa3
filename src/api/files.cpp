#include "api/files.h"

#include "api/applications.h"
#include "api/call_frame.h"
#include "api/output.h"
#include "command/file_commands.h"

using namespace zrskf;

namespace {

bool is_file_name(const char* name)
{
    return name && std::strlen(name) <= MAX_FILE_NAME_LEN;
}

bool is_file_range(ULONG offset, ULONG size)
{
    return u64{offset} + size <= max_file_size;
}

// For an offset that has been checked.
u16 file_offset(ULONG offset)
{
    return static_cast<u16>(offset);
}

// A read stops where the offsets end.
size_t readable_size(ULONG offset, ULONG size)
{
    return std::min<size_t>(size, max_file_size - offset);
}

bool may_read(const gm_sc_app& app, u32 rights)
{
    if (rights == SECURE_USER_ACCOUNT) return app.is_verified();
    return rights != SECURE_ADM_ACCOUNT || app.is_admin_verified();
}

} // namespace

ULONG DEVAPI SKF_CreateFile(HAPPLICATION hApplication, const char* szFileName, ULONG ulFileSize, ULONG ulReadRights,
                            ULONG ulWriteRights)
{
    api_call call("SKF_CreateFile", " szFileName=%s, ulFileSize=%ld", szFileName, ulFileSize);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!szFileName) return SAR_INVALIDPARAMERR;
        if (!is_file_name(szFileName)) return SAR_NAMELENERR;
        if (ulFileSize > max_file_size) return SAR_INDATALENERR;
        if (!skf_is_valid_access_rights(ulReadRights) || !skf_is_valid_access_rights(ulWriteRights))
            return SAR_INVALIDPARAMERR;

        byte_writer record;
        record.field(szFileName, MAX_FILE_NAME_LEN).u32(ulFileSize).u32_le(ulReadRights).u32_le(ulWriteRights);
        return error_of(app_create_file(at.transport(), at.app.id(), record.view()));
    });
}

ULONG DEVAPI SKF_DeleteFile(HAPPLICATION hApplication, const char* szFileName)
{
    api_call call("SKF_DeleteFile", " szFileName=%s", szFileName);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!szFileName) return SAR_INVALIDPARAMERR;
        return error_of(app_delete_file(at.transport(), at.app.id(), szFileName));
    });
}

ULONG DEVAPI SKF_EnumFiles(HAPPLICATION hApplication, LPSTR szFileList, ULONG* pulSize)
{
    api_call call("SKF_EnumFiles", " *pulSize = %d", value_at(pulSize));
    return call.on(find_app(hApplication), [&](const app_ref& at) {
        return gather_and_deliver(
            {.total = 2048, .part = 2048}, szFileList, pulSize,
            [&](answer_buffer& part, bool /*first*/) { return app_enum_files(at.transport(), at.app.id(), part); });
    });
}

ULONG DEVAPI SKF_GetFileInfo(HAPPLICATION hApplication, const char* szFileName, FILEATTRIBUTE* pFileInfo)
{
    api_call call("SKF_GetFileInfo", " szFileName=%s", szFileName);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!is_file_name(szFileName)) return SAR_INVALIDPARAMERR;

        file_info info;
        if (const ULONG error = error_of(app_get_file_info(at.transport(), at.app.id(), szFileName, info)))
            return error;

        FILEATTRIBUTE attributes{{}, info.size, info.read_rights, info.write_rights};
        write_output(bytes_of(szFileName), attributes.FileName);
        if (pFileInfo) *pFileInfo = attributes;
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_ReadFile(HAPPLICATION hApplication, const char* szFileName, ULONG ulOffset, ULONG ulSize,
                          BYTE* pbOutData, ULONG* pulOutLen)
{
    api_call call("SKF_ReadFile", " szFileName=%s, ulOffset=%ld, ulSize=%ld", szFileName, ulOffset, ulSize);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!szFileName || !pulOutLen || !is_file_range(ulOffset, 0)) return SAR_INVALIDPARAMERR;
        if (const ULONG error = reserve_output(ulSize, *pulOutLen)) return error;

        file_info info;
        if (const ULONG error = error_of(app_get_file_info(at.transport(), at.app.id(), szFileName, info)))
            return error;
        if (!pbOutData) return report_length(info.size, *pulOutLen);
        if (!may_read(at.app, info.read_rights)) return SAR_USER_NOT_LOGGED_IN;

        const byte_span output(pbOutData, readable_size(ulOffset, ulSize));
        size_t received = 0;
        if (const ULONG error = error_of(
                app_read_file_range(at.transport(), at.app.id(), szFileName, file_offset(ulOffset), output, received)))
            return error;
        return report_length(received, *pulOutLen);
    });
}

ULONG DEVAPI SKF_WriteFile(HAPPLICATION hApplication, const char* szFileName, ULONG ulOffset, const BYTE* pbData,
                           ULONG ulSize)
{
    api_call call("SKF_WriteFile", " szFileName=%s, ulOffset=%ld, ulSize=%ld", szFileName, ulOffset, ulSize);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!szFileName || is_missing(pbData, ulSize) || !is_file_range(ulOffset, ulSize)) return SAR_INVALIDPARAMERR;

        return error_of(
            app_write_file_range(at.transport(), at.app.id(), szFileName, file_offset(ulOffset), {pbData, ulSize}));
    });
}

ULONG DEVAPI SKF_EncryptWriteFile(HANDLE hKey, const char* szFileName, ULONG ulOffset, const BYTE* pbData, ULONG ulSize)
{
    api_call call("SKF_EncryptWriteFile", " szFileName=%s, ulOffset=%ld, ulSize=%ld", szFileName, ulOffset, ulSize);
    return call.on(find_key(hKey), [&](const key_ref& at) -> ULONG {
        if (!szFileName || is_missing(pbData, ulSize) || !is_file_range(ulOffset, ulSize)) return SAR_INVALIDPARAMERR;

        return error_of(app_crypt_write_file_range(at.transport(), at.address(), szFileName, file_offset(ulOffset),
                                                   {pbData, ulSize}));
    });
}

ULONG DEVAPI SKF_EncryptReadFile(HANDLE hKey, const char* szFileName, ULONG ulOffset, ULONG ulSize, BYTE* pbOutData,
                                 ULONG* pulOutLen)
{
    api_call call("SKF_EncryptReadFile", " szFileName=%s, ulOffset=%ld, ulSize=%ld", szFileName, ulOffset, ulSize);
    return call.on(find_key(hKey), [&](const key_ref& at) -> ULONG {
        if (!szFileName || !pbOutData || !pulOutLen || !is_file_range(ulOffset, 0)) return SAR_INVALIDPARAMERR;

        const ULONG capacity = *pulOutLen;
        if (const ULONG error = reserve_output(ulSize, *pulOutLen)) return error;

        secure_bytes data;
        if (const ULONG error =
                error_of(app_crypt_read_file_range(at.transport(), at.address(), szFileName, file_offset(ulOffset),
                                                   readable_size(ulOffset, ulSize), data)))
            return error;
        *pulOutLen = capacity;
        return deliver(data, pbOutData, *pulOutLen);
    });
}

ULONG zrskf::SKF_SetFileInfo(HAPPLICATION hApplication, const char* szFileName, ULONG ulValue)
{
    api_call call("SKF_SetFileInfo", " szFileName=%s", szFileName);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!is_file_name(szFileName)) return SAR_INVALIDPARAMERR;
        return error_of(app_set_file_info(at.transport(), at.app.id(), byte_writer().u32_le(ulValue).view()));
    });
}
