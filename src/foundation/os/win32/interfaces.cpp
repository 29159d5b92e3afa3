#include "foundation/os/interfaces.h"

#include "foundation/os/win32/file.h"

extern "C" { // MinGW's header lacks it
extern "C" {
#include <hidsdi.h>
}
}
#include <setupapi.h>

namespace zrskf {
namespace {

constexpr GUID cdrom_class{0x53F56308, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

// Ends a walk on which the system keeps failing without ever saying that the list is over.
constexpr DWORD max_interfaces = 4096;

struct interface_set_closer {
    void operator()(HDEVINFO set) const { SetupDiDestroyDeviceInfoList(set); }
};

std::optional<std::string> interface_path(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& entry)
{
    constexpr size_t block_size = 1024;

    alignas(DWORD) std::array<u8, block_size> block{};
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(block.data());
    detail->cbSize = sizeof *detail;
    DWORD needed = 0;
    if (!SetupDiGetDeviceInterfaceDetailA(set, &entry, detail, block_size, &needed, nullptr)) return std::nullopt;
    return std::string(text_in(byte_view(block).subspan(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath))));
}

} // namespace

std::vector<std::string> os_list_interfaces(interface_class kind)
{
    GUID guid = cdrom_class;
    if (kind == interface_class::hid) HidD_GetHidGuid(&guid);

    HDEVINFO found = SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (found == INVALID_HANDLE_VALUE) return {};
    const std::unique_ptr<void, interface_set_closer> set(found);

    std::vector<std::string> paths;
    for (DWORD index = 0; index < max_interfaces; ++index) {
        SP_DEVICE_INTERFACE_DATA entry{};
        entry.cbSize = sizeof entry;
        if (SetupDiEnumDeviceInterfaces(set.get(), nullptr, &guid, index, &entry)) {
            if (auto path = interface_path(set.get(), entry)) paths.push_back(std::move(*path));
        } else if (kind == interface_class::hid || GetLastError() == ERROR_NO_MORE_ITEMS) {
            break;
        }
    }
    return paths;
}

std::optional<hid_report_sizes> os_hid_report_sizes(const std::string& path)
{
    const os_handle device = open_shared(path.c_str(), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, 0);
    PHIDP_PREPARSED_DATA descriptor = nullptr;
    if (!device || !HidD_GetPreparsedData(device.get(), &descriptor)) return std::nullopt;

    HIDP_CAPS capabilities{};
    HidP_GetCaps(descriptor, &capabilities);
    HidD_FreePreparsedData(descriptor);
    return hid_report_sizes{capabilities.OutputReportByteLength, capabilities.FeatureReportByteLength};
}

} // namespace zrskf
