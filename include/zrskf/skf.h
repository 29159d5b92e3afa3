/*
 * zrskf: the GM/T 0016 interface to USB cryptographic tokens, and the SKF_ functions added to it.
 *
 * What holds for every function, unless its own comment says otherwise:
 *
 * - It returns SAR_OK or an error. A refusal by the token that has no SAR_ code comes back as the token's
 *   status word (such as 0x6A82), a failure on the way to the token as one of the SAR_IO_ codes, and an
 *   answer that makes no sense as SAR_FAIL.
 * - Calls from all threads and processes of the machine are served one at a time.
 * - An unknown device handle, or NULL where a pointer is needed, gives SAR_INVALIDPARAMERR. Any other
 *   unknown handle gives SAR_INVALIDHANDLEERR. A handle ends with the one it was made from.
 * - An output with a length pointer takes two calls: with a NULL buffer the needed length is written; a
 *   buffer that is too small gets the needed length and SAR_BUFFER_TOO_SMALL.
 * - A name list ends each name with a NUL, and itself with one more.
 * - Numbers in blobs are big-endian and right-aligned in their fields. Several functions leave the bytes in
 *   front of them unwritten: zero a blob before you pass it as an output.
 * - "Login" means that the user must have been verified through the same application handle, or the result
 *   is SAR_USER_NOT_LOGGED_IN. The token applies its own rules besides.
 * - bSignFlag selects a container's signing key pair or certificate (1) or its exchange one (0).
 */
#ifndef ZRSKF_SKF_H
#define ZRSKF_SKF_H

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Basic types: GM/T 0016's, the same as those of <windows.h>, which may come before, after or not at all ---- */

#ifdef _WIN32
#define DEVAPI __stdcall
#else
#define DEVAPI
#endif

/* The 32-bit types are 32 bits on every platform: Windows' long is, other platforms' may not be. */
#ifdef _WIN32
#define ZRSKF_LONG32 long
#else
#define ZRSKF_LONG32 int
#endif

/* Each group is left to the header of <windows.h> that defines it, when that header came first. One that comes
 * later repeats the same typedefs, which compilers accept in a system header. */
#ifndef _BASETSD_H_
typedef signed char INT8;
typedef signed short INT16;
typedef signed int INT32;
typedef unsigned char UINT8;
typedef unsigned short UINT16;
typedef unsigned int UINT32;
#endif

#ifndef BASETYPES
typedef unsigned ZRSKF_LONG32 ULONG;
typedef unsigned short USHORT;
#endif

#ifndef _MINWINDEF_
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned ZRSKF_LONG32 DWORD;
typedef unsigned int UINT;
#endif

#ifndef _WINNT_
typedef char CHAR;
typedef short SHORT;
typedef ZRSKF_LONG32 LONG;
typedef CHAR* LPSTR;
typedef void* HANDLE;
#endif

#undef ZRSKF_LONG32

/* Not in <windows.h>, so defined in every case: the same type as in the mail headers <mapi.h> and <mapix.h>,
 * which define it too. */
typedef ULONG FLAGS;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

typedef HANDLE DEVHANDLE;
typedef HANDLE HAPPLICATION;
typedef HANDLE HCONTAINER;

/* ---- Results ---- */

#define SAR_OK 0x00000000
#define SAR_FAIL 0x0A000001
#define SAR_UNKNOWNERR 0x0A000002
#define SAR_NOTSUPPORTYETERR 0x0A000003
#define SAR_FILEERR 0x0A000004
#define SAR_INVALIDHANDLEERR 0x0A000005
#define SAR_INVALIDPARAMERR 0x0A000006
#define SAR_READFILEERR 0x0A000007
#define SAR_WRITEFILEERR 0x0A000008
#define SAR_NAMELENERR 0x0A000009
#define SAR_KEYUSAGEERR 0x0A00000A
#define SAR_MODULUSLENERR 0x0A00000B
#define SAR_NOTINITIALIZEERR 0x0A00000C
#define SAR_OBJERR 0x0A00000D
#define SAR_MEMORYERR 0x0A00000E
#define SAR_TIMEOUTERR 0x0A00000F
#define SAR_INDATALENERR 0x0A000010
#define SAR_INDATAERR 0x0A000011
#define SAR_GENRANDERR 0x0A000012
#define SAR_HASHOBJERR 0x0A000013
#define SAR_HASHERR 0x0A000014
#define SAR_GENRSAKEYERR 0x0A000015
#define SAR_RSAMODULUSLENERR 0x0A000016
#define SAR_CSPIMPRTPUBKEYERR 0x0A000017
#define SAR_RSAENCERR 0x0A000018
#define SAR_RSADECERR 0x0A000019
#define SAR_HASHNOTEQUALERR 0x0A00001A
#define SAR_KEYNOTFOUNTERR 0x0A00001B
#define SAR_CERTNOTFOUNTERR 0x0A00001C
#define SAR_NOTEXPORTERR 0x0A00001D
#define SAR_DECRYPTPADERR 0x0A00001E
#define SAR_MACLENERR 0x0A00001F
#define SAR_BUFFER_TOO_SMALL 0x0A000020
#define SAR_KEYINFOTYPEERR 0x0A000021
#define SAR_NOT_EVENTERR 0x0A000022
#define SAR_DEVICE_REMOVED 0x0A000023
#define SAR_PIN_INCORRECT 0x0A000024
#define SAR_PIN_LOCKED 0x0A000025
#define SAR_PIN_INVALID 0x0A000026
#define SAR_PIN_LEN_RANGE 0x0A000027
#define SAR_USER_ALREADY_LOGGED_IN 0x0A000028
#define SAR_USER_PIN_NOT_INITIALIZED 0x0A000029
#define SAR_USER_TYPE_INVALID 0x0A00002A
#define SAR_APPLICATION_NAME_INVALID 0x0A00002B
#define SAR_APPLICATION_EXISTS 0x0A00002C
#define SAR_USER_NOT_LOGGED_IN 0x0A00002D
#define SAR_APPLICATION_NOT_EXISTS 0x0A00002E
#define SAR_FILE_ALREADY_EXIST 0x0A00002F
#define SAR_NO_ROOM 0x0A000030
#define SAR_FILE_NOT_EXIST 0x0A000031

/* Beyond the standard. */
#define SAR_EX_NOT_LOGGED_IN 0x0B000033 /* from the functions that say so */
#define SAR_EX_WRONG_P1P2 0x0B000034    /* the token's 0x6B00: parameters that its command does not take */
#define SAR_EX_CONTAINER_NOT_EXISTS 0x0B000035
#define SAR_EX_SW_6E02 0x0B000036 /* the token's 0x6E02 */
#define SAR_EX_SW_6A9A 0x0B000038 /* the token's 0x6A9A */
#define SAR_EX_WAITING 0x0B000039 /* the token still waits for its user */
#define SAR_EX_CANCELLED 0x0B000040
#define SAR_EX_SW_6F09 0x0C000001 /* the token's 0x6F09 */
#define SAR_EX_SW_6F0A 0x0C000002 /* the token's 0x6F0A */
#define SAR_EX_SW_6F0B 0x0C000003 /* the token's 0x6F0B */

/* Failures on the way to the token and back. */
#define SAR_IO_ENCODE 0x00008001 /* the arguments make no command, such as an empty name */
#define SAR_IO_SEND 0x00008003   /* also: the token is gone, or the data is too long for its transport */
#define SAR_IO_RECEIVE 0x00008004
#define SAR_IO_ANSWER 0x00008005 /* an answer without a status word */

