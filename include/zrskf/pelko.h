/*
 * zrskf: the product API, for one certificate workflow in the application "VORN_ECC".
 *
 * Its functions return PELKO_SUCCESS or PELKO_FAILURE, and no error code. They share one state, so call them
 * from one thread at a time. A login holds for one device handle, until another one's application is used.
 * Unlike those of skf.h, they leave it to the caller to remove the arguments from the stack.
 */
#ifndef ZRSKF_PELKO_H
#define ZRSKF_PELKO_H

#include "skf.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef _WIN32
#define PELKOAPI __cdecl
#else
#define PELKOAPI
#endif

#define PELKO_SUCCESS 1
#define PELKO_FAILURE 0

/* Certificate numbers */
#define PELKO_CERT_SIGNING 1
#define PELKO_CERT_EXCHANGE 2

/* Hash selectors */
#define PELKO_HASH_SHA1 4
#define PELKO_HASH_SM3 5
#define PELKO_HASH_SHA256 6

/* ---- Devices ---- */

/* Refreshes up to 8 slots and writes '1' or '0' for each, without a NUL. A token keeps its slot while it
 * stays attached; the aliases are "USB1" to "USB8". A count above 8 empties all slots. */
ULONG PELKOAPI PelkoGetDevState(ULONG ulSlotCount, char* pStates);

/* Connect the token with that alias, and disconnect it. The handles that the other functions open on the
 * way stay open until ExitPelko. */
ULONG PELKOAPI InitPelko(const char* szAlias, DEVHANDLE* phDev);
ULONG PELKOAPI ExitPelko(DEVHANDLE hDev);

/* The two ids need 5 bytes of room. The serial number and the label get 32 bytes each, and have no NUL
 * when they fill them. The reserved arguments may be NULL. */
ULONG PELKOAPI PelkoGetDeviceInfo(char* pReserved1, char* szVendorId, char* szProductId, char* pSerialNumber,
                                  char* pReserved5, char* pReserved6, char* pReserved7, char* pLabel,
                                  ULONG* pulTotalSpace, ULONG* pulFreeSpace, DEVHANDLE hDev);

/* Fills the buffer from the token's generator. */
ULONG PELKOAPI PelkoGetRandom(ULONG ulLen, BYTE* pbRandom, DEVHANDLE hDev);

/* ---- Set-up and PINs ---- */

/* A PIN has at most 16 bytes. */

/* ERASES THE TOKEN: deletes every application on it, and creates the product's. The retry counts are 4 to
 * 16. The token must have the device-authentication key that the library was built with. Verify a PIN
 * afterwards. */
ULONG PELKOAPI PelkoInitKey(const BYTE* pbUserPin, BYTE bUserPinLen, ULONG ulUserRetryCount, const BYTE* pbAdminPin,
                            BYTE bAdminPinLen, ULONG ulAdminRetryCount, DEVHANDLE hDev);

/* Log in, in place of any earlier login. The first sets the thread's last error to 0x63C0, plus the tries
 * left after a wrong PIN. A length of 0 waits for a fingerprint. */
ULONG PELKOAPI PelkoVerifyUserPin(const BYTE* pbPin, BYTE bPinLen, DEVHANDLE hDev);
ULONG PELKOAPI PelkoVerifyAdminPin(const BYTE* pbPin, BYTE bPinLen, DEVHANDLE hDev);

/* Change a PIN, or set the user's with the administrator's. */
ULONG PELKOAPI PelkoChangeUserPin(const BYTE* pbOldPin, BYTE bOldPinLen, const BYTE* pbNewPin, BYTE bNewPinLen,
                                  DEVHANDLE hDev);
ULONG PELKOAPI PelkoChangeAdminPin(const BYTE* pbOldPin, BYTE bOldPinLen, const BYTE* pbNewPin, BYTE bNewPinLen,
                                   DEVHANDLE hDev);
