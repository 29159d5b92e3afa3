#include "api/files.h"

#include "api/applications.h"
#include "api/call_frame.h"
#include "api/pieces.h"
#include "command/dev_info_record.h"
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

// For a position within a range that has been checked.
u16 file_offset(ULONG start, size_t position)
{
    return static_cast<u16>(start + position);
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

// A long name takes its room from the data. 0 when it leaves none.
size_t write_piece_size(std::string_view name)
{
    constexpr size_t fixed_fields = 8;

    const size_t room = get_max_data_len() + dev_info_record::command_overhead - fixed_fields;
    return name.size() < room ? std::min(get_max_data_len(), room - name.size()) : 0;
}

size_t crypt_piece_size()
{
    return get_max_data_len() / 2;
}

ULONG crypt_read(const key_ref& at, std::string_view name, ULONG offset, size_t size, secure_bytes& data)
{
    const auto read = [&](size_t length, bool last) {
        answer_buffer piece(length);
        const exec_result result =
            app_crypt_read_file(at.transport(), at.address(), name, file_offset(offset, data.size()), piece, last);
        append_bytes(data, piece.view());
        return error_of(result);
    };

    // After a short piece the file has ended, but the token's cipher may still hold a block.
    const size_t piece_size = crypt_piece_size();
    while (size - data.size() >= piece_size) {
        const size_t before = data.size();
        if (const ULONG error = read(piece_size, false)) return error;
        if (data.size() - before < piece_size) return read(piece_size, true);
    }
    return read(size - data.size(), true);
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
        if (std::strlen(szFileName) > max_file_name_in_range) return SAR_NAMELENERR;
        if (const ULONG error = reserve_output(ulSize, *pulOutLen)) return error;

        file_info info;
        if (const ULONG error = error_of(app_get_file_info(at.transport(), at.app.id(), szFileName, info)))
            return error;
        if (!pbOutData) return report_length(info.size, *pulOutLen);
        if (!may_read(at.app, info.read_rights)) return SAR_USER_NOT_LOGGED_IN;

        const byte_span output(pbOutData, readable_size(ulOffset, ulSize));
        return read_in_pieces(output, get_max_data_len(), *pulOutLen, [&](answer_buffer& piece, size_t position) {
            return app_read_file(at.transport(), at.app.id(), szFileName, file_offset(ulOffset, position), piece);
        });
    });
}

ULONG DEVAPI SKF_WriteFile(HAPPLICATION hApplication, const char* szFileName, ULONG ulOffset, const BYTE* pbData,
                           ULONG ulSize)
{
    api_call call("SKF_WriteFile", " szFileName=%s, ulOffset=%ld, ulSize=%ld", szFileName, ulOffset, ulSize);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!szFileName || is_missing(pbData, ulSize) || !is_file_range(ulOffset, ulSize)) return SAR_INVALIDPARAMERR;

        const size_t piece_size = write_piece_size(szFileName);
        if (piece_size == 0) return SAR_NAMELENERR;
        return send_in_pieces({pbData, ulSize}, piece_size, [&](byte_view piece, size_t position) {
            return app_write_file(at.transport(), at.app.id(), szFileName, file_offset(ulOffset, position), piece);
        });
    });
}

ULONG DEVAPI SKF_EncryptWriteFile(HANDLE hKey, const char* szFileName, ULONG ulOffset, const BYTE* pbData, ULONG ulSize)
{
    api_call call("SKF_EncryptWriteFile", " szFileName=%s, ulOffset=%ld, ulSize=%ld", szFileName, ulOffset, ulSize);
    return call.on(find_key(hKey), [&](const key_ref& at) -> ULONG {
        if (!szFileName || is_missing(pbData, ulSize) || !is_file_range(ulOffset, ulSize)) return SAR_INVALIDPARAMERR;

        const auto write = [&](byte_view piece, size_t position, bool last = false) {
            return app_crypt_write_file(at.transport(), at.address(), szFileName, file_offset(ulOffset, position),
                                        piece, last);
        };

        // The last piece is never full, and is sent even when it is empty.
        byte_view rest(pbData, ulSize);
        const byte_view full_pieces = take_piece(rest, round_down(ulSize, crypt_piece_size()));
        if (const ULONG error = send_in_pieces(full_pieces, crypt_piece_size(), write)) return error;
        return error_of(write(rest, full_pieces.size(), true));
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
        if (const ULONG error = crypt_read(at, szFileName, ulOffset, readable_size(ulOffset, ulSize), data))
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
