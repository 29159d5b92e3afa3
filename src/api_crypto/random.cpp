#include "api/call_frame.h"
#include "api/pieces.h"
#include "command/device_commands.h"

using namespace zrskf;

ULONG DEVAPI SKF_GenRandom(DEVHANDLE hDev, BYTE* pbRandom, ULONG ulRandomLen)
{
    constexpr size_t request_size = 1024;

    api_call call("SKF_GenRandom", ", ulRandomLen=%ld", ulRandomLen);
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pbRandom) return SAR_INVALIDPARAMERR;

        // Gathered apart, so that a failure leaves nothing in the caller's buffer that looks random.
        secure_bytes random(ulRandomLen);
        const ULONG result = send_in_pieces(random, request_size, [&](byte_view piece, size_t position) {
            return app_gen_random(at.transport(), byte_span(random).subspan(position, piece.size()));
        });
        if (result == SAR_OK) write_output(random, pbRandom);
        return result;
    });
}