ULONG PELKOAPI PelkoUnlockPin(const BYTE* pbAdminPin, BYTE bAdminPinLen, const BYTE* pbNewUserPin, BYTE bNewUserPinLen,
                              DEVHANDLE hDev);

/* ---- Files ---- */

/* The functions of the same names in skf.h, on the product's application. */
ULONG PELKOAPI PelkoCreateFile(const char* szFileName, ULONG ulFileSize, ULONG ulReadRights, ULONG ulWriteRights,
                               DEVHANDLE hDev);
ULONG PELKOAPI PelkoDeleteFile(const char* szFileName, DEVHANDLE hDev);
ULONG PELKOAPI PelkoEnumFiles(LPSTR szFileList, ULONG* pulSize, DEVHANDLE hDev);
ULONG PELKOAPI PelkoGetFileInfo(const char* szFileName, FILEATTRIBUTE* pFileInfo, DEVHANDLE hDev);
ULONG PELKOAPI PelkoReadFile(const char* szFileName, ULONG ulOffset, ULONG ulSize, BYTE* pbOutData, ULONG* pulOutLen,
                             DEVHANDLE hDev);
ULONG PELKOAPI PelkoWriteFile(const char* szFileName, ULONG ulOffset, const BYTE* pbData, ULONG ulSize, DEVHANDLE hDev);

/* ---- RSA ---- */

/* These work on the first container that has a key or certificate of the selected usage. Those that store
 * something create a container when there is none. */

/* Tell which certificates there are, as PELKO_CERT_ bits, and select one usage for the whole process. It
 * starts as PELKO_CERT_SIGNING. */
ULONG PELKOAPI PelkoGetCertNo(BYTE* pbCertNo, DEVHANDLE hDev);
ULONG PELKOAPI PelkoSetCertNo(BYTE bCertNo, DEVHANDLE hDev);

/* A certificate is DER that starts with 30 82, and has at most 4096 bytes. */
ULONG PELKOAPI PelkoReadCert(BYTE* pbCert, ULONG* pulCertLen, DEVHANDLE hDev);
ULONG PELKOAPI PelkoWriteCert(const BYTE* pbCert, DEVHANDLE hDev);

/* The name of the container that the RSA functions work on, searched for as they do; 0 when there is none.
 * Needs 64 bytes of room, and writes no NUL: zero the buffer first. */
ULONG PELKOAPI PelkoGetContainerName(char* pName, DEVHANDLE hDev);

/* Makes the signing key pair, in place of the container's earlier one. The length is 1024 or 2048 bits on
 * entry, and the blob's size afterwards. */
ULONG PELKOAPI PelkoGenRSAKey(RSAPUBLICKEYBLOB* pBlob, ULONG* pulBitsLen, DEVHANDLE hDev);

/* Gives an RSAPUBLICKEYBLOB. */
ULONG PELKOAPI PelkoGetPubKey(BYTE* pbBlob, ULONG* pulBlobLen, DEVHANDLE hDev);

/* Imports the exchange key pair; see SKF_ImportRSAKeyPair. The container's signing key unwraps it, so keep
 * PELKO_CERT_SIGNING selected for this call. */
ULONG PELKOAPI PelkoImportRSAKey(const BYTE* pbEncryptedData, ULONG ulEncryptedDataLen, const BYTE* pbWrappedKey,
                                 ULONG ulWrappedKeyLen, ULONG ulSymAlgId, DEVHANDLE hDev);

/* Signs data that the host has hashed and encoded; see SKF_RSASignData. */
ULONG PELKOAPI PelkoSign(const BYTE* pbData, ULONG ulDataLen, BYTE* pbSignature, ULONG* pulSignLen, DEVHANDLE hDev);

/* Hash the data with PELKO_HASH_SHA1 or PELKO_HASH_SHA256, and sign or verify it with the selected key. */
ULONG PELKOAPI PelkoSignDigest(const BYTE* pbData, ULONG ulDataLen, BYTE bHash, BYTE* pbSignature, ULONG* pulSignLen,
                               DEVHANDLE hDev);
