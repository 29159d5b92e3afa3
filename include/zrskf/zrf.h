/* zrskf: the vendor extensions. What skf.h says of every function holds for these too. */
#ifndef ZRSKF_ZRF_H
#define ZRSKF_ZRF_H

#include "skf.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Codes for ZRF_SetApplicationExtAtttr */
#define ZRF_ATTR_USER_VERIFIED 0x80002003
#define ZRF_ATTR_USER_NOT_VERIFIED 0x80002004

/* Sets which tokens the library serves, from the next enumeration on. It returns SAR_OK in every case, also
 * when it takes nothing: an argument that is NULL or empty, a filter of 1024 characters or more, or a list of
 * OEM ids of 64 characters or more is ignored, and the value that was set before stays.
 * The filter is "model,usb id,hid id|hid id|...", all in lower case: a word in the path of a CD-ROM token,
 * that token's USB id, and the USB ids of HID tokens. It starts as
 * "rx4200,vid_3a7d&pid_c41e,vid_3a7d&pid_b29f". Discovery reads its first 255 characters, and device
 * events its first 64.
 * The OEM ids are up to five, separated by ",", or "*" for all. They start as "rx4200". A token without an
 * OEM id is always served. */
ULONG DEVAPI ZRF_SetEnumDeviceString(const char* szFilter, const char* szOemIds);

/* Connects a token through a system handle that the host opened on the path szName. Its requests must
 * complete at once, so open it without FILE_FLAG_OVERLAPPED. A handle whose path contains "usbstor" passes
 * to the library, even when the call fails. Any other stays the host's, but is closed when the token is
 * refused for its OEM id (SAR_FAIL) or opened again by an enumeration or connection. */
ULONG DEVAPI ZRF_AddConnectedDev(const char* szName, HANDLE hDevice, DEVHANDLE* phDev);

/* The device information and the token's two capability words. Bit 1 of *pulCaps is a fingerprint reader. */
ULONG DEVAPI ZRF_GetDeviceCaps(DEVHANDLE hDev, DEVINFO* pDevInfo, ULONG* pulSecondCaps, ULONG* pulCaps);

/* The hardware serial number, of at most 256 bytes. */
ULONG DEVAPI ZRF_GetRawHWSN(DEVHANDLE hDev, BYTE* pbSerial, ULONG* pulSerialLen);

/* Writes into the token's OEM area, within its first 65536 bytes. The OEM id is the text at offset 128. */
ULONG DEVAPI ZRF_WriteOemInfo(DEVHANDLE hDev, ULONG ulOffset, ULONG ulLen, const BYTE* pbData);

/* Sets the library's own login state of the handle, with no command and no PIN; the token still applies
 * its own. Other codes do nothing. An unknown handle gives SAR_FAIL. */
ULONG DEVAPI ZRF_SetApplicationExtAtttr(HAPPLICATION hApplication, ULONG ulCode);

/* Converts an unencrypted PKCS#8 or PKCS#1 RSA key into a blob that the caller has zeroed. It needs no
 * token. It returns 0, or 1 with the blob untouched for anything else and for keys above 2048 bits. */
ULONG DEVAPI ZRF_X509Der2RSAPRIVATEKEYBLOB(const BYTE* pbDer, ULONG ulDerLen, RSAPRIVATEKEYBLOB* pBlob);

/* Make the response for SKF_RemoteUnblockPIN from 16 bytes of challenge, without a token. The secret
 * counts up to 16 characters; the PIN has at most 63, as SKF_VerifyPIN takes; 84 bytes of room always do.
 * They return 0, or 1, with nothing written, for too little room, a longer PIN or a NULL argument. The Ex
 * form does not pad a PIN of whole blocks for its MAC. */
ULONG DEVAPI ZRF_GenRemoteUnlockResponse(const BYTE* pbChallenge, const char* szSecret, const char* szNewPin,
                                         BYTE* pbResponse, ULONG* pulResponseLen);
ULONG DEVAPI ZRF_GenRemoteUnlockResponseEx(const BYTE* pbChallenge, const char* szSecret, const char* szNewPin,
                                           BYTE* pbResponse, ULONG* pulResponseLen);

/* SKF_ECCPrvKeyDecryptEx and SKF_RSAPrivateOperation, with the signing key for the key specification 2 and
 * the exchange key for any other. */
ULONG DEVAPI SKFEX_ECCDecrypt(HCONTAINER hContainer, ULONG ulKeySpec, const ECCCIPHERBLOB* pCipherText,
                              BYTE* pbPlainText, ULONG* pulPlainTextLen);
ULONG DEVAPI SKFEX_RSADecrypt(HCONTAINER hContainer, const BYTE* pbInput, ULONG ulInputLen, BYTE* pbOutput,
                              ULONG* pulOutputLen, ULONG ulKeySpec);

#ifdef __cplusplus
}
#endif

#endif
