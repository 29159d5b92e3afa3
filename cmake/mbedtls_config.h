/* The part of mbed TLS that the library uses. The rest would only add size, and parsers for a host's input. */
#pragma once

/* What its own check asks for on Windows */
#define MBEDTLS_PLATFORM_C

/* Device names and PIN keys */
#define MBEDTLS_BASE64_C
#define MBEDTLS_SHA1_C

/* RSA keys in DER */
#define MBEDTLS_ASN1_PARSE_C
#define MBEDTLS_BIGNUM_C
#define MBEDTLS_MD_C
#define MBEDTLS_OID_C
#define MBEDTLS_PK_C
#define MBEDTLS_PK_PARSE_C
#define MBEDTLS_PKCS1_V15
#define MBEDTLS_RSA_C

/* Certificates. One is read only when its key's and its signature's algorithms are known. */
#define MBEDTLS_ASN1_WRITE_C
#define MBEDTLS_ECDSA_C
#define MBEDTLS_ECP_C
#define MBEDTLS_ECP_DP_SECP256R1_ENABLED
#define MBEDTLS_ECP_DP_SECP384R1_ENABLED
#define MBEDTLS_SHA224_C
#define MBEDTLS_SHA256_C
#define MBEDTLS_SHA384_C
#define MBEDTLS_SHA512_C
#define MBEDTLS_X509_CRT_PARSE_C
#define MBEDTLS_X509_USE_C
/* Its own reader of IP addresses, which only verification uses, in place of the one in Windows' sockets library */
#define MBEDTLS_TEST_SW_INET_PTON
