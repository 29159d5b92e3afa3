// The files of the product application.

#include "product/pelko_context.h"

using namespace zrskf;

ULONG PELKOAPI PelkoCreateFile(const char* szFileName, ULONG ulFileSize, ULONG ulReadRights, ULONG ulWriteRights,
                               DEVHANDLE hDev)
{
    return with_app(hDev, [&](HAPPLICATION app) {
        return SKF_CreateFile(app, szFileName, ulFileSize, ulReadRights, ulWriteRights);
    });
}

ULONG PELKOAPI PelkoDeleteFile(const char* szFileName, DEVHANDLE hDev)
{
    return with_app(hDev, [&](HAPPLICATION app) { return SKF_DeleteFile(app, szFileName); });
}

ULONG PELKOAPI PelkoEnumFiles(LPSTR szFileList, ULONG* pulSize, DEVHANDLE hDev)
{
    return with_app(hDev, [&](HAPPLICATION app) { return SKF_EnumFiles(app, szFileList, pulSize); });
}

ULONG PELKOAPI PelkoGetFileInfo(const char* szFileName, FILEATTRIBUTE* pFileInfo, DEVHANDLE hDev)
{
    return with_app(hDev, [&](HAPPLICATION app) { return SKF_GetFileInfo(app, szFileName, pFileInfo); });
}

ULONG PELKOAPI PelkoReadFile(const char* szFileName, ULONG ulOffset, ULONG ulSize, BYTE* pbOutData, ULONG* pulOutLen,
                             DEVHANDLE hDev)
{
    return with_app(
        hDev, [&](HAPPLICATION app) { return SKF_ReadFile(app, szFileName, ulOffset, ulSize, pbOutData, pulOutLen); });
}

ULONG PELKOAPI PelkoWriteFile(const char* szFileName, ULONG ulOffset, const BYTE* pbData, ULONG ulSize, DEVHANDLE hDev)
{
    return with_app(hDev, [&](HAPPLICATION app) { return SKF_WriteFile(app, szFileName, ulOffset, pbData, ulSize); });
}
