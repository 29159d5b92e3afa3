// Tokens by slot, and what the product API asks of a device.

#include "api/output.h"
#include "product/pelko_context.h"

using namespace zrskf;

namespace {

using slot_span = std::span<std::string>;

// A token keeps its slot while it stays attached. A new one takes the lowest free slot, if there is one.
void assign_slots(slot_span slots, const std::vector<std::string>& attached)
{
    for (std::string& slot : slots)
        if (std::ranges::count(attached, slot) == 0) slot.clear();

    for (const std::string& name : attached) {
        const auto free = std::ranges::find(slots, "");
        if (free != slots.end() && std::ranges::count(slots, name) == 0) *free = name;
    }
}

std::vector<std::string> attached_tokens()
{
    const auto names = list_names<1024>([](char* list, ULONG* length) { return SKF_EnumDev(TRUE, list, length); });
    return names.value_or(std::vector<std::string>());
}

const std::string* find_slot(std::string_view alias)
{
    const auto& slots = g_pelko_context.dev_name;
    for (size_t slot = 0; slot < slots.size(); ++slot)
        if (!slots[slot].empty() && alias == "USB" + std::to_string(slot + 1)) return &slots[slot];
    return nullptr;
}

} // namespace

ULONG PELKOAPI PelkoGetDevState(ULONG ulSlotCount, char* pStates)
{
    return product_call([&] {
        if (!pStates) return false;

        // A count beyond the slots empties them all.
        const slot_span slots =
            slot_span(g_pelko_context.dev_name).first(std::min<size_t>(ulSlotCount, pelko_context::slot_count));
        assign_slots(slots, ulSlotCount <= pelko_context::slot_count ? attached_tokens() : std::vector<std::string>());

        std::fill_n(pStates, ulSlotCount, '0');
        std::ranges::transform(slots, pStates, [](const std::string& name) { return name.empty() ? '0' : '1'; });
        return true;
    });
}

ULONG PELKOAPI InitPelko(const char* szAlias, DEVHANDLE* phDev)
{
    return product_call([&] {
        const std::string* name = szAlias && phDev ? find_slot(szAlias) : nullptr;
        if (!name) return false;

        g_pelko_context.ecc_cont_handle.forget();
        return SKF_ConnectDev(name->c_str(), phDev) == SAR_OK;
    });
}

ULONG PELKOAPI ExitPelko(DEVHANDLE hDev)
{
    return product_call([&] {
        g_pelko_context.ecc_cont_handle.close(hDev, SKF_CloseContainer);
        g_pelko_context.app_handle.close(hDev, SKF_CloseApplication);
        return SKF_DisConnectDev(hDev) == SAR_OK;
    });
}

ULONG PELKOAPI PelkoGetDeviceInfo(char* /*pReserved1*/, char* szVendorId, char* szProductId, char* pSerialNumber,
                                  char* /*pReserved5*/, char* /*pReserved6*/, char* /*pReserved7*/, char* pLabel,
                                  ULONG* pulTotalSpace, ULONG* pulFreeSpace, DEVHANDLE hDev)
{
    return product_call([&] {
        DEVINFO info{};
        if (!szVendorId || !szProductId || !pSerialNumber || !pLabel || !pulTotalSpace || !pulFreeSpace) return false;
        if (SKF_GetDevInfo(hDev, &info) != SAR_OK) return false;

        write_output(record_bytes("3A7D"), szVendorId);
        write_output(record_bytes("B29F"), szProductId);
        write_output(record_bytes(info.SerialNumber), pSerialNumber);
        write_output(record_bytes(info.Label), pLabel);
        *pulTotalSpace = info.TotalSpace;
        *pulFreeSpace = info.FreeSpace;
        return true;
    });
}

ULONG PELKOAPI PelkoGetRandom(ULONG ulLen, BYTE* pbRandom, DEVHANDLE hDev)
{
    return product_call([&] { return SKF_GenRandom(hDev, pbRandom, ulLen) == SAR_OK; });
}