/* ---- Algorithms (GM/T 0006) ---- */

#define SGD_SM1_ECB 0x00000101
#define SGD_SM1_CBC 0x00000102
#define SGD_SM1_CFB 0x00000104
#define SGD_SM1_OFB 0x00000108
#define SGD_SM1_MAC 0x00000110
#define SGD_SSF33_ECB 0x00000201
#define SGD_SSF33_CBC 0x00000202
#define SGD_SSF33_CFB 0x00000204
#define SGD_SSF33_OFB 0x00000208
#define SGD_SSF33_MAC 0x00000210
#define SGD_SM4_ECB 0x00000401
#define SGD_SM4_CBC 0x00000402
#define SGD_SM4_CFB 0x00000404
#define SGD_SM4_OFB 0x00000408
#define SGD_SM4_MAC 0x00000410

/* Beyond the standard. */
#define SGD_DES_ECB 0x00000801
#define SGD_DES_CBC 0x00000802
#define SGD_3DES112_ECB 0x00001001
#define SGD_3DES112_CBC 0x00001002
#define SGD_3DES168_ECB 0x00002001
#define SGD_3DES168_CBC 0x00002002
#define SGD_AES128_ECB 0x00004001
#define SGD_AES128_CBC 0x00004002
#define SGD_AES192_ECB 0x00008001
#define SGD_AES192_CBC 0x00008002
#define SGD_AES256_ECB 0x00010001
#define SGD_AES256_CBC 0x00010002

#define SGD_RSA 0x00010000
#define SGD_SM2_1 0x00020100 /* signature */
#define SGD_SM2_2 0x00020200 /* key exchange */
#define SGD_SM2_3 0x00020400 /* encryption */

#define SGD_SM3 0x00000001
#define SGD_SHA1 0x00000002
#define SGD_SHA256 0x00000004

/* ---- Other constants ---- */

/* PIN types */
#define ADMIN_TYPE 0
#define USER_TYPE 1

/* Access rights. The administrator's and the user's may be combined. */
#define SECURE_NEVER_ACCOUNT 0x00000000
#define SECURE_ADM_ACCOUNT 0x00000001
#define SECURE_USER_ACCOUNT 0x00000010
#define SECURE_ANYONE_ACCOUNT 0x000000FF

#define DEV_ABSENT_STATE 0
#define DEV_PRESENT_STATE 1

#define DEV_EVENT_NONE 0
#define DEV_EVENT_INSERTED 1
#define DEV_EVENT_REMOVED 2

#define CONTAINER_TYPE_EMPTY 0
#define CONTAINER_TYPE_RSA 1
#define CONTAINER_TYPE_ECC 2

#define MAX_IV_LEN 32
#define MAX_FILE_NAME_LEN 32
#define MAX_RSA_MODULUS_LEN 256
#define MAX_RSA_EXPONENT_LEN 4
#define ECC_MAX_XCOORDINATE_BITS_LEN 512
#define ECC_MAX_YCOORDINATE_BITS_LEN 512
#define ECC_MAX_MODULUS_BITS_LEN 512

/* ---- Records ---- */

#pragma pack(push, 1)

typedef struct Struct_Version {
    BYTE major;
    BYTE minor;
} VERSION;

/* A text that fills its field has no NUL. */
typedef struct Struct_DEVINFO {
    VERSION Version;
    CHAR Manufacturer[64];
    CHAR Issuer[64];
    CHAR Label[32];
    CHAR SerialNumber[32];
    VERSION HWVersion;
    VERSION FirmwareVersion;
    ULONG AlgSymCap;
    ULONG AlgAsymCap;
    ULONG AlgHashCap;
    ULONG DevAuthAlgId;
    ULONG TotalSpace;
    ULONG FreeSpace;
    ULONG MaxECCBufferSize;
    ULONG MaxBufferSize;
    BYTE Reserved[64];
} DEVINFO, *PDEVINFO;

typedef struct Struct_RSAPUBLICKEYBLOB {
    ULONG AlgID;
    ULONG BitLen;
    BYTE Modulus[MAX_RSA_MODULUS_LEN];
    BYTE PublicExponent[MAX_RSA_EXPONENT_LEN];
} RSAPUBLICKEYBLOB, *PRSAPUBLICKEYBLOB;

typedef struct Struct_RSAPRIVATEKEYBLOB {
    ULONG AlgID;
    ULONG BitLen;
    BYTE Modulus[MAX_RSA_MODULUS_LEN];
    BYTE PublicExponent[MAX_RSA_EXPONENT_LEN];
    BYTE PrivateExponent[MAX_RSA_MODULUS_LEN];
    BYTE Prime1[MAX_RSA_MODULUS_LEN / 2];
    BYTE Prime2[MAX_RSA_MODULUS_LEN / 2];
    BYTE Prime1Exponent[MAX_RSA_MODULUS_LEN / 2];
    BYTE Prime2Exponent[MAX_RSA_MODULUS_LEN / 2];
    BYTE Coefficient[MAX_RSA_MODULUS_LEN / 2];
} RSAPRIVATEKEYBLOB, *PRSAPRIVATEKEYBLOB;

typedef struct Struct_ECCPUBLICKEYBLOB {
    ULONG BitLen;
    BYTE XCoordinate[ECC_MAX_XCOORDINATE_BITS_LEN / 8];
    BYTE YCoordinate[ECC_MAX_YCOORDINATE_BITS_LEN / 8];
} ECCPUBLICKEYBLOB, *PECCPUBLICKEYBLOB;

typedef struct Struct_ECCPRIVATEKEYBLOB {
    ULONG BitLen;
    BYTE PrivateKey[ECC_MAX_MODULUS_BITS_LEN / 8];
} ECCPRIVATEKEYBLOB, *PECCPRIVATEKEYBLOB;

/* Cipher goes on for CipherLen bytes: allocate sizeof(ECCCIPHERBLOB) and the plaintext's length. */
typedef struct Struct_ECCCIPHERBLOB {
    BYTE XCoordinate[ECC_MAX_XCOORDINATE_BITS_LEN / 8];
    BYTE YCoordinate[ECC_MAX_YCOORDINATE_BITS_LEN / 8];
    BYTE HASH[32];
    ULONG CipherLen;
    BYTE Cipher[1];
} ECCCIPHERBLOB, *PECCCIPHERBLOB;

typedef struct Struct_ECCSIGNATUREBLOB {
    BYTE r[ECC_MAX_XCOORDINATE_BITS_LEN / 8];
    BYTE s[ECC_MAX_XCOORDINATE_BITS_LEN / 8];
} ECCSIGNATUREBLOB, *PECCSIGNATUREBLOB;

/* An SM2 key pair whose private key is encrypted under a symmetric key, which ECCCipherBlob wraps. */
typedef struct SKF_ENVELOPEDKEYBLOB {
    ULONG Version;
    ULONG ulSymmAlgID;
    ULONG ulBits;
    BYTE cbEncryptedPriKey[64];
    ECCPUBLICKEYBLOB PubKey;
    ECCCIPHERBLOB ECCCipherBlob;
} ENVELOPEDKEYBLOB, *PENVELOPEDKEYBLOB;

typedef struct Struct_BLOCKCIPHERPARAM {
    BYTE IV[MAX_IV_LEN];
    ULONG IVLen;
    ULONG PaddingType; /* 1 for PKCS#7 padding, otherwise none */
    ULONG FeedBitLen;
} BLOCKCIPHERPARAM, *PBLOCKCIPHERPARAM;

