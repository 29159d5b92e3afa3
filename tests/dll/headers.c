#if defined(AFTER_WINDOWS_H) || defined(AFTER_MAPI_H)
#include <windows.h>
#endif

/* The mail headers define FLAGS too, and <mapi.h> needs <windows.h> before it. */
#ifdef AFTER_MAPI_H
#include <mapi.h>
#include <mapix.h>
#endif

#include <zrskf/pelko.h>
#include <zrskf/skf.h>
#include <zrskf/zrf.h>

#if defined(BEFORE_WINDOWS_H) || defined(BEFORE_MAPI_H)
#include <windows.h>
#endif

#ifdef BEFORE_MAPI_H
#include <mapi.h>
#include <mapix.h>
#endif

/* The headers' packing must end with them. */
struct host_record {
    char small;
    ULONG aligned;
};

typedef char host_record_keeps_its_padding[sizeof(struct host_record) == 8 ? 1 : -1];

/* GM/T 0016's basic types are as wide as it says on every platform, and signed where it says. */
#define SIGNED_TYPE(type, size) typedef char type##_is_the_standards[sizeof(type) == (size) && (type)-1 < 0 ? 1 : -1]
#define UNSIGNED_TYPE(type, size) typedef char type##_is_the_standards[sizeof(type) == (size) && (type)-1 > 0 ? 1 : -1]

SIGNED_TYPE(INT8, 1);
SIGNED_TYPE(INT16, 2);
SIGNED_TYPE(INT32, 4);
UNSIGNED_TYPE(UINT8, 1);
UNSIGNED_TYPE(UINT16, 2);
UNSIGNED_TYPE(UINT32, 4);
SIGNED_TYPE(BOOL, 4);
UNSIGNED_TYPE(BYTE, 1);
SIGNED_TYPE(SHORT, 2);
UNSIGNED_TYPE(USHORT, 2);
SIGNED_TYPE(LONG, 4);
UNSIGNED_TYPE(ULONG, 4);
UNSIGNED_TYPE(UINT, 4);
UNSIGNED_TYPE(WORD, 2);
UNSIGNED_TYPE(DWORD, 4);
UNSIGNED_TYPE(FLAGS, 4);

/* Text is of chars, as Windows' is, and a handle takes any object. */
static char host_text[] = "token";
static double host_value;
CHAR* host_characters = host_text;
LPSTR host_string = host_text;
HANDLE host_handles[] = {host_text, &host_value};
