#include "api/call_frame.h"
#include "api/output.h"
#include "command/device_commands.h"

using namespace zrskf;

ULONG DEVAPI SKF_GenRandom(DEVHANDLE hDev, BYTE* pbRandom, ULONG ulRandomLen)
{
    api_call call("SKF_GenRandom", ", ulRandomLen=%ld", ulRandomLen);
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pbRandom) return SAR_INVALIDPARAMERR;

        // Gathered apart, so that a failure leaves nothing in the caller's buffer that looks random.
        secure_bytes random(ulRandomLen);
        const ULONG result = error_of(app_gen_random_in_pieces(at.transport(), random));
        if (result == SAR_OK) write_output(random, pbRandom);
        return result;
    });
}
