// The journey leads through every export. Each of its calls is broken at each of its exchanges in turn.

#include "tests/hostile/host.h"
#include "tests/support/test.h"

#include <future>

namespace test {
namespace {

using namespace hostile;

enum class mishap { unplugged, refused, no_status_word, half_the_data };

struct tolerance {
    std::string_view call;                  // a part of its name
    std::vector<std::string_view> commands; // patterns
};

const std::vector<std::string_view> any_command{"..."};
const std::vector<std::string_view> container_search{"80 46 ...", "80 42 ...", "80 4A ..."};

// Exchanges whose outcome does not decide that of their call.
const std::vector<tolerance> ignored_results{
    {"", {"C0 0A ...", "C0 52 ..."}},                        // a token need not have an OEM area or a file cursor
    {"", {"80 C4 ..."}},                                     // a key's handle ends whatever the token says
    {"GetDevState", any_command},                            // the token is reported as absent
    {"SKF_Transmit", any_command},                           // the answer is the host's to judge
    {"SKF_CancelVerifyFinger", any_command},                 // it always succeeds
    {"ExitPelko", any_command},                              // it disconnects in any case
    {"SignDataInteractive", {"C0 A0 ?? ??", "C0 A2 ?? ??"}}, // there may be nothing to cancel
    {"SKF_ImportSessionKey", {"80 4A ..."}},                 // the container's type is asked for again
    {"ImportRSAKey", {"80 B0 ...", "80 B2 ..."}},            // the decryption is tried again, unpadded
    {"PelkoWriteCert", container_search},                    // these three create a container then
    {"PelkoGenRSAKey", container_search},
    {"PelkoImportRSAKey", container_search},
};

// Answers whose length only the token knows, so that half of one is an answer too.
const std::vector<tolerance> free_lengths{
    {"", {"80 04 ...", "C0 04 ..."}},                              // device information, hardware serial number
    {"", {"80 22 ...", "80 34 ...", "80 46 ..."}},                 // name lists
    {"", {"80 38 ...", "C0 54 ...", "80 4E ..."}},                 // files, certificates
    {"", {"C0 74 ...", "C0 B4 ..."}},                              // a container's name, the map of fingers
    {"", {"80 C2 ..."}},                                           // a MAC
    {"RSA", {"80 5A ...", "80 5C ...", "80 60 ...", "C0 86 ..."}}, // and the results of RSA
    {"RSA", {"C0 14 ...", "C0 16 ...", "C0 18 ...", "C0 1A ..."}},
    {"Sign", {"80 58 ...", "C0 1C ...", "C0 A0 ..."}},
};

bool is_listed(const std::vector<tolerance>& rules, const export_row& row, const bytes& command)
{
    const auto is_command = [&](std::string_view pattern) { return sim::matches(command, pattern); };
    return std::ranges::any_of(rules, [&](const tolerance& rule) {
        return row.name.find(rule.call) != row.name.npos && std::ranges::any_of(rule.commands, is_command);
    });
}

bool is_tolerated(const export_row& row, const bytes& command, mishap what)
{
    return is_listed(ignored_results, row, command) ||
           (what == mishap::half_the_data && is_listed(free_lengths, row, command));
}

void spoil(bytes& answer, mishap what, sim::device& device)
{
    const auto data_size = std::ssize(answer) - 2;
    switch (what) {
    case mishap::unplugged: device.unplug(), answer.clear(); break;
    case mishap::refused: answer = "6985"_hex; break;
    case mishap::no_status_word: answer.resize(1); break;
    case mishap::half_the_data: answer.erase(answer.begin() + data_size / 2, answer.end() - 2); break;
    }
}

bool is_mutex_free()
{
    // Other test programs may hold it for a while.
    constexpr ULONG timeout_ms = 60'000;
    const auto lock = [] { return SKF_LockDev(nullptr, timeout_ms) == SAR_OK && SKF_UnlockDev(nullptr) == SAR_OK; };
    return std::async(std::launch::async, lock).get();
}

struct exchange {
    bytes command;
    bool has_data;
};

const sim::token_options options{.high_speed_size = 1024};

std::vector<exchange> exchanges_of(const export_row& row, transport kind)
{
    std::vector<exchange> seen;
    host program(kind, options);
    program.prepare(row);
    program.token().meddle = [&](const bytes& command, bytes& answer) { seen.push_back({command, answer.size() > 2}); };
    EXPECT_EQ(program.call(row).code, row.success()) << row.name << " fails unbroken";
    return seen;
}

void break_exchange(const export_row& row, transport kind, size_t index, const bytes& command, mishap what)
{
    SCOPED_TRACE(testing::Message() << row.name << " on " << sim::name_of(kind) << ", mishap " << static_cast<int>(what)
                                    << " at exchange " << index << ": " << to_hex(command).substr(0, 20));
    host program(kind, options);
    program.prepare(row);
    size_t count = 0;
    program.token().meddle = [&](const bytes&, bytes& answer) {
        if (count++ == index) spoil(answer, what, program.device());
    };

    const call_result result = program.call(row);
    EXPECT_GT(count, index);
    EXPECT_TRUE(!result.succeeded || is_tolerated(row, command, what));
    EXPECT_TRUE(result.succeeded || !result.made_handle);
    EXPECT_TRUE(is_mutex_free());

    program.disconnect();
    program.device().replug();
    EXPECT_EQ(program.run("SKF_GenRandom").code, SAR_OK);
}

void break_each_exchange(const export_row& row, transport kind)
{
    const std::vector<exchange> exchanges = exchanges_of(row, kind);
    for (size_t index = 0; index < exchanges.size(); ++index) {
        const auto& [command, has_data] = exchanges[index];
        for (const mishap what : {mishap::unplugged, mishap::refused, mishap::no_status_word})
            break_exchange(row, kind, index, command, what);
        if (has_data) break_exchange(row, kind, index, command, mishap::half_the_data);
    }
}

using broken_exchanges = bus_test;

TEST_F(broken_exchanges, are_reported_by_every_export)
{
    // The transports take turns. Not all of them can carry a handle that the host has opened.
    size_t turn = 0;
    for (const export_row& row : all_exports())
        break_each_exchange(row, row.name == "ZRF_AddConnectedDev"
                                     ? transport::hid_hs
                                     : sim::all_transports[turn++ % sim::all_transports.size()]);
}

TEST_F(broken_exchanges, are_reported_on_both_cipher_paths)
{
    for (const char* name : {"SKF_Encrypt", "SKF_Decrypt", "SKF_EncryptUpdate", "SKF_DecryptUpdate", "SKF_EncryptFinal",
                             "SKF_DecryptFinal"})
        for (const transport kind : {transport::hid, transport::scsi})
            break_each_exchange(export_named(name), kind);
}

} // namespace
} // namespace test
