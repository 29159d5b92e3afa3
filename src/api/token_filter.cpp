#include "api/token_filter.h"

#include "command/device_pool.h"
#include "command/management_commands.h"
#include "foundation/logger.h"
#include "foundation/os/sync.h"
#include "foundation/text.h"

#include <zrskf/zrf.h>

#include <mutex>

namespace zrskf {
namespace {

constexpr u16 oem_id_offset = 128;
constexpr size_t oem_id_size = 128;
constexpr u8 erased_byte = 0xFF;
constexpr size_t max_oem_ids = 5;

// It has a lock of its own, so that setting it never waits for another process, not even in a DllMain.
template <size_t MaxLength>
class shared_text {
public:
    explicit constexpr shared_text(std::string_view text) { store(text); }

    std::string get()
    {
        const std::scoped_lock guard(lock_);
        return {characters_.data(), size_};
    }

    // A text that is missing, empty or too long is ignored.
    void set(const char* given)
    {
        const std::string_view text = given ? given : "";
        if (text.empty() || text.size() > MaxLength) return;
        const std::scoped_lock guard(lock_);
        store(text);
    }

private:
    constexpr void store(std::string_view text) { size_ = text.copy(characters_.data(), MaxLength); }

    os_lock lock_;
    std::array<char, MaxLength> characters_{};
    size_t size_ = 0;
};

constinit shared_text<1023> g_dev_filter("rx4200,vid_3a7d&pid_c41e,vid_3a7d&pid_b29f");
constinit shared_text<63> g_szOEMID("rx4200");

std::vector<std::string_view> app_split_oem_list(std::string_view list)
{
    return split_tokens(list, ',', max_oem_ids);
}

} // namespace

std::string current_dev_filter()
{
    return g_dev_filter.get();
}

std::string current_oem_ids()
{
    return g_szOEMID.get();
}

exec_result read_oem_id(device_handle dev, std::string& id)
{
    answer_buffer record(oem_id_size);
    const exec_result result = app_read_oem_info(dev, oem_id_offset, record);
    const bool erased = record.size() != 0 && record.view().front() == erased_byte;
    id = erased ? "" : text_in(record.view());
    return result;
}

bool is_admitted(std::string_view oem_id, std::string_view list)
{
    return oem_id.empty() || list == "*" || std::ranges::count(app_split_oem_list(list), oem_id) != 0;
}

void turn_away(device_handle dev, std::string_view oem_id, std::string_view list)
{
    zr_logger::log("invalid OEM id %s, g_szOEMID %s", oem_id, list);
    app_disconnect_device(dev);
    app_remove_device(dev);
}

} // namespace zrskf

using namespace zrskf;

ULONG DEVAPI ZRF_SetEnumDeviceString(const char* szFilter, const char* szOemIds)
{
    g_dev_filter.set(szFilter);
    g_szOEMID.set(szOemIds);
    return SAR_OK;
}