typedef struct Struct_FILEATTRIBUTE {
    CHAR FileName[MAX_FILE_NAME_LEN];
    ULONG FileSize;
    ULONG ReadRights;
    ULONG WriteRights;
} FILEATTRIBUTE, *PFILEATTRIBUTE;

#pragma pack(pop)

#define ZRSKF_ASSERT_SIZE(type, size) typedef char zrskf_size_of_##type[sizeof(type) == (size) ? 1 : -1]
ZRSKF_ASSERT_SIZE(ULONG, 4);
ZRSKF_ASSERT_SIZE(DEVINFO, 294);
ZRSKF_ASSERT_SIZE(RSAPUBLICKEYBLOB, 268);
ZRSKF_ASSERT_SIZE(RSAPRIVATEKEYBLOB, 1164);
ZRSKF_ASSERT_SIZE(ECCPUBLICKEYBLOB, 132);
ZRSKF_ASSERT_SIZE(ECCPRIVATEKEYBLOB, 68);
ZRSKF_ASSERT_SIZE(ECCCIPHERBLOB, 165);
ZRSKF_ASSERT_SIZE(ECCSIGNATUREBLOB, 128);
ZRSKF_ASSERT_SIZE(ENVELOPEDKEYBLOB, 373);
ZRSKF_ASSERT_SIZE(BLOCKCIPHERPARAM, 44);
ZRSKF_ASSERT_SIZE(FILEATTRIBUTE, 44);
#undef ZRSKF_ASSERT_SIZE

/* ---- Devices ---- */

/* Lists the attached tokens by name. bPresent makes no difference. With none attached the result is
 * SAR_DEVICE_REMOVED and the length 0; when none is admitted and gives a name, SAR_FAIL. The length given
 * for a NULL list is an estimate, and can be too small for names of 32 characters: be ready for
 * SAR_BUFFER_TOO_SMALL. */
ULONG DEVAPI SKF_EnumDev(BOOL bPresent, LPSTR szNameList, ULONG* pulSize);

/* Blocks until a token is inserted or removed, and gives the names as a list and a DEV_EVENT_ value. The
 * event is DEV_EVENT_NONE when the change was no token's. The list must not be NULL. Other threads can use
 * the library meanwhile. A cancelled wait gives SAR_NOT_EVENTERR. */
ULONG DEVAPI SKF_WaitForDevEvent(LPSTR szDevName, ULONG* pulDevNameLen, ULONG* pulEvent);

/* Ends a wait, from any thread. After a wait that gave an event, it ends that thread's next one. Before the
 * first wait, and after a cancelled one, it does nothing. */
ULONG DEVAPI SKF_CancelWaitForDevEvent(void);

/* Gives a new handle on every call. An unknown name, or a token that cannot be opened, gives
 * SAR_DEVICE_REMOVED; SAR_FAIL means that no token is attached at all. */
ULONG DEVAPI SKF_ConnectDev(const char* szName, DEVHANDLE* phDev);

/* Ends the handle and all that were made from it. The token keeps its security state. */
ULONG DEVAPI SKF_DisConnectDev(DEVHANDLE hDev);

/* DEV_PRESENT_STATE when a token of this name has been listed and answers, else DEV_ABSENT_STATE. */
ULONG DEVAPI SKF_GetDevState(const char* szDevName, ULONG* pulDevState);

/* The label has 1 to 31 characters. */
ULONG DEVAPI SKF_SetLabel(DEVHANDLE hDev, const char* szLabel);

/* For a token with a fingerprint reader, AlgHashCap also has the bits 0x80080000. MaxBufferSize and
 * MaxECCBufferSize are the token's command size less 32 and less 101 bytes, or 0 when it states less. */
ULONG DEVAPI SKF_GetDevInfo(DEVHANDLE hDev, DEVINFO* pDevInfo);

/* Keep all other threads and processes from all tokens; the handle is not looked at. Each lock needs its
 * unlock, on the same thread. The time-out is in milliseconds, 0xFFFFFFFF for none, and gives
 * SAR_TIMEOUTERR. A time-out of 0 returns SAR_OK without locking. */
ULONG DEVAPI SKF_LockDev(DEVHANDLE hDev, ULONG ulTimeOut);
ULONG DEVAPI SKF_UnlockDev(DEVHANDLE hDev);

/* Sends the bytes as they are, and gives the answer with its status word. The buffer must not be NULL.
 * Every failure, also an answer that does not fit, gives SAR_IO_SEND. */
ULONG DEVAPI SKF_Transmit(DEVHANDLE hDev, const BYTE* pbCommand, ULONG ulCommandLen, BYTE* pbData, ULONG* pulDataLen);

/* Fills the buffer from the token's generator, or leaves it untouched. */
ULONG DEVAPI SKF_GenRandom(DEVHANDLE hDev, BYTE* pbRandom, ULONG ulRandomLen);

/* ---- Device authentication ---- */

/* Takes the token's last random number, encrypted under the device-authentication key. A wrong cryptogram
 * gives the tries left (1 to 15) as the result itself, and SAR_PIN_LOCKED when there are none. */
ULONG DEVAPI SKF_DevAuth(DEVHANDLE hDev, const BYTE* pbAuthData, ULONG ulLen);

/* Needs SKF_DevAuth through this handle, else SAR_INVALIDPARAMERR. The results are those of SKF_DevAuth. */
ULONG DEVAPI SKF_ChangeDevAuthKey(DEVHANDLE hDev, const BYTE* pbKeyValue, ULONG ulKeyLen);

/* ---- Applications ---- */

/* Creates and opens an application. A name has at most 32 characters, else SAR_NAMELENERR, and each PIN at
 * most 16, else SAR_PIN_LEN_RANGE; nothing is sent then. The rights are SECURE_ values. The token wants
 * device authentication. */
ULONG DEVAPI SKF_CreateApplication(DEVHANDLE hDev, const char* szAppName, const char* szAdminPin,
                                   ULONG dwAdminPinRetryCount, const char* szUserPin, ULONG dwUserPinRetryCount,
                                   ULONG dwCreateFileRights, HAPPLICATION* phApplication);

/* Rewrites the PINs, retry counts and rights of an application, and opens it. The arguments and their limits
 * are as above. */
ULONG DEVAPI SKF_UpdateApplication(DEVHANDLE hDev, const char* szAppName, const char* szAdminPin,
                                   ULONG dwAdminPinRetryCount, const char* szUserPin, ULONG dwUserPinRetryCount,
                                   ULONG dwCreateFileRights, HAPPLICATION* phApplication);

/* Gives a name list. One of more than 1024 bytes gives SAR_FAIL. */
ULONG DEVAPI SKF_EnumApplication(DEVHANDLE hDev, LPSTR szAppName, ULONG* pulSize);

/* Every call gives a new handle, which is not logged in. */
ULONG DEVAPI SKF_OpenApplication(DEVHANDLE hDev, const char* szAppName, HAPPLICATION* phApplication);

/* The handle stays when the token refuses. */
ULONG DEVAPI SKF_CloseApplication(HAPPLICATION hApplication);

/* Needs SKF_DevAuth through this handle, else SAR_INVALIDHANDLEERR. The application's fingerprints go with
 * it, and its handles under this device handle end. */
ULONG DEVAPI SKF_DeleteApplication(DEVHANDLE hDev, const char* szAppName);

/* Four flags and the security state, as the token defines them. */
ULONG DEVAPI SKF_GetApplicationInfoEx(HAPPLICATION hApplication, BYTE* pbFlag1, BYTE* pbFlag2, BYTE* pbFlag3,
                                      BYTE* pbFlag4, ULONG* pulSecurityState);

/* ---- PINs ---- */

