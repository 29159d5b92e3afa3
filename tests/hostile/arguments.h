#pragma once

#include "tests/hostile/edit.h"
#include "tests/hostile/exports.h"

#include <map>
#include <memory>

namespace hostile {

// By the position of the argument. Lengths always tell the truth, so editing one does nothing.
using argument_edits = std::multimap<size_t, edit>;

// What only the host knows.
struct surroundings {
    std::map<object, HANDLE> at_hand;
    std::vector<HANDLE> all_handles; // living and dead
    std::string device_path;
    std::function<HANDLE()> open_device;
    std::uint8_t filler = 0xA5; // what an output holds before the call
};

// The arguments of one call. Each buffer is a heap block of exactly the size that the headers ask for.
class arguments {
public:
    arguments(const export_row& row, const argument_edits& edits, const surroundings& around);

    std::span<const std::uintptr_t> words() const { return words_; }

    // Null when the argument is no new handle, or was not written.
    HANDLE new_handle(size_t position) const;

    // After a success: the bytes, as position and offset, that should have been written and hold the filler.
    // It throws when an output claims more bytes than it has.
    std::vector<std::pair<size_t, size_t>> untouched() const;

private:
    struct block {
        std::unique_ptr<std::uint8_t[]> memory;
        size_t size = 0;
    };

    void make(size_t position);
    void allocate(size_t position, const bytes& content);
    bool is_cleared(size_t position) const;
    std::vector<edit> edits_of(size_t position) const;
    ULONG number(size_t position) const;
    HANDLE handle(size_t position) const;
    bytes content(size_t position, bytes usual) const;
    bytes input(size_t position) const;
    bytes output(size_t position) const;
    byte_view delivered(size_t position) const;

    const std::vector<parameter>& parameters_;
    const argument_edits& edits_;
    const surroundings& around_;
    std::vector<std::uintptr_t> words_;
    std::vector<block> blocks_;
};

} // namespace hostile
