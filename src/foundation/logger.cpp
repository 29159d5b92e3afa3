#include "foundation/logger.h"

#include "foundation/once.h"
#include "foundation/os/system.h"
#include "foundation/text.h"

namespace zrskf {
namespace {

constexpr size_t row_bytes = 16;
constexpr std::string_view line_end = "\r\n";

// A text that is worked out on first use. It has no destructor, so unloading can still be logged.
class lazy_text {
public:
    template <class Source>
    std::string_view get(Source source)
    {
        filled_.run([&] { size_ = source().copy(characters_.data(), characters_.size() - 1); });
        return {characters_.data(), size_};
    }

private:
    once filled_;
    std::array<char, 512> characters_{};
    size_t size_ = 0;
};

constinit lazy_text g_temp_path;
constinit lazy_text g_log_path;
constinit lazy_text g_exe_name;

const char* log_path()
{
    return g_log_path.get([] { return std::string(os_temp_path()) + "zr_log.log"; }).data();
}

void format_record_start(log_message& start)
{
    const os_time now = os_local_time();
    start.format("%s[%02d%02d%02d %02d%02d%02d]", line_end, now.year - 2000, now.month, now.day, now.hour, now.minute,
                 now.second);
    start.format("[PID:%x, TID: %x]:  [%s]", os_process_id(), os_thread_id(), g_exe_name.get(os_executable_name));
}

void append_as_text(std::string& records, std::string_view message)
{
    for (size_t end = message.find('\n'); end != std::string_view::npos; end = message.find('\n')) {
        records.append(message.substr(0, end)).append(line_end);
        message.remove_prefix(end + 1);
    }
    records.append(message);
}

void append_row(std::string& records, byte_view row)
{
    constexpr size_t item_size = 5;

    std::array<char, row_bytes * item_size> text{};
    char* end = text.data();
    for (const u8 byte : row) {
        const auto [high, low] = byte_to_hex(byte);
        end = std::ranges::copy(std::array{'0', 'x', high, low, ' '}, end).out;
    }
    records.append(text.data(), end);
}

std::string format_records(std::string_view message, byte_view dump)
{
    constexpr size_t typical_message = 128;

    log_message start;
    format_record_start(start);

    std::string records;
    records.reserve((dump.size() / row_bytes + 2) * (start.text().size() + typical_message));
    append_as_text(records.append(start.text()), message);
    if (dump.empty()) return records;

    while (dump.size() >= row_bytes)
        append_row(records.append(start.text()), take_piece(dump, row_bytes));
    append_row(records.append(start.text()), dump);
    records.append(line_end);
    return records;
}

} // namespace

std::string_view os_temp_path()
{
    return g_temp_path.get([] { return os_query_temp_path().value_or("d:\\"); });
}

void zr_logger::write(const log_message& message, byte_view dump) noexcept
{
    const u32 callers_error = os_last_error();
    if (!dump.data() || dump.size() > INT32_MAX) dump = {};
    try {
        // One append for all rows: it is far faster, and no other writer gets between them.
        os_append_to_file(log_path(), format_records(message.text(), dump));
    } catch (const std::exception&) {
        // Without memory the record is lost, as it is when the file cannot be opened.
    }
    os_set_last_error(callers_error);
}

} // namespace zrskf