/* The type is ADMIN_TYPE or USER_TYPE. A wrong PIN gives SAR_PIN_INCORRECT, or SAR_PIN_LOCKED, and the
 * tries left; success does not write that count. A PIN of more than 63 characters gives SAR_PIN_LEN_RANGE.
 * Keep PINs to 16 characters: verifying and changing derive different keys from longer ones.
 * Each change or unblock with a new PIN loads a key as SKF_SetSymmKey does, and leaves it on the token. When
 * the token has no room for it the change is refused, until SKF_ClearSymmKey. */

/* Logs this handle in. With a NULL or empty PIN it waits for a fingerprint instead, until
 * SKF_CancelVerifyFinger makes it return SAR_EX_CANCELLED. */
ULONG DEVAPI SKF_VerifyPIN(HAPPLICATION hApplication, ULONG ulPINType, const char* szPIN, ULONG* pulRetryCount);

/* Verifies the old PIN, which logs this handle in, and sets the new one. */
ULONG DEVAPI SKF_ChangePIN(HAPPLICATION hApplication, ULONG ulPINType, const char* szOldPin, const char* szNewPin,
                           ULONG* pulRetryCount);

/* pbDefaultPin may be NULL. It is not 0 while the PIN has never been changed. */
ULONG DEVAPI SKF_GetPINInfo(HAPPLICATION hApplication, ULONG ulPINType, ULONG* pulMaxRetryCount,
                            ULONG* pulRemainRetryCount, BOOL* pbDefaultPin);

/* Sets a new user PIN. With a NULL or empty one it unblocks the user's fingerprints instead, after
 * verifying the administrator's PIN if that is given. */
ULONG DEVAPI SKF_UnblockPIN(HAPPLICATION hApplication, const char* szAdminPIN, const char* szNewUserPIN,
                            ULONG* pulRetryCount);

/* Logs the user out. The library's record of an administrator's login stays with the handle. */
ULONG DEVAPI SKF_ClearSecureState(HAPPLICATION hApplication);

/* Asks the token whether the user is logged in. It returns TRUE or FALSE, and FALSE for ADMIN_TYPE and on
 * errors. */
BOOL DEVAPI SKF_IsVerifyPIN(HAPPLICATION hApplication, ULONG ulPINType);

/* An unblock by a remote party: a challenge of at most 31 bytes, and then the response of at most 126 that
 * ZRF_GenRemoteUnlockResponse made from it. */
ULONG DEVAPI SKF_GenRemoteUnblockRequest(HAPPLICATION hApplication, BYTE* pbRandom, ULONG ulRandomLen);
ULONG DEVAPI SKF_RemoteUnblockPIN(HAPPLICATION hApplication, const BYTE* pbResponse, ULONG ulResponseLen,
                                  ULONG* pulRetryCount);

/* These send blocks that the host prepared: at most 254 bytes to verify, otherwise 110. A second block is
 * cut at 16 bytes. The new PIN has at most 16 characters, else SAR_PIN_LEN_RANGE and nothing is sent. */
ULONG DEVAPI SKF_VerifyPinMS(HAPPLICATION hApplication, ULONG ulPINType, const BYTE* pbBlock, ULONG ulBlockLen,
                             ULONG* pulRetryCount);
ULONG DEVAPI SKF_ChangePinMS(HAPPLICATION hApplication, ULONG ulPINType, const BYTE* pbFirstBlock, ULONG ulFirstLen,
                             const BYTE* pbSecondBlock, ULONG ulSecondLen, ULONG* pulRetryCount);
ULONG DEVAPI SKF_UnblockPinMS(HAPPLICATION hApplication, const BYTE* pbBlock, ULONG ulBlockLen,
                              const char* szNewUserPIN, ULONG* pulRetryCount);

/* ---- Containers and certificates ---- */

/* Login. The name has at most 39 characters. */
ULONG DEVAPI SKF_CreateContainer(HAPPLICATION hApplication, const char* szContainerName, HCONTAINER* phContainer);

/* Login. The container's handles under this application handle end. */
ULONG DEVAPI SKF_DeleteContainer(HAPPLICATION hApplication, const char* szContainerName);

/* Gives a name list. One of more than 2048 bytes gives SAR_FAIL. */
ULONG DEVAPI SKF_EnumContainer(HAPPLICATION hApplication, LPSTR szContainerName, ULONG* pulSize);

/* Every call gives a new handle. An unknown name gives SAR_EX_CONTAINER_NOT_EXISTS. */
ULONG DEVAPI SKF_OpenContainer(HAPPLICATION hApplication, const char* szContainerName, HCONTAINER* phContainer);

/* The handle stays when the token refuses. */
ULONG DEVAPI SKF_CloseContainer(HCONTAINER hContainer);

/* Gives a CONTAINER_TYPE_ value. */
ULONG DEVAPI SKF_GetContainerType(HCONTAINER hContainer, ULONG* pulContainerType);

/* The type, the sizes of the two key pairs (0 for none) and whether each has a certificate. */
ULONG DEVAPI SKF_GetContainerInfo(HCONTAINER hContainer, BYTE* pbType, ULONG* pulSignKeyBits, ULONG* pulExchKeyBits,
                                  BYTE* pbHasSignCert, BYTE* pbHasExchCert);

/* The library does not look into a certificate. An empty one gives SAR_INVALIDPARAMERR. Asking for the length
 * reads all of it, up to 65536 bytes. */
ULONG DEVAPI SKF_ImportCertificate(HCONTAINER hContainer, BOOL bSignFlag, const BYTE* pbCert, ULONG ulCertLen);
ULONG DEVAPI SKF_ExportCertificate(HCONTAINER hContainer, BOOL bSignFlag, BYTE* pbCert, ULONG* pulCertLen);

/* Login. */
ULONG DEVAPI SKF_DeleteCertificate(HCONTAINER hContainer, BOOL bSignFlag);
ULONG DEVAPI SKF_DeleteKeyPair(HCONTAINER hContainer, BOOL bSignFlag);

/* Writes data whose meaning is the token's. It returns 1 when the token cannot be reached and 2 when it
 * refuses. */
ULONG DEVAPI SKF_SetContainerExInfo(HCONTAINER hContainer, WORD wSelector, ULONG ulDataLen, const BYTE* pbData);

/* ---- Files ---- */

/* A file has a name of at most 32 characters and at most 65535 bytes. An offset above 65535, or a write
 * that would end beyond it, gives SAR_INVALIDPARAMERR. A write that fails midway leaves its first pieces
 * written. */

/* The rights are SECURE_ values. A name that is too long gives SAR_NAMELENERR, a size SAR_INDATALENERR. */
ULONG DEVAPI SKF_CreateFile(HAPPLICATION hApplication, const char* szFileName, ULONG ulFileSize, ULONG ulReadRights,
                            ULONG ulWriteRights);

/* The token decides who may. */
ULONG DEVAPI SKF_DeleteFile(HAPPLICATION hApplication, const char* szFileName);

/* Gives a name list. One of more than 2048 bytes gives SAR_FAIL. */
ULONG DEVAPI SKF_EnumFiles(HAPPLICATION hApplication, LPSTR szFileList, ULONG* pulSize);

/* With a NULL output it only tells whether the file exists. */
ULONG DEVAPI SKF_GetFileInfo(HAPPLICATION hApplication, const char* szFileName, FILEATTRIBUTE* pFileInfo);

/* The length must be at least ulSize on entry, even with a NULL buffer, which asks for the file's size.
 * Less is read at the end of the file. A file for the user alone, or the administrator alone, needs that
 * login. */
