// The contract of bbappapi.dll (libbbappapi.so), the scanner library of the
// BbApp family: one exact C prototype per entry point, in the order the
// driver binds them (the last one is optional). Calls answer 0 for success
// unless said otherwise. The library announces each decoded label by
// posting message 1726 through the poster (vendor_post.h) to the client
// window it was given.
#pragma once

#include <cstdint>

#include "devices/scanners/vendor_post.h"

extern "C" {

// The device handle; 0 when the scanner cannot be opened.
std::uint32_t BBBarcodeOpen(std::uint32_t mode);
std::uint32_t BBBarcodeClose(std::uint32_t device);
std::uint32_t BBBarcodeSetClientHandle(std::uint32_t device, VendorPostFunction post, std::uintptr_t window);
std::uint32_t BBBarcodeScanEnable(std::uint32_t device, std::uint32_t enable);
// The virtual wedge's state (0: off).
std::uint32_t BBBarcodeGetVirtualWedge(std::uint32_t device);
std::uint32_t BBBarcodeSetVirtualWedge(std::uint32_t device, std::uint32_t state);
// The last label into `buffer` (at most `size` characters), its vendor
// symbology id and its length in characters.
std::uint32_t BBBarcodeGetDecodeDataNType(std::uint32_t device, char16_t* buffer, std::uint8_t* symbology,
                                          std::int32_t size, std::uint32_t* length);
std::uint32_t BBBarcodeReleaseClientHandle(std::uint32_t device);
std::uint32_t BBBarcodeSetTrigger(std::uint32_t device, std::uint32_t on);
std::uint32_t BBBarcodeGetParameterEx(std::uint32_t device, std::uint32_t group, std::uint32_t parameter,
                                      std::uint8_t* value);
std::uint32_t BBBarcodeSetParameterEx(std::uint32_t device, std::uint32_t group, std::uint32_t parameter,
                                      std::uint32_t value, std::uint32_t apply);
std::uint32_t BBBarcodeUpdateSetting(std::uint32_t device);
}
