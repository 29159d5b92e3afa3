#include "api/output.h"

namespace zrskf {

ULONG report_length(u64 needed, ULONG& length)
{
    if (needed > UINT32_MAX) return SAR_INDATALENERR;
    length = static_cast<ULONG>(needed);
    return SAR_OK;
}

ULONG check_room(u64 needed, ULONG& length)
{
    if (needed <= length) return SAR_OK;
    if (const ULONG error = report_length(needed, length)) return error;
    return SAR_BUFFER_TOO_SMALL;
}

ULONG reserve_output(ULONG size, ULONG& length)
{
    if (const ULONG error = check_room(size, length)) return error;
    return report_length(size, length);
}

ULONG deliver(byte_view output, void* buffer, ULONG& length)
{
    if (buffer) {
        if (const ULONG error = check_room(output.size(), length)) return error;
        write_output(output, buffer);
    }
    return report_length(output.size(), length);
}

} // namespace zrskf