ULONG DEVAPI SKF_ReadFile(HAPPLICATION hApplication, const char* szFileName, ULONG ulOffset, ULONG ulSize,
                          BYTE* pbOutData, ULONG* pulOutLen);

/* The token applies the file's write rights. */
ULONG DEVAPI SKF_WriteFile(HAPPLICATION hApplication, const char* szFileName, ULONG ulOffset, const BYTE* pbData,
                           ULONG ulSize);

/* The same in the key's application, with data that travels under the session key: the token applies the
 * key, and the library passes the bytes on unchanged. The buffer must not be NULL. */
ULONG DEVAPI SKF_EncryptWriteFile(HANDLE hKey, const char* szFileName, ULONG ulOffset, const BYTE* pbData,
                                  ULONG ulSize);
ULONG DEVAPI SKF_EncryptReadFile(HANDLE hKey, const char* szFileName, ULONG ulOffset, ULONG ulSize, BYTE* pbOutData,
                                 ULONG* pulOutLen);

/* ---- Fingerprints ---- */

/* Fingers are kept for each application and PIN type. An enrolment or verification is an Init call, which
 * waits for as long as the sensor is busy, and then steps, repeated while they give SAR_EX_WAITING. A
 * verification logs the handle in and fails as a PIN does. The values and flags that pass through are the
 * token's to define. */

/* Create the application's fingerprint record. */
ULONG DEVAPI SKF_InitializeFinger(HAPPLICATION hApplication, BYTE bValue1, BYTE bValue2, BYTE bValue3, BYTE bValue4);
ULONG DEVAPI SKF_InitializeFingerEx(HAPPLICATION hApplication, BYTE bP1, BYTE bP2, BYTE bValue1, BYTE bValue2,
                                    BYTE bValue3, BYTE bValue4);

/* A step that gives SAR_EX_WAITING for another press also says how many are left. */
ULONG DEVAPI SKF_EnrollFingerInit(HAPPLICATION hApplication, ULONG ulPINType, ULONG ulFingerId);
ULONG DEVAPI SKF_EnrollFinger(HAPPLICATION hApplication, ULONG ulPINType, ULONG ulFingerId, ULONG* pulPressesLeft);
ULONG DEVAPI SKF_CancelEnrollFinger(HAPPLICATION hApplication);

/* Accept any enrolled finger. */
ULONG DEVAPI SKF_VerifyFingerInit(HAPPLICATION hApplication, ULONG ulPINType);
ULONG DEVAPI SKF_VerifyFinger(HAPPLICATION hApplication, ULONG ulPINType, ULONG* pulValue, ULONG* pulRetryCount);

/* Accept one of at most 125 fingers. */
ULONG DEVAPI SKF_VerifyFingersInit(HAPPLICATION hApplication, ULONG ulPINType, ULONG ulCount,
                                   const ULONG* pulFingerIds);
ULONG DEVAPI SKF_VerifyFingers(HAPPLICATION hApplication, ULONG ulPINType, ULONG ulCount, const ULONG* pulFingerIds,
                               ULONG* pulValue, ULONG* pulRetryCount);

/* Accept a finger that is bound to the container's key. */
ULONG DEVAPI SKF_VerifyContainerFingerInit(HAPPLICATION hApplication, ULONG ulPINType, HCONTAINER hContainer,
                                           BOOL bSignFlag);
ULONG DEVAPI SKF_VerifyContainerFinger(HAPPLICATION hApplication, ULONG ulPINType, HCONTAINER hContainer,
                                       BOOL bSignFlag, ULONG* pulValue, ULONG* pulRetryCount);

/* Ends a capture, also that of SKF_VerifyPIN on another thread. It always returns SAR_OK. */
ULONG DEVAPI SKF_CancelVerifyFinger(HAPPLICATION hApplication);

/* A verification step that logs nobody in. */
ULONG DEVAPI SKF_TestFinger(HAPPLICATION hApplication, ULONG ulPINType, ULONG* pulValue);

/* What the pressed finger, or the numbered one, is bound to: a descriptor of 16 bytes, a container and a
 * flag. The name needs 64 bytes of room and is given without a NUL: zero the buffer first. */
ULONG DEVAPI SKF_QueryFinger(HAPPLICATION hApplication, ULONG ulPINType, ULONG* pulValue, BYTE* pbDescriptor,
                             LPSTR szContainerName, BYTE* pbFlag);
ULONG DEVAPI SKF_GetFingerDescriptor(HAPPLICATION hApplication, ULONG ulPINType, ULONG ulFingerId, BYTE* pbDescriptor,
                                     LPSTR szContainerName, BYTE* pbFlag);
ULONG DEVAPI SKF_SetFingerDescriptor(HAPPLICATION hApplication, ULONG ulPINType, ULONG ulFingerId,
                                     const BYTE* pbDescriptor, HCONTAINER hContainer, BYTE bFlag);

/* Four values and the map of enrolled fingers, of at most 512 bytes. The length is tested even for a NULL
 * map. */
ULONG DEVAPI SKF_GetFingerInfo(HAPPLICATION hApplication, ULONG ulPINType, ULONG* pulValue1, ULONG* pulValue2,
                               ULONG* pulValue3, ULONG* pulRemainRetryCount, BYTE* pbMap, ULONG* pulMapLen);

/* Delete one finger (0xFF for all of the type), or every finger on the token. */
ULONG DEVAPI SKF_DeleteFinger(HAPPLICATION hApplication, ULONG ulPINType, ULONG ulFingerId);
ULONG DEVAPI SKF_CleanAllFingers(DEVHANDLE hDev);

/* Restore the tries, and switch fingerprints on (exactly TRUE) or off. */
ULONG DEVAPI SKF_UnblockFinger(HAPPLICATION hApplication, ULONG ulPINType);
ULONG DEVAPI SKF_EnableFinger(HAPPLICATION hApplication, ULONG ulPINType, BOOL bEnable);

/* ---- Session keys ---- */

/* The algorithm is a symmetric SGD_ identifier, and says how long the key is: 8 bytes for DES, 24 for
 * 3DES168 and AES192, 32 for AES256, otherwise 16. A token has room for only a few keys. */

/* Loads a plain key that belongs to no container. When the token has no room, the first key of the first
 * open container of the first open application, if there is one, is destroyed for it and that handle ends.
 * An unknown device gives SAR_INVALIDHANDLEERR. */
ULONG DEVAPI SKF_SetSymmKey(DEVHANDLE hDev, const BYTE* pbKey, ULONG ulAlgID, HANDLE* phKey);

/* Load a plain key, or have the token make one. When it has no room, its key number 8 in this container is
 * destroyed, whatever handle still names it. */
ULONG DEVAPI SKF_SetSessionKey(HCONTAINER hContainer, const BYTE* pbKey, ULONG ulAlgID, HANDLE* phKey);
ULONG DEVAPI SKF_GenerateSessionKey(HCONTAINER hContainer, ULONG ulAlgID, HANDLE* phKey);
ULONG DEVAPI SKF_GenerateKey(HCONTAINER hContainer, ULONG ulAlgID, HANDLE* phKey);

/* Has the token read the key from one of the application's files. */
ULONG DEVAPI SKF_SetSessionKeyFromFile(HAPPLICATION hApplication, const char* szFileName, WORD wFileValue,
                                       ULONG ulReserved, ULONG ulAlgID, HANDLE* phKey);

/* Take a key wrapped under the exchange key, or under the selected one: an ECCCIPHERBLOB for SM2, the bare
 * ciphertext for RSA. A blob that does not fit the length, or an SM2 plaintext shorter than the key, gives
 * SAR_INDATALENERR. */
