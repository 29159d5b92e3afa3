/*
 * A tour of zrskf.dll: find a token, create an application on it, keep a file there, and sign a message.
 *
 *     tour [KEY]
 *
 * KEY is the token's device-authentication key, as 32 hexadecimal digits. Mind that a wrong key costs one of
 * the token's tries. Without a key the tour only reads the token's information.
 *
 * The tour works in an application of its own, which it deletes at the end, and touches nothing else.
 * To build it by hand, with zrskf.dll beside the program:
 *
 *     i686-w64-mingw32-gcc -I include examples/tour.c build/win32/libzrskf.dll.a -o tour.exe
 */
#include <zrskf/skf.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define APPLICATION "zrskf-tour"
#define ADMIN_PIN "tour-admin"
#define USER_PIN "tour-user"
#define PIN_TRIES 10

#define SM4_SIZE 16 /* of a key, and of a block */
#define SM3_SIZE 32
#define SM2_SIZE 32 /* of a coordinate, and of each half of a signature */

/* Every function gives SAR_OK or an error. The steps below do the same, and end at the first error. */
#define TRY(call)                                                                                                      \
    do {                                                                                                               \
        const ULONG error = (call);                                                                                    \
        if (error != SAR_OK) return report(#call, error);                                                              \
    } while (0)

static ULONG report(const char* call, ULONG error)
{
    printf("%.*s failed with 0x%08lX.\n", (int)strcspn(call, "("), call, (unsigned long)error);
    return error;
}

/* A number stands at the right end of its field in a blob. */
static void print_number(const char* name, const BYTE* field, size_t field_size)
{
    printf("    %s ", name);
    for (size_t i = field_size - SM2_SIZE; i < field_size; ++i)
        printf("%02X", field[i]);
    printf("\n");
}

static ULONG connect_first_token(DEVHANDLE* device)
{
    char names[1024];
    ULONG size = sizeof names;

    TRY(SKF_EnumDev(TRUE, names, &size));
    for (const char* name = names; *name != '\0'; name += strlen(name) + 1)
        printf("Found the token %s.\n", name);

    TRY(SKF_ConnectDev(names, device));
    printf("Connected to %s.\n", names);
    return SAR_OK;
}

static ULONG print_information(DEVHANDLE device)
{
    DEVINFO info;

    /* A text that fills its field has no NUL, hence the limits. */
    TRY(SKF_GetDevInfo(device, &info));
    printf("    label          %.32s\n", info.Label);
    printf("    manufacturer   %.64s\n", info.Manufacturer);
    printf("    serial number  %.32s\n", info.SerialNumber);
    printf("    firmware       %d.%d\n", info.FirmwareVersion.major, info.FirmwareVersion.minor);
    printf("    free space     %lu of %lu bytes\n", (unsigned long)info.FreeSpace, (unsigned long)info.TotalSpace);
    return SAR_OK;
}

/* The proof of a key is the token's own random challenge, encrypted under that key. */
static ULONG answer_challenge(DEVHANDLE device, HANDLE key)
{
    const BLOCKCIPHERPARAM no_padding = {0};
    BYTE challenge[SM4_SIZE];
    BYTE proof[SM4_SIZE];
    ULONG size = sizeof proof;

    TRY(SKF_GenRandom(device, challenge, sizeof challenge));
    TRY(SKF_EncryptInit(key, no_padding));
    TRY(SKF_Encrypt(key, challenge, sizeof challenge, proof, &size));
    TRY(SKF_DevAuth(device, proof, size));
    printf("Authenticated to the token.\n");
    return SAR_OK;
}

static ULONG authenticate(DEVHANDLE device, const BYTE* device_key)
{
    HANDLE key;

    TRY(SKF_SetSymmKey(device, device_key, SGD_SM4_ECB, &key));
    const ULONG result = answer_challenge(device, key);
    SKF_CloseHandle(key);
    return result;
}

static ULONG log_in(HAPPLICATION application)
{
    ULONG tries_left;

    TRY(SKF_VerifyPIN(application, USER_TYPE, USER_PIN, &tries_left));
    printf("Logged in as its user.\n");
    return SAR_OK;
}

static ULONG keep_a_file(HAPPLICATION application)
{
    const char note[] = "Only the user can read this.";
    BYTE content[sizeof note];
    ULONG size = sizeof content;

    TRY(SKF_CreateFile(application, "note", sizeof note, SECURE_USER_ACCOUNT, SECURE_USER_ACCOUNT));
    TRY(SKF_WriteFile(application, "note", 0, (const BYTE*)note, sizeof note));
    TRY(SKF_ReadFile(application, "note", 0, sizeof content, content, &size));
    printf("Wrote a file and read it back: \"%.*s\"\n", (int)size, (const char*)content);
    return SAR_OK;
}

/* SM2 signs a digest that covers the signer's id and public key as well as the message (GM/T 0003). */
static ULONG digest_for(DEVHANDLE device, const ECCPUBLICKEYBLOB* signer, const char* message, BYTE* digest)
{
    const char id[] = "1234567812345678"; /* the default of GM/T 0009 */
    HANDLE hash;
    ULONG size = SM3_SIZE;

    TRY(SKF_DigestInit(device, SGD_SM3, signer, (const BYTE*)id, sizeof id - 1, &hash));
    TRY(SKF_Digest(hash, (const BYTE*)message, (ULONG)strlen(message), digest, &size));
    TRY(SKF_CloseHandle(hash));
    return SAR_OK;
}

static ULONG sign_a_message(DEVHANDLE device, HAPPLICATION application)
{
    const char message[] = "Pay Bob 10 coins.";
    HCONTAINER container;
    ECCPUBLICKEYBLOB public_key = {0};
    ECCSIGNATUREBLOB signature = {0};
    BYTE digest[SM3_SIZE];

    TRY(SKF_CreateContainer(application, "signer", &container));
    TRY(SKF_GenECCKeyPair(container, SGD_SM2_1, &public_key));
    printf("Generated an SM2 key pair. Only its public key leaves the token:\n");
    print_number("x", public_key.XCoordinate, sizeof public_key.XCoordinate);
    print_number("y", public_key.YCoordinate, sizeof public_key.YCoordinate);

    TRY(digest_for(device, &public_key, message, digest));
    TRY(SKF_ECCSignData(container, digest, sizeof digest, &signature));
    printf("Signed \"%s\"\n", message);
    print_number("r", signature.r, sizeof signature.r);
    print_number("s", signature.s, sizeof signature.s);

    TRY(SKF_ECCVerify(device, &public_key, digest, sizeof digest, &signature));
    printf("The signature is valid.\n");
    return SAR_OK;
}

/* When an application of this name is there already, creating fails, and so nothing is deleted. */
static ULONG use_own_application(DEVHANDLE device)
{
    HAPPLICATION application;

    TRY(SKF_CreateApplication(device, APPLICATION, ADMIN_PIN, PIN_TRIES, USER_PIN, PIN_TRIES, SECURE_USER_ACCOUNT,
                              &application));
    printf("Created the application %s.\n", APPLICATION);

    ULONG result = log_in(application);
    if (result == SAR_OK) result = keep_a_file(application);
    if (result == SAR_OK) result = sign_a_message(device, application);

    TRY(SKF_DeleteApplication(device, APPLICATION));
    printf("Deleted the application %s.\n", APPLICATION);
    return result;
}

static ULONG tour(const BYTE* device_key)
{
    DEVHANDLE device;

    ULONG result = connect_first_token(&device);
    if (result != SAR_OK) return result;

    result = print_information(device);
    if (device_key) {
        if (result == SAR_OK) result = authenticate(device, device_key);
        if (result == SAR_OK) result = use_own_application(device);
    } else {
        printf("To go on, give the token's device-authentication key.\n");
    }

    /* This also ends every handle that was made from the device's. */
    SKF_DisConnectDev(device);
    return result;
}

static BOOL parse_key(const char* digits, BYTE* key)
{
    if (strlen(digits) != 2 * SM4_SIZE || digits[strspn(digits, "0123456789abcdefABCDEF")] != '\0') return FALSE;

    for (size_t i = 0; i < SM4_SIZE; ++i) {
        const char pair[] = {digits[2 * i], digits[2 * i + 1], '\0'};
        key[i] = (BYTE)strtoul(pair, NULL, 16);
    }
    return TRUE;
}

int main(int argc, char** argv)
{
    BYTE key[SM4_SIZE];

    if (argc > 2 || (argc == 2 && !parse_key(argv[1], key))) {
        fprintf(stderr, "usage: tour [device-authentication key, as 32 hexadecimal digits]\n");
        return EXIT_FAILURE;
    }
    return tour(argc == 2 ? key : NULL) == SAR_OK ? EXIT_SUCCESS : EXIT_FAILURE;
}
