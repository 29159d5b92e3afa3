#pragma once

#include "tests/hostile/arguments.h"
#include "tests/hostile/furnished_token.h"
#include "tests/sim/bus.h"

namespace hostile {

struct call_result {
    ULONG code = 0;
    bool succeeded = false;
    bool made_handle = false;
    std::vector<std::pair<size_t, size_t>> untouched = {}; // see arguments::untouched
};

// A program with a furnished token, which can call any export. It leaves the library and the bus as it found
// them.
class host {
public:
    explicit host(sim::transport kind, const sim::token_options& options = {}, std::uint8_t filler = 0xA5);
    host(const host&) = delete;
    ~host();

    // Opens the handles that the export takes, unless they are at hand. Applications are logged in.
    void open_handles(const export_row& row);

    // That, and the calls that have to come first.
    void prepare(const export_row& row);

    call_result call(const export_row& row, const argument_edits& edits = {});

    // Prepares the export of that name, and calls it.
    call_result run(std::string_view name, const argument_edits& edits = {});

    // Ends every handle.
    void disconnect();

    const std::vector<HANDLE>& all_handles() const { return around_.all_handles; }
    furnished_token& token() { return *token_; }
    sim::device& device() { return device_; }

private:
    void open(object kind);
    void open_container(object kind, std::uint32_t name_number);
    void keep(object kind, HANDLE made);
    void forget(object kind);
    void end_wait();

    std::shared_ptr<furnished_token> token_;
    sim::device& device_;
    surroundings around_;
    std::vector<HANDLE> system_handles_;
    bool has_waited_ = false;
    int locks_ = 0;
};

} // namespace hostile
