#include "tests/concurrency/workload.h"

#include <latch>

namespace test {
namespace {

constexpr int rounds = 4;
constexpr size_t message_size = 3000; // several commands

// CBC with padding. Empty on failure.
bytes cipher(decltype(SKF_EncryptInit)& start, decltype(SKF_Encrypt)& transform, HANDLE key, const bytes& input)
{
    constexpr ULONG block_size = 16;

    BLOCKCIPHERPARAM parameters{};
    parameters.IVLen = block_size;
    parameters.PaddingType = 1;

    bytes output(input.size() + block_size);
    auto size = static_cast<ULONG>(output.size());
    if (start(key, parameters) != SAR_OK ||
        transform(key, input.data(), static_cast<ULONG>(input.size()), output.data(), &size) != SAR_OK)
        return {};
    output.resize(size);
    return output;
}

} // namespace

void on_all_threads(const std::function<void(std::uint8_t number)>& work)
{
    std::latch start(thread_count);
    std::vector<std::future<void>> running;
    for (std::uint8_t number = 0; number < thread_count; ++number)
        running.push_back(in_background([&, number] {
            start.arrive_and_wait();
            work(number);
        }));
    for (auto& thread : running)
        thread.get();
}

std::string first_listed_name()
{
    char names[64] = {};
    ULONG size = sizeof names;
    EXPECT_EQ(SKF_EnumDev(1, names, &size), SAR_OK);
    return names;
}

void connect_on_all_threads()
{
    on_all_threads([](std::uint8_t /*number*/) {
        for (int round = 0; round < 10; ++round) {
            DEVHANDLE dev = nullptr;
            DEVINFO info{};
            ASSERT_EQ(SKF_ConnectDev(first_listed_name().c_str(), &dev), SAR_OK);
            EXPECT_EQ(SKF_GetDevInfo(dev, &info), SAR_OK);
            EXPECT_STREQ(info.SerialNumber, "0123456789ABCDEF");
            EXPECT_EQ(SKF_DisConnectDev(dev), SAR_OK);
        }
    });
}

void workload::make_signing_key()
{
    create_container();
    EXPECT_EQ(SKF_GenECCKeyPair(cont_, SGD_SM2_1, &public_key_), SAR_OK);
}

workload::job workload::make_job(std::uint8_t number)
{
    job made{nullptr, bytes(32, number), counting_bytes(message_size + number), {}};
    EXPECT_EQ(SKF_SetSymmKey(dev_, bytes(16, number).data(), SGD_SM4_CBC, &made.key), SAR_OK);
    made.ciphertext = cipher(SKF_EncryptInit, SKF_Encrypt, made.key, made.message);
    return made;
}

int workload::run(const job& work) const
{
    int wrong = 0;
    for (int round = 0; round < rounds; ++round) {
        wrong += !signs(work);
        wrong += cipher(SKF_EncryptInit, SKF_Encrypt, work.key, work.message) != work.ciphertext;
        wrong += cipher(SKF_DecryptInit, SKF_Decrypt, work.key, work.ciphertext) != work.message;
    }
    return wrong;
}

bool workload::signs(const job& work) const
{
    const auto size = static_cast<ULONG>(work.digest.size());
    ECCSIGNATUREBLOB signature{};
    return SKF_ECCSignData(cont_, work.digest.data(), size, &signature) == SAR_OK &&
           SKF_ECCVerify(dev_, &public_key_, work.digest.data(), size, &signature) == SAR_OK;
}

} // namespace test