ULONG DEVAPI SKF_ImportSessionKey(HCONTAINER hContainer, ULONG ulAlgId, const BYTE* pbWrappedData, ULONG ulWrappedLen,
                                  HANDLE* phKey);
ULONG DEVAPI SKF_ImportSessionKeyEx(HCONTAINER hContainer, BYTE bSignFlag, ULONG ulAlgId, const BYTE* pbWrappedData,
                                    ULONG ulWrappedLen, HANDLE* phKey);

/* Wrap a new key, or an existing one, under an SM2 public key. The blob needs room for 64 cipher bytes. */
ULONG DEVAPI SKF_ECCExportSessionKey(HCONTAINER hContainer, ULONG ulAlgId, const ECCPUBLICKEYBLOB* pPubKey,
                                     ECCCIPHERBLOB* pData, HANDLE* phSessionKey);
ULONG DEVAPI SKF_ECCExportSessionKeyByHandle(HANDLE hSessionKey, const ECCPUBLICKEYBLOB* pPubKey, ECCCIPHERBLOB* pData);
ULONG DEVAPI SKF_ECCExportSessionKeyByHandleEx(HANDLE hSessionKey, const ECCPUBLICKEYBLOB* pPubKey,
                                               ECCCIPHERBLOB* pData);

/* The same for RSA. Even a call that only learns the length makes a new key, and leaves it on the token
 * without a handle: pass 256 bytes of room at once. */
ULONG DEVAPI SKF_RSAExportSessionKey(HCONTAINER hContainer, ULONG ulAlgId, const RSAPUBLICKEYBLOB* pPubKey,
                                     BYTE* pbData, ULONG* pulDataLen, HANDLE* phSessionKey);
ULONG DEVAPI SKF_RSAExportSessionKeyByHandle(HANDLE hSessionKey, const RSAPUBLICKEYBLOB* pPubKey, BYTE* pbData,
                                             ULONG* pulDataLen);

/* Destroys every session key on the token, and ends the device's key and MAC handles. It returns SAR_OK
 * whatever the token answers to the destruction, since the handles end in any case. An unknown device gives
 * SAR_INVALIDHANDLEERR. */
ULONG DEVAPI SKF_ClearSymmKey(DEVHANDLE hDev);

/* Closes a key, agreement, MAC or hash handle. Closing a MAC destroys its key on the token too. */
ULONG DEVAPI SKF_CloseHandle(HANDLE hHandle);

/* ---- Symmetric ciphers ---- */

/* Input and output may be the same buffer. A NULL output asks for the length and takes no input. Without
 * padding, ECB and CBC encrypt only whole blocks (else SAR_INVALIDPARAMERR); every mode decrypts only
 * whole blocks (else SAR_INDATALENERR). The high-speed channel of a CD-ROM token carries no IV. */

/* Start an operation and drop any unfinished one. CBC, CFB and OFB take an IV of one block. */
ULONG DEVAPI SKF_EncryptInit(HANDLE hKey, BLOCKCIPHERPARAM EncryptParam);
ULONG DEVAPI SKF_DecryptInit(HANDLE hKey, BLOCKCIPHERPARAM DecryptParam);

/* A whole message. Decrypting needs as much room as the ciphertext has. */
ULONG DEVAPI SKF_Encrypt(HANDLE hKey, const BYTE* pbData, ULONG ulDataLen, BYTE* pbEncryptedData,
                         ULONG* pulEncryptedLen);
ULONG DEVAPI SKF_Decrypt(HANDLE hKey, const BYTE* pbEncryptedData, ULONG ulEncryptedLen, BYTE* pbData,
                         ULONG* pulDataLen);

/* A part of any length. The output is the whole blocks that are ready. */
ULONG DEVAPI SKF_EncryptUpdate(HANDLE hKey, const BYTE* pbData, ULONG ulDataLen, BYTE* pbEncryptedData,
                               ULONG* pulEncryptedLen);
ULONG DEVAPI SKF_DecryptUpdate(HANDLE hKey, const BYTE* pbEncryptedData, ULONG ulEncryptedLen, BYTE* pbData,
                               ULONG* pulDataLen);

/* The end of the message. Give SKF_DecryptFinal a block of room: after SAR_BUFFER_TOO_SMALL it cannot be
 * repeated. */
ULONG DEVAPI SKF_EncryptFinal(HANDLE hKey, BYTE* pbEncryptedData, ULONG* pulEncryptedDataLen);
ULONG DEVAPI SKF_DecryptFinal(HANDLE hKey, BYTE* pbPlainText, ULONG* pulPlainTextLen);

/* ---- Digests ---- */

/* A token has one digest in progress: a new start ends the one before, whichever handle it has. After
 * SAR_BUFFER_TOO_SMALL the digest is lost. A hash handle stays until SKF_CloseHandle.
 * The algorithms 0x80 to 0x83 are the token's own. Their digest has the length that the token gives, up to
 * 256 bytes; a NULL output is told 16 for 0x81 and 0 for the others. */

/* With SGD_SM3, a public key and the signer's id, the digest starts with Z (GM/T 0003), as an SM2
 * signature needs. Otherwise both may be NULL. The Display forms have the token show the data to its user. */
ULONG DEVAPI SKF_DigestInit(DEVHANDLE hDev, ULONG ulAlgID, const ECCPUBLICKEYBLOB* pPubKey, const BYTE* pucID,
                            ULONG ulIDLen, HANDLE* phHash);
ULONG DEVAPI SKF_DigestInit_Display(DEVHANDLE hDev, ULONG ulAlgID, const ECCPUBLICKEYBLOB* pPubKey, const BYTE* pucID,
                                    ULONG ulIDLen, HANDLE* phHash);

/* The whole message. */
ULONG DEVAPI SKF_Digest(HANDLE hHash, const BYTE* pbData, ULONG ulDataLen, BYTE* pbHashData, ULONG* pulHashLen);

/* The message in parts. */
ULONG DEVAPI SKF_DigestUpdate(HANDLE hHash, const BYTE* pbData, ULONG ulDataLen);
ULONG DEVAPI SKF_DigestUpdate_Display(HANDLE hHash, const BYTE* pbData, ULONG ulDataLen);
ULONG DEVAPI SKF_DigestFinal(HANDLE hHash, BYTE* pHashData, ULONG* pulHashLen);

/* Adds a file of the application, from the offset to its end. It has at most 65535 bytes. */
ULONG DEVAPI SKF_DigestFile(HANDLE hHash, HAPPLICATION hApplication, const char* szFileName, ULONG ulOffset,
                            ULONG ulReserved);

/* ---- MACs ---- */

/* A MAC has 16 bytes, or 4 on some tokens. After SAR_BUFFER_TOO_SMALL it is lost. */
ULONG DEVAPI SKF_MacInit(HANDLE hKey, const BLOCKCIPHERPARAM* pMacParam, HANDLE* phMac);
ULONG DEVAPI SKF_Mac(HANDLE hMac, const BYTE* pbData, ULONG ulDataLen, BYTE* pbMacData, ULONG* pulMacLen);
ULONG DEVAPI SKF_MacUpdate(HANDLE hMac, const BYTE* pbData, ULONG ulDataLen);
ULONG DEVAPI SKF_MacFinal(HANDLE hMac, BYTE* pbMacData, ULONG* pulMacDataLen);

/* ---- RSA ---- */

/* Keys have at most 2048 bits. Asking for an output's length runs the operation, unless noted: 256 bytes of room are
 * always enough. */

