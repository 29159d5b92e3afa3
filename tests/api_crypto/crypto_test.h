#pragma once

#include "tests/support/token_test.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace test {

// What data/openssl/generate made its vectors from.
inline const bytes session_key = hex("0123456789ABCDEF FEDCBA9876543210");
inline const bytes cipher_iv = hex("A0A1A2A3A4A5A6A7 A8A9AAABACADAEAF");
inline const bytes signer_id = hex("'1234567812345678'");
inline const bytes message = counting_bytes(2100);

// The token's ids of the fixture's application and container, and of the first session key in it.
#define CONTAINER_IDS " 1A01 2C02 "
#define KEY_IDS CONTAINER_IDS "0001 "

constexpr BYTE exchange_pair = 0;
constexpr BYTE signing_pair = 1;

inline bytes from_openssl(const std::string& name)
{
    return data_file("openssl/" + name + ".bin");
}

inline bytes part(const bytes& whole, size_t offset, size_t size = SIZE_MAX)
{
    const byte_view found = byte_view(whole).subspan(offset, std::min(size, whole.size() - offset));
    return {found.begin(), found.end()};
}

inline bytes joined(bytes first, const bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

template <class Blob>
Blob to_blob(const bytes& content)
{
    Blob blob{};
    std::copy_n(content.begin(), std::min(sizeof blob, content.size()), reinterpret_cast<BYTE*>(&blob));
    return blob;
}

// A blob in which the bytes that a call leaves unwritten show.
template <class Blob>
Blob unwritten()
{
    return to_blob<Blob>(bytes(sizeof(Blob), 0xEE));
}

template <class Blob>
bytes to_bytes(const Blob& blob)
{
    bytes content(sizeof blob);
    std::memcpy(content.data(), &blob, sizeof blob);
    return content;
}

inline ECCCIPHERBLOB* as_cipher(bytes& content)
{
    return reinterpret_cast<ECCCIPHERBLOB*>(content.data());
}

inline BLOCKCIPHERPARAM cipher_parameters(bool padded, const bytes& iv = {})
{
    auto parameters = to_blob<BLOCKCIPHERPARAM>(iv);
    parameters.IVLen = static_cast<ULONG>(iv.size());
    parameters.PaddingType = padded;
    return parameters;
}

// An output buffer with its length. Without room it is NULL, and asks for the length.
struct output {
    explicit output(ULONG room = 0) : buffer(room, 0xEE), length(room) {}

    bool is_unwritten() const { return buffer == bytes(buffer.size(), 0xEE); }
    bytes content() const { return part(buffer, 0, length); }

    bytes buffer;
    ULONG length;
};

template <class Value>
auto as_arguments(Value&& value)
{
    using type = std::remove_cvref_t<Value>;
    if constexpr (std::is_same_v<type, bytes>)
        return std::tuple(value.data(), static_cast<ULONG>(value.size()));
    else if constexpr (std::is_same_v<type, output>)
        return std::tuple(value.buffer.empty() ? nullptr : value.buffer.data(), &value.length);
    else
        return std::tuple<type>(value);
}

// Calls an export, with a pointer and a length in place of each `bytes` and each `output`.
template <class Function, class... Values>
ULONG call(Function* function, Values&&... values)
{
    return std::apply(function, std::tuple_cat(as_arguments(values)...));
}

// The output of a call that must succeed.
template <class Function, class... Values>
bytes output_of(Function* function, const Values&... values)
{
    output out(0x20000);
    EXPECT_EQ(call(function, values..., out), SAR_OK);
    return out.content();
}

// For a call whose output has this size, as the last argument: the length alone, too little room, and enough.
// Gives what the last call wrote.
template <class Function, class... Values>
bytes expect_two_calls(ULONG size, Function* function, const Values&... values)
{
    output out;
    for (const ULONG room : {ULONG{0}, size - 1, size}) {
        out = output(room);
        EXPECT_EQ(call(function, values..., out), room == size - 1 ? SAR_BUFFER_TOO_SMALL : SAR_OK) << room;
        EXPECT_EQ(out.length, size) << room;
        EXPECT_EQ(out.is_unwritten(), room < size) << room;
    }
    return out.content();
}

class crypto_test : public token_test {
protected:
    void connect_high_speed(std::uint32_t size)
    {
        sim::token_options options;
        options.high_speed_size = size;
        connect(options, transport::scsi);
    }

    HANDLE load_key(ULONG algorithm)
    {
        if (!cont_) create_container();
        HANDLE key = nullptr;
        EXPECT_EQ(SKF_SetSessionKey(cont_, session_key.data(), algorithm, &key), SAR_OK);
        device_->clear_records();
        return key;
    }

    void import_rsa_pair(BYTE usage)
    {
        if (!cont_) create_container();
        EXPECT_EQ(SKF_ImportExtRSAKeyPair(cont_, usage, &rsa_private_), SAR_OK);
        device_->clear_records();
    }

    void import_sm2_pair(BYTE usage)
    {
        if (!cont_) create_container();
        EXPECT_EQ(SKF_ImportExtECCKeyPair(cont_, usage, &sm2_public_, &sm2_private_), SAR_OK);
        device_->clear_records();
    }

    void log_out()
    {
        EXPECT_EQ(SKF_ClearSecureState(app_), SAR_OK);
        device_->clear_records();
    }

    sim::scripted_token& script() { return device_->script(); }

    // The token got exactly these commands since this was last asked.
    testing::AssertionResult sent(const std::vector<std::string>& patterns)
    {
        std::vector<bytes> commands;
        for (const sim::command& command : device_->commands())
            commands.push_back(command.apdu);
        return were_sent(commands, patterns);
    }

    testing::AssertionResult were_sent(const std::vector<bytes>& requests, const std::vector<std::string>& patterns)
    {
        device_->clear_records();
        if (std::ranges::equal(requests, patterns, sim::matches)) return testing::AssertionSuccess();

        testing::AssertionResult failure = testing::AssertionFailure() << "the token got:";
        for (const bytes& request : requests)
            failure << "\n  " << to_hex(part(request, 0, 200));
        return failure;
    }

    const RSAPRIVATEKEYBLOB rsa_private_ = to_blob<RSAPRIVATEKEYBLOB>(from_openssl("rsa2048"));
    const RSAPUBLICKEYBLOB rsa_public_ = to_blob<RSAPUBLICKEYBLOB>(from_openssl("rsa2048"));
    const ECCPRIVATEKEYBLOB sm2_private_ = to_blob<ECCPRIVATEKEYBLOB>(from_openssl("sm2_private"));
    const ECCPUBLICKEYBLOB sm2_public_ = to_blob<ECCPUBLICKEYBLOB>(from_openssl("sm2_public"));
};

} // namespace test
