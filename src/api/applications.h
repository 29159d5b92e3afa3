#pragma once

#include "foundation/byte_writer.h"
#include "objects/object_refs.h"

#include <zrskf/skf.h>

namespace zrskf {

bool skf_is_valid_access_rights(ULONG rights);

// What a host gives to create or update an application.
struct app_create_info {
    const char* name;
    const char* admin_pin;
    ULONG admin_tries;
    const char* user_pin;
    ULONG user_tries;
    ULONG create_file_rights;

    bool is_complete() const { return name && admin_pin && user_pin; }

    // SAR_OK when the record holds the name and the PINs whole, else the error for the one that is too long.
    ULONG length_error() const;

    // The token's record of 80 bytes. A longer name is cut at 32 characters, a longer PIN at 16.
    byte_writer record() const;
};

// Opens the application on the token and gives it a new object and handle.
ULONG open_application(const dev_ref& at, std::string_view name, HAPPLICATION& handle);

} // namespace zrskf
