#pragma once

#include "api_crypto/token_records.h"

namespace zrskf {

// An SM2 ciphertext, between its blob and the product's record: C1, C2 and C3, each with its length in front.
class pelko_sm2_cipher {
public:
    static constexpr size_t max_length = 860;

    ECCCIPHERBLOB* blob() { return &blob_.head; }

    secure_bytes to_record() const;

    // The record says how long it is. False when that is too long.
    bool read_record(const u8* record);

private:
    struct long_blob {
        ECCCIPHERBLOB head;
        std::array<u8, max_length - sizeof head.Cipher> more_cipher;
    };

    long_blob blob_{};
};

} // namespace zrskf
