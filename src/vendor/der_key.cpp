#include "crypto/der_key.h"

#include <zrskf/zrf.h>

using namespace zrskf;

ULONG DEVAPI ZRF_X509Der2RSAPRIVATEKEYBLOB(const BYTE* pbDer, ULONG ulDerLen, RSAPRIVATEKEYBLOB* pBlob)
{
    return pbDer && pBlob && der_rsa_private_key_to_blob({pbDer, ulDerLen}, *pBlob) ? 0 : 1;
}
