// The fake of DecodeAPI.DLL (decodeapi_contract.h). Its calls succeed
// (nonzero) unless the test sets a result for them. The decoder is the
// device the result "decoder" names (1 to 9, 0: none). A message request's
// label is posted when the test fires "label" (first argument: the size
// announced in bytes, 0 for the label's own); an event request signals its
// first event at once when "signal" is 1, its second when 2. Parameters keep
// what was last written; the id the result "absent" names is missing.
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "devices/scanners/decodeapi_contract.h"
#include "fake_vendor.h"

namespace {

std::mutex stateMutex;
std::map<std::uint32_t, std::uint32_t> parameters;

int Succeeds(const char* name) { return fake::Result(name) == 0 ? 1 : 0; }

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

}  // namespace

FAKE_EXPORT int DecodeEnumDevices(std::uint32_t* devices) {
    fake::Log("DecodeEnumDevices");
    int decoder = fake::Result("decoder");
    for (int i = 0; i < 9; ++i) devices[i] = i + 1 == decoder ? 0x7 : 0x1;
    return Succeeds("DecodeEnumDevices");
}

FAKE_EXPORT int DecodeCancelRequest(std::intptr_t, std::int32_t request) {
    fake::Call("DecodeCancelRequest", request);
    return 1;
}

FAKE_EXPORT std::int32_t DecodePostRequestMsgEx(std::intptr_t, std::uint32_t flags, VendorPostFunction post,
                                                std::uintptr_t window, unsigned message, std::uint32_t context) {
    fake::Call("DecodePostRequestMsgEx", flags, message, context);
    if (fake::Result("DecodePostRequestMsgEx") != 0) return -1;
    fake::KeepCallback("label", [post, window, message](std::intptr_t size, std::intptr_t) {
        fake::Label label = fake::CurrentLabel();
        std::uintptr_t bytes = size != 0 ? static_cast<std::uintptr_t>(size) : (label.data.size() + 1) * 2;
        post(window, message, bytes, 21, nullptr, kVendorNoText);
    });
    return 21;
}

FAKE_EXPORT std::int32_t DecodePostRequestEventEx(std::intptr_t, std::uint32_t flags, VendorEvent* decoded,
                                                  VendorEvent* failed) {
    fake::Call("DecodePostRequestEventEx", flags);
    int signal = fake::Result("signal");
    if (signal == 1) decoded->signal(decoded);
    if (signal == 2) failed->signal(failed);
    return 31;
}

FAKE_ENTRY(int, DecodeSoftTrigger, (std::intptr_t, std::uint32_t flags, std::uint32_t timeout), flags, timeout)

FAKE_EXPORT int DecodeReadString(std::intptr_t, std::int32_t request, std::uint32_t* length, char16_t* buffer,
                                 std::uint32_t capacity, std::uint32_t* symbology) {
    fake::Call("DecodeReadString", request, capacity);
    fake::Label label = fake::CurrentLabel();
    *length = static_cast<std::uint32_t>(label.data.size());
    *symbology = static_cast<std::uint32_t>(label.code);
    if (buffer) fake::CopyLabel(label, buffer, static_cast<int>(capacity) + 1);
    return Succeeds("DecodeReadString");
}

FAKE_EXPORT int DecodeSetParams(std::uint32_t* table, std::uint32_t count) {
    std::string line = "DecodeSetParams " + std::to_string(count) + " on:";
    std::lock_guard<std::mutex> lock(stateMutex);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (table[2 * i + 1] == 1) line += " " + Hex(table[2 * i]);
        parameters[table[2 * i]] = table[2 * i + 1];
    }
    fake::Log(line);
    return Succeeds("DecodeSetParams");
}

FAKE_EXPORT int DecodeGetParams(std::uint32_t* table, std::uint32_t count) {
    fake::Call("DecodeGetParams", count);
    const auto absent = static_cast<std::uint32_t>(fake::Result("absent"));
    std::lock_guard<std::mutex> lock(stateMutex);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t id = table[2 * i];
        table[2 * i + 1] = id == absent ? 0xFFFFFFFF : parameters[id];
    }
    return Succeeds("DecodeGetParams");
}
