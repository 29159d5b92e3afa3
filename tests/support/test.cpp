#include "tests/support/test.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

namespace test {
namespace {

std::string message_of(std::string_view record)
{
    constexpr std::string_view before_program = "]:  [";

    std::string message(record.substr(record.find(']', record.find(before_program) + 1) + 1));
    std::erase(message, '\r');
    return message;
}

// Where the next record starts: at a line end, a time stamp and a process id.
size_t find_record(std::string_view text, size_t from)
{
    constexpr size_t stamp_size = std::string_view("\r\n[yymmdd hhmmss").size();

    const size_t ids = text.find("][PID:", from + stamp_size);
    return ids == std::string_view::npos ? text.size() : ids - stamp_size;
}

std::string as_dumped(byte_view data)
{
    std::string items;
    for (const std::uint8_t& byte : data)
        items += "0x" + to_hex({&byte, 1}) + ' ';
    std::ranges::transform(items, items.begin(), [](unsigned char character) { return std::tolower(character); });
    return items;
}

// The items of a row of a hex dump; no value for another record. The last row ends with a line feed.
std::optional<bytes> row_items(std::string_view message, bool& is_last)
{
    constexpr size_t item_size = std::string_view("0x00 ").size();

    bytes items;
    for (; message.size() >= item_size && message.starts_with("0x") && message[item_size - 1] == ' ';
         message.remove_prefix(item_size))
        items.push_back(static_cast<std::uint8_t>(std::stoul(std::string(message.substr(2, 2)), nullptr, 16)));
    is_last = message == "\n";
    if (!is_last && (!message.empty() || items.empty())) return std::nullopt;
    return items;
}

} // namespace

testing::AssertionResult same_bytes(byte_view actual, std::string_view pattern)
{
    if (sim::matches(actual, pattern)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\n     got " << to_hex(actual) << "\nexpected " << pattern;
}

testing::AssertionResult same_bytes(byte_view actual, byte_view expected)
{
    if (std::ranges::equal(actual, expected)) return testing::AssertionSuccess();
    return same_bytes(actual, to_hex(expected));
}

bytes counting_bytes(size_t size)
{
    constexpr size_t prime_period = 251;

    bytes data(size);
    for (size_t index = 0; index < size; ++index)
        data[index] = static_cast<std::uint8_t>(index % prime_period);
    return data;
}

bytes data_file(const std::string& name)
{
    std::ifstream file(ZRSKF_TEST_DATA "/" + name, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read tests/data/" + name);
    return {std::istreambuf_iterator<char>(file), {}};
}

bool eventually(const std::function<bool()>& condition)
{
    constexpr int polls = 12000;
    constexpr std::uint32_t poll_ms = 5;

    for (int poll = 0; poll < polls; ++poll, sim::pause(poll_ms))
        if (condition()) return true;
    return false;
}

std::string transport_name(const testing::TestParamInfo<transport>& info)
{
    return sim::name_of(info.param);
}

std::vector<std::string> log_mark::messages() const
{
    const std::string content = text();
    std::vector<std::string> found;
    for (size_t start = find_record(content, 0); start < content.size();) {
        const size_t end = find_record(content, start + 1);
        found.push_back(message_of(std::string_view(content).substr(start, end - start)));
        start = end;
    }
    return found;
}

testing::AssertionResult log_mark::has(std::string_view part) const
{
    for (const std::string& message : messages())
        if (message.find(part) != std::string::npos) return testing::AssertionSuccess() << message;
    return testing::AssertionFailure() << "the log holds:" << text();
}

bool log_mark::reveals(byte_view secret) const
{
    std::string joined;
    for (const std::string& message : messages())
        joined += message;
    return joined.find(std::string(secret.begin(), secret.end())) != std::string::npos ||
           joined.find(as_dumped(secret)) != std::string::npos;
}

testing::AssertionResult log_mark::has_bare_header(std::string_view header) const
{
    const std::vector<std::string> found = messages();
    auto message = std::ranges::find(found, header);
    if (message == found.end()) return testing::AssertionFailure() << "the log holds:" << text();

    bytes dumped;
    for (bool is_last = false; !is_last && ++message != found.end();) {
        const std::optional<bytes> items = row_items(*message, is_last);
        if (!items) break;
        dumped.insert(dumped.end(), items->begin(), items->end());
    }
    if (dumped.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "dumped under " << header << ": " << to_hex(dumped);
}

} // namespace test
