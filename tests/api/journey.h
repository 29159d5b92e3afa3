#pragma once

// The token of these tests gives the id 1A00 to its hidden application, with the container 2C00, and 1A01 to
// the fixture's, with the hidden container 2C01 and the fixture's 2C02.

#include "tests/support/token_test.h"

namespace test {

using pauses = std::vector<std::uint32_t>;

// What an output holds until the library writes it.
constexpr ULONG unwritten = 0x5A5A5A5A;

class journey : public token_test {
protected:
    // Whether the token got just these commands since the last look.
    testing::AssertionResult sent(std::initializer_list<std::string_view> patterns)
    {
        const std::vector<sim::command> commands = device_->commands();
        device_->clear_records();
        if (std::ranges::equal(commands, patterns, sim::matches, &sim::command::apdu))
            return testing::AssertionSuccess();

        testing::AssertionResult failure = testing::AssertionFailure() << "the token got:";
        for (const sim::command& command : commands)
            failure << "\n    " << to_hex(command.apdu).substr(0, 150);
        return failure;
    }

    // Has the token give this answer to the next command that starts so.
    void answer(const std::string& command, std::string_view reply)
    {
        device_->script().expect(command + " ...", reply);
    }

    bytes challenge_response(const bytes& key)
    {
        bytes challenge(16);
        EXPECT_EQ(SKF_GenRandom(dev_, challenge.data(), 16), SAR_OK);
        return sim::chip::sm4(sim::chip::direction::encrypt, key, challenge);
    }

    void authenticate()
    {
        EXPECT_EQ(SKF_DevAuth(dev_, challenge_response(token_->state().device_key).data(), 16), SAR_OK);
        device_->clear_records();
    }

    ULONG verify(ULONG type, const char* pin) { return SKF_VerifyPIN(app_, type, pin, &tries_); }

    // By the library's record alone: it sends nothing for a handle without it.
    bool is_logged_in(HAPPLICATION app)
    {
        device_->clear_records();
        SKF_DeleteContainer(app, "no such container");
        return sent({"80 48 ..."});
    }

    sim::chip::application& stored_app() { return token_->state().application_named(app_name); }

    ULONG tries_ = unwritten;
};

// Takes an output by the two-call protocol, and tries a buffer that is one byte short on the way.
inline bytes fetch(const std::function<ULONG(BYTE* buffer, ULONG* size)>& call)
{
    ULONG needed = 0;
    EXPECT_EQ(call(nullptr, &needed), SAR_OK);

    bytes output(needed, 0x5A);
    ULONG size = needed - 1;
    EXPECT_EQ(call(output.data(), &size), SAR_BUFFER_TOO_SMALL);
    EXPECT_BYTES(output, bytes(needed, 0x5A));
    EXPECT_EQ(size, needed);

    EXPECT_EQ(call(output.data(), &size), SAR_OK);
    EXPECT_EQ(size, needed);
    return output;
}

using list_function = ULONG(DEVAPI*)(HANDLE, LPSTR, ULONG*);

inline bytes fetch_list(list_function list, HANDLE owner)
{
    return fetch([&](BYTE* names, ULONG* size) { return list(owner, reinterpret_cast<LPSTR>(names), size); });
}

inline bytes text(std::string_view characters)
{
    return {characters.begin(), characters.end()};
}

} // namespace test
