#include "tests/support/openssl.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace test::openssl {
namespace {

constexpr std::uint8_t integer_tag = 0x02;
constexpr std::uint8_t bit_string_tag = 0x03;
constexpr std::uint8_t octet_string_tag = 0x04;
constexpr std::uint8_t sequence_tag = 0x30;

class scratch_folder {
public:
    scratch_folder() : path_(std::filesystem::temp_directory_path() / "zrskf-openssl-XXXXXX")
    {
        if (!mkdtemp(path_.data())) throw std::runtime_error("cannot create " + path_);
    }

    scratch_folder(const scratch_folder&) = delete;
    ~scratch_folder() { std::filesystem::remove_all(path_); }

    const std::string& path() const { return path_; }

    void write(const std::string& name, const bytes& content) const
    {
        std::ofstream file(path_ + '/' + name, std::ios::binary);
        std::ranges::copy(content, std::ostreambuf_iterator<char>(file));
    }

    std::string read(const std::string& name) const
    {
        std::ifstream file(path_ + '/' + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

private:
    std::string path_;
};

struct outcome {
    bool succeeded;
    std::string output;
    std::string errors;
};

outcome execute(const std::string& arguments, const std::map<std::string, bytes>& files)
{
    const scratch_folder folder;
    for (const auto& [name, content] : files)
        folder.write(name, content);

    const std::string line = "cd '" + folder.path() + "' && openssl " + arguments + " </dev/null >.out 2>.err";
    const bool succeeded = std::system(line.c_str()) == 0;
    return {succeeded, folder.read(".out"), "openssl " + arguments + ": " + folder.read(".err")};
}

// Only openssl's own verdict counts as a "no": a missing tool or an unreadable key must not pass for one.
bool verifies(const std::string& options, const bytes& key, const bytes& message, const bytes& signature)
{
    const outcome result =
        execute("pkeyutl -verify -pubin -keyform DER -inkey key -rawin -in message -sigfile signature " + options,
                {{"key", key}, {"message", message}, {"signature", signature}});
    if (!result.output.starts_with("Signature Verif")) throw std::runtime_error(result.errors);
    return result.succeeded;
}

bytes element(std::uint8_t tag, std::initializer_list<byte_view> parts)
{
    bytes content;
    for (const byte_view part : parts)
        content.insert(content.end(), part.begin(), part.end());

    const size_t size = content.size();
    bytes encoded{tag};
    if (size >= 0x80) encoded.push_back(size > 0xFF ? 0x82 : 0x81);
    if (size > 0xFF) encoded.push_back(static_cast<std::uint8_t>(size >> 8));
    encoded.push_back(static_cast<std::uint8_t>(size));
    encoded.insert(encoded.end(), content.begin(), content.end());
    return encoded;
}

bytes integer(byte_view number)
{
    while (number.size() > 1 && number[0] == 0)
        number = number.subspan(1);
    return element(integer_tag, {bytes(number[0] >= 0x80 ? 1 : 0), number});
}

} // namespace

bytes run(const std::string& arguments, const std::map<std::string, bytes>& files)
{
    const outcome result = execute(arguments, files);
    if (!result.succeeded) throw std::runtime_error(result.errors);
    return {result.output.begin(), result.output.end()};
}

bytes rsa_public_key(byte_view modulus, byte_view exponent)
{
    const bytes algorithm = sim::hex("30 0D 06 09 2A864886F70D010101 05 00");
    const bytes numbers = element(sequence_tag, {integer(modulus), integer(exponent)});
    return element(sequence_tag, {algorithm, element(bit_string_tag, {bytes(1), numbers})});
}

bytes sm2_public_key(byte_view x, byte_view y)
{
    const bytes algorithm = sim::hex("30 13 06 07 2A8648CE3D0201 06 08 2A811CCF5501822D");
    return element(sequence_tag, {algorithm, element(bit_string_tag, {sim::hex("00 04"), x.last(32), y.last(32)})});
}

bytes sm2_ciphertext(byte_view x, byte_view y, byte_view hash, byte_view cipher)
{
    return element(sequence_tag,
                   {integer(x), integer(y), element(octet_string_tag, {hash}), element(octet_string_tag, {cipher})});
}

bool verifies_rsa(const bytes& public_key, const std::string& hash, const bytes& message, const bytes& signature)
{
    return verifies("-digest " + hash, public_key, message, signature);
}

bool verifies_sm2(const bytes& public_key, std::string_view signer_id, const bytes& message, byte_view r, byte_view s)
{
    return verifies("-digest sm3 -pkeyopt 'distid:" + std::string(signer_id) + "'", public_key, message,
                    element(sequence_tag, {integer(r), integer(s)}));
}

} // namespace test::openssl
