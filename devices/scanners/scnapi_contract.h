// The contracts of SCNAPI32.DLL (libSCNAPI32.so), the scanner library, and
// RCMAPI32.DLL (libRCMAPI32.so), its resource coordinator that reports the
// trigger key: one exact C prototype per entry point, in the order the
// drivers bind them. Every call answers 0 for success or the library's
// failure code (0xA000001E: a read timed out; 0xA0000028: no more devices).
//
// Records pass as byte blocks whose first two 32-bit words the caller sets
// (size and version); the driver reads and writes the fields at fixed
// offsets (scnapi.cpp). A library that delivers by message is given the
// poster (vendor_post.h) beside the window.
#pragma once

#include <cstdint>

#include "devices/scanners/vendor_post.h"

extern "C" {

// SCNAPI32.DLL
std::uint32_t SCAN_FindFirst_W(std::uint8_t* findRecord, std::intptr_t* search);
std::uint32_t SCAN_FindNext_W(std::uint8_t* findRecord, std::intptr_t search);
std::uint32_t SCAN_FindClose(std::intptr_t search);
std::uint32_t SCAN_Open(const char16_t* deviceName, std::intptr_t* device);
std::uint32_t SCAN_Enable(std::intptr_t device);
std::uint32_t SCAN_Disable(std::intptr_t device);
std::uint32_t SCAN_Close(std::intptr_t device);
std::uint32_t SCAN_GetScanParameters_W(std::intptr_t device, std::uint8_t* parameters);
std::uint32_t SCAN_SetScanParameters_W(std::intptr_t device, std::uint8_t* parameters);
// Waits up to `timeout` for a label into the scan buffer.
std::uint32_t SCAN_ReadLabelWait_W(std::intptr_t device, std::uint8_t* buffer, std::uint32_t timeout);
// Asks for a label into the scan buffer; when it is read the library posts
// `message` to `window` with its status as wParam and the buffer as lParam.
std::uint32_t SCAN_ReadLabelMsg_W(std::intptr_t device, std::uint8_t* buffer, VendorPostFunction post,
                                  std::uintptr_t window, unsigned message, std::uint32_t timeout,
                                  std::uint32_t* requestId);
std::uint32_t SCAN_SetSoftTrigger(std::intptr_t device, std::uint32_t* pull);
// A scan buffer of the library's (null when it has none).
std::uint8_t* SCAN_AllocateBuffer_W(std::uint32_t type, std::uint32_t size);
std::uint32_t SCAN_CancelRead(std::intptr_t device, std::uint32_t requestId);
std::uint32_t SCAN_DeallocateBuffer_W(std::uint8_t* buffer);
std::uint32_t SCAN_SetEnabledDecoders(std::intptr_t device, std::uint8_t* decoderList);
std::uint32_t SCAN_GetEnabledDecoders(std::intptr_t device, std::uint8_t* decoderList);
// `decoder` is the decoder letter followed by a zero byte.
std::uint32_t SCAN_SetDecoderParams(std::intptr_t device, const std::uint8_t* decoder, std::uint8_t* parameters);
std::uint32_t SCAN_GetDecoderParams(std::intptr_t device, const std::uint8_t* decoder, std::uint8_t* parameters);
std::uint32_t SCAN_SetUPCEANParams(std::intptr_t device, std::uint8_t* parameters);
std::uint32_t SCAN_GetUPCEANParams(std::intptr_t device, std::uint8_t* parameters);

// RCMAPI32.DLL
std::uint32_t RCM_Open(void);
std::uint32_t RCM_Close(void);
// Posts `message` to `window` whenever a trigger of the mask changes state.
std::uint32_t RCM_RegisterTriggerMessage(std::uint32_t triggerMask, std::uint32_t flags, VendorPostFunction post,
                                         std::uintptr_t window, unsigned message, std::intptr_t* trigger);
std::uint32_t RCM_DeregisterTrigger(std::intptr_t trigger);
}
