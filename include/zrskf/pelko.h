/* zrskf: the product API. */
#ifndef ZRSKF_PELKO_H
#define ZRSKF_PELKO_H

#include "skf.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
