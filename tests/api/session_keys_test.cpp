#include "tests/api/journey.h"

namespace test {
namespace {

constexpr const char* open_hidden_application = "80 26 00 00 00 0008 F0F1F2F3F4F5F6F7 000A";

class session_keys : public journey {
protected:
    ULONG load_for_device() { return SKF_SetSymmKey(dev_, value_.data(), SGD_SM4_ECB, &key_); }

    auto& keys_on_token() { return token_->state().ram.session_keys; }

    const bytes value_ = "0123456789ABCDEF FEDCBA9876543210 77*16"_hex;
    HANDLE key_ = nullptr;
};

TEST_F(session_keys, go_out_with_the_code_and_length_of_their_algorithm)
{
    create_container();
    EXPECT_EQ(SKF_SetSessionKey(cont_, value_.data(), 0x12345, &key_), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_GenerateSessionKey(cont_, 0, &key_), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_SetSymmKey(dev_, value_.data(), 0, &key_), SAR_INVALIDPARAMERR);

    EXPECT_EQ(SKF_SetSessionKey(cont_, value_.data(), 0x2001, &key_), SAR_OK);
    EXPECT_EQ(SKF_GenerateKey(cont_, SGD_SM4_CBC, &key_), SAR_OK);
    EXPECT_TRUE(sent({"C0 12 00 00 00 0028 1A01 2C02 80000241 0123456789ABCDEF FEDCBA9876543210 77*8 00*8 0000",
                      "C0 10 00 00 00 0008 1A01 2C02 00000402 0000"}));
    EXPECT_FALSE(log_.has("SKF_GenerateKey"));
}

TEST_F(session_keys, of_a_full_container_replace_key_8_once)
{
    constexpr const char* destroy_8 = "80 C4 00 00 00 0006 1A01 2C02 0008";
    const auto generate = [&] { return SKF_GenerateSessionKey(cont_, SGD_SM4_ECB, &key_); };

    create_container();
    for (int count = 0; count < 8; ++count)
        ASSERT_EQ(generate(), SAR_OK);
    device_->clear_records();
    EXPECT_EQ(SKF_SetSessionKey(cont_, value_.data(), SGD_SM4_ECB, &key_), SAR_OK);
    EXPECT_TRUE(sent({"C0 12 ...", destroy_8, "C0 12 ..."}));

    key_ = nullptr;
    answer("80 C4", "6A8C");
    EXPECT_EQ(generate(), SAR_KEYNOTFOUNTERR);
    answer("80 C4", "9000");
    EXPECT_EQ(generate(), SAR_NO_ROOM);
    EXPECT_TRUE(sent({"C0 10 ...", destroy_8, "C0 10 ...", destroy_8, "C0 10 ..."}));
    answer("C0 10", "01 9000");
    EXPECT_EQ(generate(), SAR_FAIL);
    EXPECT_EQ(key_, nullptr);
}

TEST_F(session_keys, of_the_device_live_in_the_hidden_container_and_replace_its_first_key)
{
    connect({.session_key_room = 2});
    answer("C0 12", "6A84");
    ASSERT_EQ(load_for_device(), SAR_OK);
    EXPECT_TRUE(sent({open_hidden_application, "80 42 00 00 00 000A 1A00 F0F1F2F3F4F5F6F7 0002", "C0 12 ...",
                      "C0 12 00 00 00 0028 1A00 2C00 00000401 0123456789ABCDEF FEDCBA9876543210 00*16 0000"}));

    const HANDLE first = key_;
    EXPECT_EQ(load_for_device(), SAR_OK);
    answer("80 C4", "6581");
    EXPECT_EQ(load_for_device(), SAR_UNKNOWNERR);
    EXPECT_TRUE(sent({"C0 12 ...", "C0 12 ...", "80 C4 ..."}));

    EXPECT_EQ(load_for_device(), SAR_OK);
    EXPECT_EQ(SKF_CloseHandle(first), SAR_INVALIDHANDLEERR);
    EXPECT_TRUE(sent({"C0 12 ...", "80 C4 00 00 00 0006 1A00 2C00 0001", "C0 12 ..."}));
}

TEST_F(session_keys, are_read_by_the_token_from_a_file)
{
    const auto load = [&](ULONG algorithm) {
        return SKF_SetSessionKeyFromFile(app_, "K", 16, unwritten, algorithm, &key_);
    };

    open_application();
    stored_app().files.push_back({"K", value_});
    EXPECT_EQ(load(0), SAR_INVALIDPARAMERR);
    EXPECT_TRUE(sent({"80 42 00 00 00 000A 1A01 F0F1F2F3F4F5F6F7 0002"}));

    answer("C0 12", "6A84");
    EXPECT_EQ(load(SGD_SM4_ECB), SAR_NO_ROOM);
    EXPECT_EQ(load(SGD_SM4_ECB), SAR_OK);
    EXPECT_TRUE(sent({"C0 12 ...", "C0 12 01 00 00 000D 1A01 2C01 00000401 0010 0001 'K' 0000"}));
    EXPECT_BYTES(keys_on_token().at(1).value, "77*16");
    EXPECT_EQ(SKF_CloseHandle(key_), SAR_OK);
    EXPECT_TRUE(keys_on_token().empty());
}

TEST_F(session_keys, and_their_macs_are_cleared_whatever_the_token_says)
{
    create_container();
    const BLOCKCIPHERPARAM none{};
    HANDLE other = nullptr;
    HANDLE mac = nullptr;
    ASSERT_EQ(load_for_device(), SAR_OK);
    ASSERT_EQ(SKF_GenerateKey(cont_, SGD_SM4_ECB, &other), SAR_OK);
    ASSERT_EQ(SKF_MacInit(other, &none, &mac), SAR_OK);

    answer("80 C4 00 00 00 0006 FFFF FFFF 0000", "6581");
    EXPECT_EQ(SKF_ClearSymmKey(dev_), SAR_OK);
    for (const HANDLE handle : {key_, other, mac})
        EXPECT_EQ(SKF_CloseHandle(handle), SAR_INVALIDHANDLEERR);
}

TEST_F(session_keys, macs_and_hashes_are_closed_each_in_its_way)
{
    constexpr const char* destroy = "80 C4 00 00 00 0006 1A00 2C00 0001";
    const auto close = [&](HANDLE handle, const std::string& kind) {
        EXPECT_EQ(SKF_CloseHandle(handle), SAR_OK);
        EXPECT_TRUE(log_.has("leave SKF_CloseHandle(): " + kind));
        EXPECT_EQ(SKF_CloseHandle(handle), SAR_INVALIDHANDLEERR);
    };

    connect();
    const BLOCKCIPHERPARAM none{};
    HANDLE mac = nullptr;
    HANDLE hash = nullptr;
    ASSERT_EQ(load_for_device(), SAR_OK);
    ASSERT_EQ(SKF_MacInit(key_, &none, &mac), SAR_OK);
    ASSERT_EQ(SKF_DigestInit(dev_, SGD_SM3, nullptr, nullptr, 0, &hash), SAR_OK);
    device_->clear_records();

    close(hash, "pdigest");
    close(mac, "pmac");
    EXPECT_TRUE(keys_on_token().empty());
    close(key_, "pkey");
    EXPECT_EQ(SKF_CloseHandle(dev_), SAR_INVALIDHANDLEERR);
    EXPECT_TRUE(sent({destroy, destroy}));
}

class macs : public session_keys {
protected:
    macs()
    {
        connect();
        EXPECT_EQ(load_for_device(), SAR_OK);
        start();
    }

