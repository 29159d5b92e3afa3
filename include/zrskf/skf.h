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

/* ---- Basic types: the same as those of <windows.h>, which may come before, after or not at all ---- */

#ifdef _WIN32
#define DEVAPI __stdcall
#else
#define DEVAPI
#endif

#ifndef _WINDEF_
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef char CHAR;
typedef CHAR* LPSTR;
typedef int BOOL;
typedef void* HANDLE;
#ifdef _WIN32
typedef unsigned long ULONG;
#else
typedef unsigned int ULONG;
#endif
#endif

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
#define SAR_EX_CONTAINER_NOT_EXISTS 0x0B000035
#define SAR_EX_WAITING 0x0B000039 /* the token still waits for its user */
#define SAR_EX_CANCELLED 0x0B000040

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

#ifdef __cplusplus
}
#endif

#endif
