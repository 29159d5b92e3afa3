#pragma once

// What each export takes, as the public headers tell a host.

#include "tests/sim/hex.h"

#include <functional>
#include <zrskf/skf.h>

namespace hostile {

using sim::byte_view;
using sim::bytes;

// A host keeps one handle of each kind at hand. Those after `app` are opened through it.
enum class object { dev, product_dev, hash, app, rsa_cont, sm2_cont, key, mac, agreement, other };

enum class role {
    number,
    handle,
    device_path,
    system_handle,
    input,
    text,           // an input that gets a NUL
    key_value,      // an input as long as the algorithm in the next argument makes it
    length,         // of the buffer before it
    length_of_next, // in units of the buffer's `unit`
    new_handle,
    output,
    room, // points to the size of the output before it, and gets the length of what was written
};

struct byte_range {
    size_t offset;
    size_t size;
};

struct parameter {
    role kind;
    object names = object::other;

    // The first is the usual one, with which the call succeeds. An output's number is its size.
    std::vector<ULONG> numbers = {};
    std::vector<bytes> contents = {};

    // The size that an input must have, when its type or its own fields say so.
    std::function<size_t(const bytes& content)> required_size = {};

    // What a success has written of an output; without a function, all of it.
    std::function<std::vector<byte_range>(byte_view output)> written = {};

    size_t unit = 1;
    bool has_any_size = false;     // an output whose size the caller chooses
    bool grows_with_input = false; // an output that needs room for the first input too
    bool is_optional = false;      // the call can succeed with NULL, or with any handle
    bool is_closed = false;        // a success ends the handle
};

struct export_row {
    std::string_view name;
    std::function<ULONG(std::span<const std::uintptr_t> arguments)> invoke;
    std::vector<parameter> parameters;
    std::string_view prelude = {}; // the export to call first

    export_row after(std::string_view earlier) const { return {name, invoke, parameters, earlier}; }
    bool returns_truth() const { return name.find("Pelko") != name.npos || name == "SKF_IsVerifyPIN"; }
    ULONG success() const { return returns_truth() ? TRUE : SAR_OK; }
};

// The fuzzer's corpus names a row by its position: add new ones at the end.
const std::vector<export_row>& all_exports();
const export_row& export_named(std::string_view name);

} // namespace hostile
