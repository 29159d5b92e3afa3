#pragma once

#include "foundation/bytes.h"

namespace zrskf {

// Where an executor puts an answer, behind any that came before, up to a capacity. It is wiped afterwards.
class answer_buffer {
public:
    explicit answer_buffer(size_t capacity) : capacity_(capacity) {}

    // All of the answer, or nothing when it does not fit.
    bool append(byte_view answer)
    {
        last_offered_ = answer.size();
        if (answer.size() > room()) return false;
        append_bytes(bytes_, answer);
        return true;
    }

    byte_view view() const { return bytes_; }
    size_t size() const { return bytes_.size(); }
    size_t room() const { return capacity_ - bytes_.size(); }

    // The size of the latest answer, whether or not it fitted.
    size_t last_offered() const { return last_offered_; }

private:
    secure_bytes bytes_;
    size_t capacity_;
    size_t last_offered_ = 0;
};

} // namespace zrskf
