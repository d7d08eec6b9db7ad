// The fake of the NDSI library (ndsi_contract.h): a client keeps its read
// callback and context, an emitted label reaches the callback as bytes on
// the fake's thread. Opening a client fails when a result is set for it;
// with "EmitOnTrigger" set to 1 the start of a read emits the current
// label.
#include <string>

#include "devices/scanners/ndsi_contract.h"
#include "fake_vendor.h"

namespace {
constexpr std::uint32_t kClient = 7;
}

FAKE_EXPORT std::uint32_t NDSI_InitClient(int reserved, NdsiReadCallback callback, void* context) {
    if (fake::Call("NDSI_InitClient", reserved, static_cast<const void*>(context)) != 0) return 0;
    fake::KeepLabelCallback([callback, context](const fake::Label& label) {
        std::string bytes;
        for (char16_t unit : label.data) bytes += static_cast<char>(unit & 0xFF);
        callback(0, label.code, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                 context);
    });
    return kClient;
}

FAKE_EXPORT void NDSI_CloseClient(std::uint32_t client) {
    fake::Call("NDSI_CloseClient", client);
    fake::ForgetDelivery();
}

FAKE_ENTRY(int, NDSI_EnableRead, (std::uint32_t client), client)
FAKE_ENTRY(int, NDSI_DisableRead, (std::uint32_t client), client)

FAKE_EXPORT void NDSI_StartRead(std::uint32_t client) {
    fake::Call("NDSI_StartRead", client);
    if (fake::Result("EmitOnTrigger") == 1) fake::EmitCurrentLabel();
}

FAKE_EXPORT void NDSI_StopRead(std::uint32_t client) { fake::Call("NDSI_StopRead", client); }
