// The contracts of the DecodeAPI and sedapi scanner stacks: DeviceApi.DLL
// (libDeviceApi.so: the terminal's model and its trigger keys),
// DecodeAPI.DLL (libDecodeAPI.so: plain C functions over a decoding device
// the client opens) and sedapi.dll (libsedapi.so: the C++ classes DLScanner
// and DLScannerSetup, whose members the library exports under their
// decorated names). One exact prototype per entry point, in the order the
// driver binds them.
//
// A library that delivers by message is given the poster (vendor_post.h)
// beside the window; one that signals a blocking read is given events
// (vendor_event.h). The DecodeAPI calls answer nonzero for success, and a
// request id of -1 for a request refused.
#pragma once

#include <cstdint>

#include "devices/scanners/vendor_event.h"
#include "devices/scanners/vendor_post.h"

extern "C" {

// DeviceApi.DLL
int DeviceGetModel(void);
int DeviceSetTriggerType(std::uint32_t triggerMask, std::uint32_t type);

// DecodeAPI.DLL. A device is the handle of the decoding device file the
// client opened. `devices` is nine words, one a device.
int DecodeEnumDevices(std::uint32_t* devices);
int DecodeCancelRequest(std::intptr_t device, std::int32_t request);
// When a label is decoded the library posts `message` to `window` with the
// label's size in bytes as wParam and the request id as lParam.
std::int32_t DecodePostRequestMsgEx(std::intptr_t device, std::uint32_t flags, VendorPostFunction post,
                                    std::uintptr_t window, unsigned message, std::uint32_t context);
// Signals `decoded` when a label is decoded, `failed` when the decode failed.
std::int32_t DecodePostRequestEventEx(std::intptr_t device, std::uint32_t flags, VendorEvent* decoded,
                                      VendorEvent* failed);
int DecodeSoftTrigger(std::intptr_t device, std::uint32_t flags, std::uint32_t timeout);
// The label of a request: at most `capacity` characters (and a zero) into
// `buffer` when there is one; its length and symbology id always.
int DecodeReadString(std::intptr_t device, std::int32_t request, std::uint32_t* length, char16_t* buffer,
                     std::uint32_t capacity, std::uint32_t* symbology);
// Tables of (parameter id, value) pairs.
int DecodeSetParams(std::uint32_t* table, std::uint32_t count);
int DecodeGetParams(std::uint32_t* table, std::uint32_t count);
}

// sedapi.dll. The library keeps an object's state behind its one pointer,
// so an object takes sizeof bytes whatever the library's version.
class DLScanner {
public:
    DLScanner();
    virtual ~DLScanner();
    bool init();
    void deinit();
    void scanEnable();
    void scanDisable();
    // Each label is announced by posting `message` to `window`.
    void registerLabelMessage(VendorPostFunction post, std::uintptr_t window, unsigned int message);
    void deregisterLabelMessage();
    unsigned int getLabelTextLength();
    // At most `capacity` characters of the last label; how many were given.
    unsigned int getLabelText(unsigned short* buffer, unsigned int capacity);
    int getIdentifier();
    void registerLabelEvent(VendorEvent* event);
    void deregisterLabelEvent();
    void pressSoftTrigger();
    void releaseSoftTrigger();

private:
    struct State;
    State* state_;
};

class DLScannerSetup {
public:
    DLScannerSetup();
    virtual ~DLScannerSetup();
    int getReaderIdentifier();
    unsigned long getParameter(unsigned long parameter);
    void setParameter(unsigned long parameter, unsigned long value);

private:
    struct State;
    State* state_;
};
