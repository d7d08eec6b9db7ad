// The fake of PM_DecodeApi.dll (pmdecode_contract.h). Its calls succeed
// (nonzero) unless the test sets a result: "set.<hex id>", "get.<hex id>",
// "record", "setsym.<id>", "getsym.<id>" or the entry point's name. A
// setting not yet written reads as the result "value.<hex id>"; the
// symbology properties keep what was last set since the last initialisation
// ("enabled.<id>" before). The
// decode message is posted to the result target when the test fires
// "label" (second argument: its lParam); the record holds the current label
// with its code as the vendor id.
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "devices/scanners/pmdecode_contract.h"
#include "fake_vendor.h"

namespace {

constexpr unsigned kDecodeMessage = 0x7B77;

std::mutex stateMutex;
std::map<std::uint32_t, std::uintptr_t> settings;
std::map<std::uint32_t, std::uint32_t> enabled;

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

int Succeeds(const std::string& knob) { return fake::Result(knob.c_str()) == 0 ? 1 : 0; }

}  // namespace

FAKE_EXPORT int DecodeApiInit(VendorPostFunction post) {
    fake::Log("DecodeApiInit");
    if (!Succeeds("DecodeApiInit")) return 0;
    fake::KeepCallback("label", [post](std::intptr_t, std::intptr_t lParam) {
        std::uintptr_t window = 0;
        {
            std::lock_guard<std::mutex> lock(stateMutex);
            window = settings[0x30004];
        }
        post(window, kDecodeMessage, 0, lParam, nullptr, kVendorNoText);
    });
    std::lock_guard<std::mutex> lock(stateMutex);
    settings.clear();
    enabled.clear();
    return 1;
}

FAKE_EXPORT int DecodeApiDeinit(void) {
    fake::Log("DecodeApiDeinit");
    return Succeeds("DecodeApiDeinit");
}

FAKE_EXPORT int DecodeApiSet(std::uint32_t setting, std::uint32_t, std::uint32_t, std::uintptr_t value) {
    fake::Log("DecodeApiSet " + Hex(setting) + (setting == 0x30004 ? " window" : " " + std::to_string(value)));
    if (!Succeeds("set." + Hex(setting))) return 0;
    std::lock_guard<std::mutex> lock(stateMutex);
    settings[setting] = value;
    return 1;
}

FAKE_EXPORT int DecodeApiGet(std::uint32_t setting, std::uint8_t* data, std::uint32_t size, std::uint32_t,
                             std::uint32_t* value) {
    if (data) {
        fake::Log("DecodeApiGet record " + std::to_string(size));
        if (!Succeeds("record")) return 0;
        fake::Label label = fake::CurrentLabel();
        std::uint32_t id = static_cast<std::uint32_t>(label.code);
        std::memcpy(data + 1044, &id, 4);
        for (std::size_t i = 0; i < label.data.size() && 1056 + 2 * i + 1 < size; ++i) {
            data[1056 + 2 * i] = static_cast<std::uint8_t>(label.data[i] & 0xFF);
            data[1056 + 2 * i + 1] = static_cast<std::uint8_t>(label.data[i] >> 8);
        }
        return 1;
    }
    fake::Log("DecodeApiGet " + Hex(setting));
    if (!Succeeds("get." + Hex(setting))) return 0;
    std::lock_guard<std::mutex> lock(stateMutex);
    auto found = settings.find(setting);
    *value = found != settings.end() ? static_cast<std::uint32_t>(found->second)
                                     : static_cast<std::uint32_t>(fake::Result(("value." + Hex(setting)).c_str()));
    return 1;
}

FAKE_EXPORT int aDecodeSetSymProp(std::uint32_t symbology, std::uint32_t property, std::uint32_t, std::uint32_t value) {
    fake::Call("aDecodeSetSymProp", symbology, property, value);
    if (!Succeeds("setsym." + std::to_string(symbology))) return 0;
    std::lock_guard<std::mutex> lock(stateMutex);
    enabled[symbology] = value;
    return 1;
}

FAKE_EXPORT int aDecodeGetSymProp(std::uint32_t symbology, std::uint32_t property, std::uint32_t, std::uint32_t,
                                  std::uint32_t* value) {
    fake::Call("aDecodeGetSymProp", symbology, property);
    if (!Succeeds("getsym." + std::to_string(symbology))) return 0;
    std::lock_guard<std::mutex> lock(stateMutex);
    auto found = enabled.find(symbology);
    *value = found != enabled.end() ? found->second
                                    : static_cast<std::uint32_t>(fake::Result(("enabled." + std::to_string(symbology)).c_str()));
    return 1;
}
