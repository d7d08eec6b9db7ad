// The contract of PM_DecodeApi.dll (libPM_DecodeApi.so), the scan engine
// library of the PmDecode family: one exact C prototype per entry point, in
// the order the driver binds them. Every call answers nonzero for success.
// The engine is driven through numbered settings; the window set as result
// target (setting 0x30004) receives the decode message through the poster
// the library was given at initialisation (vendor_post.h).
#pragma once

#include <cstdint>

#include "devices/scanners/vendor_post.h"

extern "C" {

int DecodeApiInit(VendorPostFunction post);
int DecodeApiDeinit(void);
int DecodeApiSet(std::uint32_t setting, std::uint32_t reserved1, std::uint32_t reserved2, std::uintptr_t value);
// A setting's value into `value`; the decode result record (setting
// 0x30007) into `data`, at most `size` bytes.
int DecodeApiGet(std::uint32_t setting, std::uint8_t* data, std::uint32_t size, std::uint32_t reserved,
                 std::uint32_t* value);
int aDecodeSetSymProp(std::uint32_t symbology, std::uint32_t property, std::uint32_t reserved, std::uint32_t value);
int aDecodeGetSymProp(std::uint32_t symbology, std::uint32_t property, std::uint32_t reserved1,
                      std::uint32_t reserved2, std::uint32_t* value);
}