/* Login. The first makes the signing key pair, of 1024 or 2048 bits. Zero the blob first. */
ULONG DEVAPI SKF_GenRSAKeyPair(HCONTAINER hContainer, ULONG ulBitsLen, RSAPUBLICKEYBLOB* pBlob);
ULONG DEVAPI SKF_GenRSAKeyPairEx(HCONTAINER hContainer, BYTE bSignFlag, ULONG ulBitsLen, RSAPUBLICKEYBLOB* pBlob);

/* Makes a key pair that belongs to no container, and gives it out. */
ULONG DEVAPI SKF_GenExtRSAKey(DEVHANDLE hDev, ULONG ulBitsLen, RSAPRIVATEKEYBLOB* pBlob);

/* Gives an RSAPUBLICKEYBLOB or an ECCPUBLICKEYBLOB. The length tells which. */
ULONG DEVAPI SKF_ExportPublicKey(HCONTAINER hContainer, BOOL bSignFlag, BYTE* pbBlob, ULONG* pulBlobLen);

/* Login. Imports the exchange key pair, encrypted under a session key that is wrapped under the signing
 * key. The form follows from the arguments, in this order:
 * - algorithm 0 and no wrapped key: a plain RSAPRIVATEKEYBLOB;
 * - SGD_3DES112_CBC or SGD_3DES168_CBC: the BJCA form;
 * - 1168 bytes of data: the standard's form, which gives SAR_EX_NOT_LOGGED_IN without
 *   login;
 * - anything else: a DER key, as SKF_ImportRSAKeyPairDER takes it. */
ULONG DEVAPI SKF_ImportRSAKeyPair(HCONTAINER hContainer, ULONG ulSymAlgId, const BYTE* pbWrappedKey,
                                  ULONG ulWrappedKeyLen, const BYTE* pbEncryptedData, ULONG ulEncryptedDataLen);

/* Login. The data is an encrypted PKCS#1 or PKCS#8 key; anything else gives SAR_INDATAERR. The key passes
 * through this process's memory in plain, and is wiped. */
ULONG DEVAPI SKF_ImportRSAKeyPairDER(HCONTAINER hContainer, ULONG ulSymAlgId, const BYTE* pbWrappedKey,
                                     ULONG ulWrappedKeyLen, const BYTE* pbEncryptedData, ULONG ulEncryptedDataLen);

/* Login. Imports a plain key pair. */
ULONG DEVAPI SKF_ImportExtRSAKeyPair(HCONTAINER hContainer, BYTE bSignFlag, const RSAPRIVATEKEYBLOB* pBlob);

/* Sign at most 245 bytes, which the host has hashed and encoded, with the signing key (login), and verify
 * such a signature of 128 or 256 bytes. */
ULONG DEVAPI SKF_RSASignData(HCONTAINER hContainer, const BYTE* pbData, ULONG ulDataLen, BYTE* pbSignature,
                             ULONG* pulSignLen);
ULONG DEVAPI SKF_RSAVerify(DEVHANDLE hDev, const RSAPUBLICKEYBLOB* pRSAPubKeyBlob, const BYTE* pbData, ULONG ulDataLen,
                           const BYTE* pbSignature, ULONG ulSignLen);

/* The same for a bare digest of at most 244 bytes, which the token encodes for the hash algorithm. Signing
 * needs login. */
ULONG DEVAPI SKF_RSASignEx(HCONTAINER hContainer, BYTE bSignFlag, ULONG ulHashAlgID, const BYTE* pbData,
                           ULONG ulDataLen, BYTE* pbSignature, ULONG* pulSignLen);
ULONG DEVAPI SKF_RSAVerifyEx(HCONTAINER hContainer, BYTE bSignFlag, ULONG ulHashAlgID, const BYTE* pbData,
                             ULONG ulDataLen, const BYTE* pbSignature, ULONG ulSignLen);
ULONG DEVAPI SKF_ExtRSAVerify(DEVHANDLE hDev, const RSAPUBLICKEYBLOB* pRSAPubKeyBlob, ULONG ulHashAlgID,
                              const BYTE* pbData, ULONG ulDataLen, const BYTE* pbSignature, ULONG ulSignLen);

/* Login. A signature that the user confirms on the device. After the seconds, and five more, the result is
 * SAR_EX_WAITING. Another thread can cancel. */
ULONG DEVAPI SKF_RSASignDataInteractive(HCONTAINER hContainer, BYTE bSignFlag, ULONG ulHashAlgID, const BYTE* pbData,
                                        ULONG ulDataLen, ULONG ulSeconds, BYTE* pbSignature, ULONG* pulSignLen);
ULONG DEVAPI SKF_RSASignDataInteractiveCancel(HCONTAINER hContainer, BYTE bSignFlag, ULONG ulHashAlgID);

/* Encryption with padding. Decrypting needs login; SKF_RSAPrvKeyDecrypt uses the exchange key. */
ULONG DEVAPI SKF_RSAEncrypt(HCONTAINER hContainer, BYTE bSignFlag, const BYTE* pbInput, ULONG ulInputLen,
                            BYTE* pbOutput, ULONG* pulOutputLen);
ULONG DEVAPI SKF_RSADecrypt(HCONTAINER hContainer, BYTE bSignFlag, const BYTE* pbInput, ULONG ulInputLen,
                            BYTE* pbOutput, ULONG* pulOutputLen);
ULONG DEVAPI SKF_RSAPrvKeyDecrypt(HCONTAINER hContainer, const BYTE* pbInput, ULONG ulInputLen, BYTE* pbOutput,
                                  ULONG* pulOutputLen);
ULONG DEVAPI SKF_ExtRSAEncrypt(DEVHANDLE hDev, const RSAPUBLICKEYBLOB* pRSAPubKeyBlob, const BYTE* pbInput,
                               ULONG ulInputLen, BYTE* pbOutput, ULONG* pulOutputLen);

/* The raw operations. The private one needs login. */
ULONG DEVAPI SKF_RSAPublicOperation(HCONTAINER hContainer, BYTE bSignFlag, const BYTE* pbInput, ULONG ulInputLen,
                                    BYTE* pbOutput, ULONG* pulOutputLen);
ULONG DEVAPI SKF_RSAPrivateOperation(HCONTAINER hContainer, BYTE bSignFlag, const BYTE* pbInput, ULONG ulInputLen,
                                     BYTE* pbOutput, ULONG* pulOutputLen);

/* The raw operation on 128 or 256 bytes. Asking for the length sends nothing. */
ULONG DEVAPI SKF_ExtRSAPubKeyOperation(DEVHANDLE hDev, const RSAPUBLICKEYBLOB* pRSAPubKeyBlob, const BYTE* pbInput,
                                       ULONG ulInputLen, BYTE* pbOutput, ULONG* pulOutputLen);

/* The raw operation with the host's key, which stays in the token's working memory. */
ULONG DEVAPI SKF_ExtRSAPriKeyOperation(DEVHANDLE hDev, const RSAPRIVATEKEYBLOB* pRSAPriKeyBlob, const BYTE* pbInput,
                                       ULONG ulInputLen, BYTE* pbOutput, ULONG* pulOutputLen);

/* ---- SM2 ---- */

/* What is signed and verified is a digest of 32 bytes; see SKF_DigestInit. Zero every output blob first. */

/* Makes the signing key pair, for SGD_SM2_1 or SGD_SM2_2. Without login it gives SAR_EX_NOT_LOGGED_IN. */
ULONG DEVAPI SKF_GenECCKeyPair(HCONTAINER hContainer, ULONG ulAlgId, ECCPUBLICKEYBLOB* pBlob);

