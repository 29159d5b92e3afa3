// Decryption with the key chosen as the platform's cryptographic interface chooses it.

#include "api_crypto/sm2.h"

#include <zrskf/zrf.h>

using namespace zrskf;

namespace {

u8 selector_of(ULONG key_spec)
{
    return key_spec == key_spec_signature ? signing_key : exchange_key;
}

} // namespace

ULONG DEVAPI SKFEX_ECCDecrypt(HCONTAINER hContainer, ULONG ulKeySpec, const ECCCIPHERBLOB* pCipherText,
                              BYTE* pbPlainText, ULONG* pulPlainTextLen)
{
    return SKF_ECCPrvKeyDecryptEx(hContainer, selector_of(ulKeySpec), pCipherText, pbPlainText, pulPlainTextLen);
}

ULONG DEVAPI SKFEX_RSADecrypt(HCONTAINER hContainer, const BYTE* pbInput, ULONG ulInputLen, BYTE* pbOutput,
                              ULONG* pulOutputLen, ULONG ulKeySpec)
{
    return SKF_RSAPrivateOperation(hContainer, selector_of(ulKeySpec), pbInput, ulInputLen, pbOutput, pulOutputLen);
}