    void start()
    {
        const BLOCKCIPHERPARAM none{};
        EXPECT_EQ(SKF_MacInit(key_, &none, &mac_), SAR_OK);
        device_->clear_records();
    }

    ULONG finish() { return SKF_MacFinal(mac_, output_.data(), &size_); }

    HANDLE mac_ = nullptr;
    bytes output_ = bytes(16);
    ULONG size_ = 16;
};

// The IV turns the padding block of an empty message into the example of GM/T 0002.
TEST_F(macs, start_with_the_parameters_as_given)
{
    BLOCKCIPHERPARAM parameters{{}, 33, 1, 2};
    std::ranges::copy("8123456789ABCDEF FEDCBA9876543210"_hex, parameters.IV);
    EXPECT_EQ(SKF_MacInit(key_, &parameters, &mac_), SAR_INVALIDPARAMERR);
    parameters.IVLen = 16;
    EXPECT_EQ(SKF_MacInit(key_, &parameters, &mac_), SAR_OK);
    EXPECT_EQ(SKF_Mac(mac_, nullptr, 0, output_.data(), &size_), SAR_OK);
    EXPECT_TRUE(sent({"80 BC 00 00 00 0020 1A00 2C00 0001 0010 8123456789ABCDEF FEDCBA9876543210 00000001 00000002",
                      "80 C2 00 00 00 0006 1A00 2C00 0001 0010"}));
    EXPECT_BYTES(output_, "681EDF34D206965E 86B3E94F536E4246");
}

TEST_F(macs, are_the_same_in_one_call_and_in_parts)
{
    const bytes message = counting_bytes(1025);
    bytes whole(16);
    size_ = 0;
    EXPECT_EQ(SKF_Mac(mac_, message.data(), 1025, nullptr, &size_), SAR_OK);
    EXPECT_EQ(size_, 16u);
    EXPECT_EQ(SKF_Mac(mac_, message.data(), 1025, whole.data(), &size_), SAR_OK);
    EXPECT_TRUE(sent({"80 C0 00 00 00 0406 ...", "80 C0 00 00 00 0007 1A00 2C00 0001 14", "80 C2 ..."}));

    start();
    EXPECT_EQ(SKF_MacUpdate(mac_, message.data(), 1), SAR_OK);
    EXPECT_EQ(SKF_MacUpdate(mac_, message.data(), 0), SAR_OK);
    EXPECT_EQ(SKF_MacUpdate(mac_, message.data() + 1, 1024), SAR_OK);
    EXPECT_EQ(finish(), SAR_OK);
    EXPECT_TRUE(sent({"80 C0 ...", "80 C0 ...", "80 C2 ..."}));
    EXPECT_BYTES(output_, whole);
}

TEST_F(macs, have_4_bytes_on_some_tokens_and_never_fewer_nor_more_than_a_block)
{
    token_->state().options.short_mac = true;
    size_ = 2;
    EXPECT_EQ(finish(), SAR_BUFFER_TOO_SMALL);
    EXPECT_EQ(size_, 4u);
    EXPECT_TRUE(sent({"80 C2 00 00 00 0006 1A00 2C00 0001 0010", "80 C2 00 00 00 0006 1A00 2C00 0001 0004"}));
    EXPECT_NE(finish(), SAR_OK) << "the token has given the MAC already";

    for (const char* mac : {"010203 9000", "00*17 9000"}) {
        answer("80 C2", mac);
        EXPECT_EQ(finish(), SAR_FAIL) << mac;
    }
    answer("80 C0", "6984");
    device_->clear_records();
    EXPECT_EQ(SKF_Mac(mac_, bytes(2000).data(), 2000, output_.data(), &size_), SAR_INDATAERR);
    EXPECT_TRUE(sent({"80 C0 ..."}));
    EXPECT_BYTES(output_, "00*16");
}

} // namespace
} // namespace test
