/* A host in plain C that loads the library by name and converts a 2048-bit PKCS#1 key. */
#include <windows.h>

#include <zrskf/skf.h>

#include <stdio.h>
#include <string.h>

/* Behind the sequence's header, the version, and the modulus's header and sign byte. */
#define MODULUS_OFFSET 12

typedef ULONG(DEVAPI* convert_function)(BYTE*, ULONG, RSAPRIVATEKEYBLOB*);

static int fail(const char* what)
{
    fprintf(stderr, "%s\n", what);
    return 1;
}

int main(int argc, char** argv)
{
    static BYTE der[2048];
    static RSAPRIVATEKEYBLOB blob;

    FILE* file = argc == 2 ? fopen(argv[1], "rb") : NULL;
    if (!file) return fail("cannot read the key");
    const size_t size = fread(der, 1, sizeof der, file);
    fclose(file);

    HMODULE library = LoadLibraryA("zrskf.dll");
    if (!library) return fail("cannot load the library");
    const convert_function convert = (convert_function)(void*)GetProcAddress(library, "ZRF_X509Der2RSAPRIVATEKEYBLOB");
    if (!convert) return fail("the export has no undecorated name");

    if (convert(der, size, &blob) != 0) return fail("the key was refused");
    if (blob.BitLen != 2048 || memcmp(blob.Modulus, der + MODULUS_OFFSET, sizeof blob.Modulus) != 0)
        return fail("the blob does not hold the key");
    return FreeLibrary(library) ? 0 : fail("cannot unload the library");
}