/* Makes a key pair that belongs to no container, and gives it out. */
ULONG DEVAPI SKF_GenExtECCKeyPair(DEVHANDLE hDev, ECCPUBLICKEYBLOB* pPubBlob, ECCPRIVATEKEYBLOB* pPriBlob);

/* Imports the exchange key pair. The wrapped key has at most 64 bytes. Without login it gives
 * SAR_EX_NOT_LOGGED_IN. */
ULONG DEVAPI SKF_ImportECCKeyPair(HCONTAINER hContainer, const ENVELOPEDKEYBLOB* pEnvelopedKeyBlob);

/* Imports a plain key pair. */
ULONG DEVAPI SKF_ImportExtECCKeyPair(HCONTAINER hContainer, BYTE bSignFlag, const ECCPUBLICKEYBLOB* pPubBlob,
                                     const ECCPRIVATEKEYBLOB* pPriBlob);

/* Login. Signs with the signing key. Another length than 32 gives SAR_MODULUSLENERR. */
ULONG DEVAPI SKF_ECCSignData(HCONTAINER hContainer, const BYTE* pbData, ULONG ulDataLen, ECCSIGNATUREBLOB* pSignature);

/* Sign with the selected key, or with the host's, which stays in the token's working memory. Another
 * length than 32 gives SAR_INDATALENERR. */
ULONG DEVAPI SKF_ECCSignDataEx(HCONTAINER hContainer, BYTE bSignFlag, const BYTE* pbData, ULONG ulDataLen,
                               ECCSIGNATUREBLOB* pSignature);
ULONG DEVAPI SKF_ExtECCSign(DEVHANDLE hDev, const ECCPRIVATEKEYBLOB* pECCPriKeyBlob, const BYTE* pbData,
                            ULONG ulDataLen, ECCSIGNATUREBLOB* pSignature);

/* A signature that the user confirms on the device, as with SKF_RSASignDataInteractive. */
ULONG DEVAPI SKF_ECCSignDataInteractive(HCONTAINER hContainer, BYTE bSignFlag, ULONG ulSeconds, const BYTE* pbData,
                                        ULONG ulDataLen, ECCSIGNATUREBLOB* pSignature);
ULONG DEVAPI SKF_ECCSignDataInteractiveCancel(HCONTAINER hContainer, BYTE bSignFlag);

/* SAR_OK for a valid signature, and for nothing else. */
ULONG DEVAPI SKF_ECCVerify(DEVHANDLE hDev, const ECCPUBLICKEYBLOB* pECCPubKeyBlob, const BYTE* pbData, ULONG ulDataLen,
                           const ECCSIGNATUREBLOB* pSignature);
ULONG DEVAPI SKF_ExtECCVerify(DEVHANDLE hDev, const ECCPUBLICKEYBLOB* pECCPubKeyBlob, const BYTE* pbData,
                              ULONG ulDataLen, const ECCSIGNATUREBLOB* pSignature);

/* The blob needs room for as many cipher bytes as the plaintext has. */
ULONG DEVAPI SKF_ExtECCEncrypt(DEVHANDLE hDev, const ECCPUBLICKEYBLOB* pECCPubKeyBlob, const BYTE* pbPlainText,
                               ULONG ulPlainTextLen, ECCCIPHERBLOB* pCipherText);

/* Login. Two names for one function, which decrypts at most 256 bytes with the exchange key. */
ULONG DEVAPI SKF_ECCDecrypt(HCONTAINER hContainer, const ECCCIPHERBLOB* pCipherText, BYTE* pbPlainText,
                            ULONG* pulPlainTextLen);
ULONG DEVAPI SKF_ECCPrvKeyDecrypt(HCONTAINER hContainer, const ECCCIPHERBLOB* pCipherText, BYTE* pbPlainText,
                                  ULONG* pulPlainTextLen);

/* Decrypt at most 256 bytes with the selected key, or with the host's. */
ULONG DEVAPI SKF_ECCPrvKeyDecryptEx(HCONTAINER hContainer, BYTE bSignFlag, const ECCCIPHERBLOB* pCipherText,
                                    BYTE* pbPlainText, ULONG* pulPlainTextLen);
ULONG DEVAPI SKF_ExtECCDecrypt(DEVHANDLE hDev, const ECCPRIVATEKEYBLOB* pECCPriKeyBlob,
                               const ECCCIPHERBLOB* pCipherText, BYTE* pbPlainText, ULONG* pulPlainTextLen);

/* Login. Also takes longer ciphertexts. The key specifications 0 and 2 select the signing key. */
ULONG DEVAPI SKF_PrvKeyDecrypt(HCONTAINER hContainer, ULONG ulKeySpec, const ECCCIPHERBLOB* pCipherText,
                               BYTE* pbPlainText, ULONG* pulPlainTextLen);

/* ---- SM2 key agreement ---- */

/* The algorithm is that of the session key to be agreed. The Ex forms pass a flag to the token; any value
 * but 0 asks for what the plain forms do. Close an agreement handle with SKF_CloseHandle. */

/* The sponsor's first step: a temporary public key and an agreement handle. */
ULONG DEVAPI SKF_GenerateAgreementDataWithECC(HCONTAINER hContainer, ULONG ulAlgId,
                                              ECCPUBLICKEYBLOB* pTempECCPubKeyBlob, const BYTE* pbID, ULONG ulIDLen,
                                              HANDLE* phAgreementHandle);

/* The responder's step: a temporary public key and the session key. */
ULONG DEVAPI SKF_GenerateAgreementDataAndKeyWithECC(HCONTAINER hContainer, ULONG ulAlgId,
                                                    const ECCPUBLICKEYBLOB* pSponsorECCPubKeyBlob,
                                                    const ECCPUBLICKEYBLOB* pSponsorTempECCPubKeyBlob,
                                                    ECCPUBLICKEYBLOB* pTempECCPubKeyBlob, const BYTE* pbID,
                                                    ULONG ulIDLen, const BYTE* pbSponsorID, ULONG ulSponsorIDLen,
                                                    HANDLE* phKeyHandle);
ULONG DEVAPI SKF_GenerateAgreementDataAndKeyWithECCEx(HCONTAINER hContainer, BYTE bFlag, ULONG ulAlgId,
                                                      const ECCPUBLICKEYBLOB* pSponsorECCPubKeyBlob,
                                                      const ECCPUBLICKEYBLOB* pSponsorTempECCPubKeyBlob,
                                                      ECCPUBLICKEYBLOB* pTempECCPubKeyBlob, const BYTE* pbID,
                                                      ULONG ulIDLen, const BYTE* pbSponsorID, ULONG ulSponsorIDLen,
                                                      HANDLE* phKeyHandle);

/* The sponsor's second step, with the responder's keys and id. */
ULONG DEVAPI SKF_GenerateKeyWithECC(HANDLE hAgreementHandle, const ECCPUBLICKEYBLOB* pECCPubKeyBlob,
                                    const ECCPUBLICKEYBLOB* pTempECCPubKeyBlob, const BYTE* pbID, ULONG ulIDLen,
                                    HANDLE* phKeyHandle);
ULONG DEVAPI SKF_GenerateKeyWithECCEx(HANDLE hAgreementHandle, BYTE bFlag, const ECCPUBLICKEYBLOB* pECCPubKeyBlob,
                                      const ECCPUBLICKEYBLOB* pTempECCPubKeyBlob, const BYTE* pbID, ULONG ulIDLen,
                                      HANDLE* phKeyHandle);

#ifdef __cplusplus
}
#endif

#endif
