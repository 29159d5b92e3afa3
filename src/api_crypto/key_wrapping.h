#pragma once

#include <zrskf/skf.h>

namespace zrskf {

// Decrypts a wrapped key with the container's SM2 exchange key, hands it out in plain and keeps it in a new
// key object. The caller holds the API lock. The library does not export it.
ULONG SKF_ImportSessionKeyWithKey(HCONTAINER hContainer, BYTE bSignFlag, ULONG ulAlgId,
                                  const ECCCIPHERBLOB* pWrappedKey, ULONG ulReserved, HANDLE* phKey, BYTE* pbPlainKey,
                                  ULONG* pulPlainKeyLen);

} // namespace zrskf
