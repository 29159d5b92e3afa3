/*
 * Gives the product tests their common ground: macros that check a call's result, a buffer that
 * shows what a call wrote, and a fixture that plugs in a simulated token, connects to it and logs
 * in. connect_blank_token has to run before take_instructions or script, because it sets token_.
 * Both set-up steps end by clearing the device's records, so a test reads only the commands it
 * caused itself. Handles opened through connect are kept, and the destructor closes them.
 */
#pragma once

#include "tests/sim/token/smart_token.h"
#include "tests/support/api_test.h"

#include <zrskf/pelko.h>

#include <algorithm>

namespace test {

#define EXPECT_DONE(call) EXPECT_EQ(call, 1U)
#define ASSERT_DONE(call) ASSERT_EQ(call, 1U)
#define EXPECT_REFUSED(call) EXPECT_EQ(call, 0U)

// An output buffer and its length. What a function leaves unwritten reads EE.
struct output {
    // The size starts as the full room, which a call can read as its limit. If the call leaves it
    // alone, value() returns the whole buffer, EE bytes included.
    explicit output(ULONG room) : data(room, 0xEE), size(room) {}

    BYTE* buffer() { return data.data(); }
    char* text() { return reinterpret_cast<char*>(data.data()); }
    bytes value() const { return sim::chip::slice(data, 0, size); }

    bytes data;
    ULONG size;
};

inline ULONG size_of(const bytes& data)
{
    return static_cast<ULONG>(data.size());
}

// For journeys through the product API. It leaves the slots empty and the signing usage selected.
class product_test : public api_test {
protected:
    using pin_function = decltype(&PelkoVerifyUserPin);

    struct product_token {
        std::shared_ptr<sim::smart_token> chip;
        sim::device* device = nullptr;

        sim::chip::application& application() const { return chip->state().application_named("VORN_ECC"); }
    };

    ~product_test() override
    {
        for (DEVHANDLE handle : handles_) {
            PelkoSetCertNo(1, handle);
            PelkoECCSetCertNo(1, handle);
            ExitPelko(handle);
        }
        states(9);
    }

    static product_token plug(const std::string& name)
    {
        sim::token_options options;
        options.name = options.label = name;
        const auto chip = std::make_shared<sim::smart_token>(options);
        return {chip, &sim::plug(transport::hid, chip)};
    }

    static std::string states(ULONG count)
    {
        std::string characters(count, '?');
        EXPECT_DONE(PelkoGetDevState(count, characters.data()));
        return characters;
    }

    // Null when the alias is refused.
    DEVHANDLE connect(const char* alias)
    {
        DEVHANDLE handle = nullptr;
        if (InitPelko(alias, &handle) == PELKO_SUCCESS) handles_.push_back(handle);
        return handle;
    }

    static ULONG verify(pin_function function, const bytes& pin, DEVHANDLE handle)
    {
        // The length travels in one byte, so a PIN may have at most 255 bytes; 256 would arrive as
        // 0.
        return function(pin.data(), static_cast<BYTE>(pin.size()), handle);
    }

    ULONG init_key(DEVHANDLE handle, ULONG user_tries = 6, ULONG admin_tries = 9) const
    {
        return PelkoInitKey(user_pin_.data(), static_cast<BYTE>(user_pin_.size()), user_tries, admin_pin_.data(),
                            static_cast<BYTE>(admin_pin_.size()), admin_tries, handle);
    }

    void connect_blank_token()
    {
        token_ = plug("FIRST");
        states(4);
        dev_ = connect("USB1");
        token_.device->clear_records();
    }

    void set_up_and_log_in()
    {
        connect_blank_token();
        // The login is tried only after a successful initialisation. The exception ends the test
        // at once, where a failed EXPECT would let it go on.
        if (!init_key(dev_) || !verify(PelkoVerifyUserPin, user_pin_, dev_))
            throw std::runtime_error("the set-up failed");
        token_.device->clear_records();
    }

    // The INS bytes of the commands since the last look.
    bytes take_instructions() const
    {
        // The INS is the second byte of an APDU, so 80 46 00 gives 46; at() throws on a command
        // shorter than two bytes.
        bytes instructions;
        for (const sim::command& sent : token_.device->commands())
            instructions.push_back(sent.apdu.at(1));
        token_.device->clear_records();
        return instructions;
    }

    sim::scripted_token& script() const { return token_.device->script(); }

    bytes user_pin_ = "'user-secret'"_hex;
    bytes admin_pin_ = "'admin-pin-of-16!'"_hex;
    product_token token_;
    DEVHANDLE dev_ = nullptr;

private:
    std::vector<DEVHANDLE> handles_;
};

} // namespace test
