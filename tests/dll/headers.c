#ifdef AFTER_WINDOWS_H
#include <windows.h>
#endif

#include <zrskf/pelko.h>
#include <zrskf/skf.h>
#include <zrskf/zrf.h>

#ifdef BEFORE_WINDOWS_H
#include <windows.h>
#endif

/* The headers' packing must end with them. */
struct host_record {
    char small;
    ULONG aligned;
};

typedef char host_record_keeps_its_padding[sizeof(struct host_record) == 8 ? 1 : -1];