ULONG PELKOAPI PelkoVerifyDigest(const BYTE* pbSignature, ULONG ulSignLen, BYTE bHash, const BYTE* pbData,
                                 ULONG ulDataLen, DEVHANDLE hDev);

/* Encrypt and decrypt with the selected key. */
ULONG PELKOAPI PelkoRSAEncrypt(const BYTE* pbInput, ULONG ulInputLen, BYTE* pbOutput, ULONG* pulOutputLen,
                               DEVHANDLE hDev);
ULONG PELKOAPI PelkoRSADecrypt(const BYTE* pbInput, ULONG ulInputLen, BYTE* pbOutput, ULONG* pulOutputLen,
                               DEVHANDLE hDev);

/* ---- SM2 ---- */

/* These work on the container "VORN_ECC", which PelkoECCWriteCert and PelkoECCGenKey create. A public key
 * is x and y, and a signature r and s: 64 bytes, whose length is only written, never read. */

/* As for RSA, with a usage of their own. */
ULONG PELKOAPI PelkoECCGetCertNo(BYTE* pbCertNo, DEVHANDLE hDev);
ULONG PELKOAPI PelkoECCSetCertNo(BYTE bCertNo, DEVHANDLE hDev);
ULONG PELKOAPI PelkoECCReadCert(BYTE* pbCert, ULONG* pulCertLen, DEVHANDLE hDev);
ULONG PELKOAPI PelkoECCWriteCert(const BYTE* pbCert, DEVHANDLE hDev);

/* Writes 8 characters and no NUL. */
ULONG PELKOAPI PelkoECCGetContainerName(char* pName, DEVHANDLE hDev);

/* Make the signing key pair, give the selected public key, and import the exchange key pair. */
ULONG PELKOAPI PelkoECCGenKey(BYTE* pbPubKey, ULONG* pulPubKeyLen, DEVHANDLE hDev);
ULONG PELKOAPI PelkoECCGetPubKey(BYTE* pbPubKey, ULONG* pulPubKeyLen, DEVHANDLE hDev);
ULONG PELKOAPI PelkoECCImportKey(const ENVELOPEDKEYBLOB* pBlob, ULONG ulReserved1, const BYTE* pbReserved2,
                                 ULONG ulReserved3, ULONG ulReserved4, DEVHANDLE hDev);

/* Signs a digest of 32 bytes with the signing key. For any other length it returns 0x0A000006, which is
 * not 0: compare the result with PELKO_SUCCESS. */
ULONG PELKOAPI PelkoECCSign(const BYTE* pbHash, ULONG ulHashLen, BYTE* pbSignature, ULONG* pulSignLen, DEVHANDLE hDev);

/* Hashes the data with PELKO_HASH_SM3 and the signer's id, and signs it with the signing key. */
ULONG PELKOAPI PelkoECCSignDigest(const BYTE* pbData, ULONG ulDataLen, BYTE bHash, const BYTE* pbID, ULONG ulIDLen,
                                  BYTE* pbSignature, ULONG* pulSignLen, DEVHANDLE hDev);

/* Encrypt n bytes, at most 860, into a record of 108 + n, and decrypt one with the selected key. The
 * record is C1 (x and y), C2 and C3, each after its length as 4 little-endian bytes. The room for it is not
 * checked: its length is only written. */
ULONG PELKOAPI PelkoExtECCEncrypt(const BYTE* pbPlainText, ULONG ulPlainTextLen, const BYTE* pbPubKey, ULONG ulReserved,
                                  BYTE* pbCipher, ULONG* pulCipherLen, DEVHANDLE hDev);
ULONG PELKOAPI PelkoECCDecrypt(const BYTE* pbCipher, ULONG ulReserved, BYTE* pbPlainText, ULONG* pulPlainTextLen,
                               DEVHANDLE hDev);

#ifdef __cplusplus
}
#endif

#endif
