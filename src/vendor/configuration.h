#pragma once

// The vendor operations that configure a device. The library exports none of them.

#include <zrskf/skf.h>

namespace zrskf {

// Facts about the device.
ULONG ZRF_GetFSMaxCap(DEVHANDLE hDev, ULONG* pulCapacity);
ULONG ZRF_GetDevStatus(DEVHANDLE hDev, ULONG* pulStatus);
ULONG ZRF_GetDeviceType(DEVHANDLE hDev, ULONG* pulType);

// The path has 256 bytes of room. The result is 1 once the token has left the device list.
ULONG ZRF_GetDevOSPath(DEVHANDLE hDev, LPSTR szPath);
ULONG ZRF_GetDevOSHandle(DEVHANDLE hDev, ULONG* pulHandle);

// The device as a whole. A serial number is cut at 32 bytes.
ULONG reopen_device_by_handle(DEVHANDLE hDev);
ULONG ZRF_BackToBootloader(DEVHANDLE hDev);
ULONG ZRF_LockDev(DEVHANDLE hDev, const BYTE* pbData, ULONG ulLen);
ULONG ZRF_SetSerialNumber(DEVHANDLE hDev, const BYTE* pbData, ULONG ulLen);

// Sectors of 2048 bytes.
ULONG ZRF_WriteSectors(DEVHANDLE hDev, ULONG ulFirst, WORD wCount, const BYTE* pbData);
ULONG ZRF_ReadSectors(DEVHANDLE hDev, ULONG ulFirst, WORD wCount, BYTE* pbData);

// The USB identity. The inquiry string is for storage devices and the HID bubble for HID tokens: the other
// type gives SAR_FAIL. A bubble is cut at 64 bytes.
ULONG ZRF_SetUSBVIDPID(DEVHANDLE hDev, WORD wVendorId, WORD wProductId);
ULONG ZRF_SetUSBVendor(DEVHANDLE hDev, const BYTE* pbData, ULONG ulLen);
ULONG ZRF_SetInquiryString(DEVHANDLE hDev, const char* szVendor, const char* szProduct);
ULONG ZRF_SetHIDBubble(DEVHANDLE hDev, const BYTE* pbData, ULONG ulLen);
ULONG ZRF_SetCompositeDeviceBubble(DEVHANDLE hDev, const BYTE* pbData, ULONG ulLen);
ULONG ZRF_CCID_SetReaderSettings(DEVHANDLE hDev, const BYTE* pbBubble, ULONG ulBubbleLen, const BYTE* pbSettings,
                                 ULONG ulSettingsLen, BOOL bDisableCdrom);

// The CD-ROM interface.
ULONG ZRF_DisableCDROM(DEVHANDLE hDev);
ULONG ZRF_Set_RW_CD(DEVHANDLE hDev, ULONG ulMode);
ULONG ZRF_Get_RW_CD(DEVHANDLE hDev, ULONG* pulMode);

// The wireless module. A name has 16 bytes at most.
ULONG ZRF_BLE_SetBroadcastName(DEVHANDLE hDev, const char* szName, BYTE bValue);
ULONG ZRF_BLE_GetBroadcastName(DEVHANDLE hDev, BYTE* pbName);
ULONG ZRF_Ble_SetAuthCode(DEVHANDLE hDev, const BYTE* pbData, ULONG ulLen);
ULONG ZRF_Ble_SetLogo(DEVHANDLE hDev, const BYTE* pbData, ULONG ulLen);
ULONG ZR_Ble_DisableSleep(DEVHANDLE hDev, BYTE bFlag);

// Lights, display and buttons. A template is read into 2048 bytes of room.
ULONG ZRF_LedControl(DEVHANDLE hDev, BYTE bMode, ULONG ulValue);
ULONG ZRF_SetTemplate(DEVHANDLE hDev, const BYTE* pbData, ULONG ulLen);
ULONG ZRF_GetTemplate(DEVHANDLE hDev, BYTE* pbData, ULONG* pulLen);
ULONG ZRF_LCDShow(DEVHANDLE hDev, const BYTE* pbData, ULONG ulLen);
ULONG ZRF_GetLatestBtn(DEVHANDLE hDev, ULONG* pulButton);

} // namespace zrskf
