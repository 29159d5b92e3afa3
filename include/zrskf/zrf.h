/* zrskf: the vendor extensions. The conventions of skf.h apply. */
#ifndef ZRSKF_ZRF_H
#define ZRSKF_ZRF_H

#include "skf.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Converts an unencrypted PKCS#8 or PKCS#1 RSA key into a blob that the caller has zeroed. Needs no token.
 * Returns 0, or 1 with the blob untouched for anything else and for keys above 2048 bits. */
ULONG DEVAPI ZRF_X509Der2RSAPRIVATEKEYBLOB(BYTE* pbDer, ULONG ulDerLen, RSAPRIVATEKEYBLOB* pBlob);

#ifdef __cplusplus
}
#endif

#endif
