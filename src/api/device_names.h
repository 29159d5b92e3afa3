#pragma once

#include "command/device_pool.h"

namespace zrskf {

// A multi-string that, with its closing NUL, stays within a capacity.
class name_list {
public:
    explicit name_list(size_t capacity) : capacity_(capacity) {}

    // A name that does not fit is left out. So is an empty one, which would end the list for its reader.
    void add(std::string_view name);
    bool contains(std::string_view name) const;

    // Without the closing NUL.
    size_t size() const { return names_.size(); }

    byte_view multi_string() const { return bytes_of({names_.c_str(), names_.size() + 1}); }

private:
    std::string names_;
    size_t capacity_;
};

// Opens the selected devices, drops those whose OEM id is not admitted, and gives the others the names of
// their tokens. They stay open. A token that does not answer is passed over.
name_list app_collect_device_names(size_t capacity, state_filter selected);

// The names of the departed devices that no attached token bears. The devices are then purged.
name_list app_collect_removed_names(size_t capacity);

} // namespace zrskf
