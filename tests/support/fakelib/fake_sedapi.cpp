// The fake of sedapi.dll (decodeapi_contract.h): the classes DLScanner and
// DLScannerSetup, exported under their decorated names. init succeeds unless
// the test sets a result for it; the reader kind is the result "reader";
// parameters 0x4000007 and 0x4000009 start as the results "saved7" and
// "saved9", every other one at 0, and keep what was last set. The label
// message is posted when the test fires "label"; a label event is signalled
// at once when "signal" is 1. The label's code is its identifier.
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "devices/scanners/decodeapi_contract.h"
#include "fake_vendor.h"

#define FAKE_CLASS __attribute__((visibility("default")))

struct DLScanner::State {
    bool registered = false;
};
struct DLScannerSetup::State {
    std::map<unsigned long, unsigned long> parameters;
};

namespace {

std::string Hex(unsigned long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%lX", value);
    return text;
}

}  // namespace

FAKE_CLASS DLScanner::DLScanner() : state_(new State) { fake::Log("DLScanner"); }
FAKE_CLASS DLScanner::~DLScanner() {
    fake::Log("~DLScanner");
    delete state_;
}
FAKE_CLASS bool DLScanner::init() { return fake::Call("init") == 0; }
FAKE_CLASS void DLScanner::deinit() { fake::Log("deinit"); }
FAKE_CLASS void DLScanner::scanEnable() { fake::Log("scanEnable"); }
FAKE_CLASS void DLScanner::scanDisable() { fake::Log("scanDisable"); }
FAKE_CLASS void DLScanner::registerLabelMessage(VendorPostFunction post, std::uintptr_t window, unsigned int message) {
    fake::Call("registerLabelMessage", message);
    fake::KeepCallback("label", [post, window, message](std::intptr_t, std::intptr_t) {
        post(window, message, 0, 0, nullptr, kVendorNoText);
    });
}
FAKE_CLASS void DLScanner::deregisterLabelMessage() {
    fake::Log("deregisterLabelMessage");
    fake::ForgetDelivery();
}
FAKE_CLASS unsigned int DLScanner::getLabelTextLength() {
    return static_cast<unsigned int>(fake::CurrentLabel().data.size());
}
FAKE_CLASS unsigned int DLScanner::getLabelText(unsigned short* buffer, unsigned int capacity) {
    std::u16string data = fake::CurrentLabel().data;
    unsigned int count = std::min<unsigned int>(capacity, static_cast<unsigned int>(data.size()));
    for (unsigned int i = 0; i < count; ++i) buffer[i] = data[i];
    return count;
}
FAKE_CLASS int DLScanner::getIdentifier() { return fake::CurrentLabel().code; }
FAKE_CLASS void DLScanner::registerLabelEvent(VendorEvent* event) {
    fake::Log("registerLabelEvent");
    if (fake::Result("signal") == 1) event->signal(event);
}
FAKE_CLASS void DLScanner::deregisterLabelEvent() { fake::Log("deregisterLabelEvent"); }
FAKE_CLASS void DLScanner::pressSoftTrigger() { fake::Log("pressSoftTrigger"); }
FAKE_CLASS void DLScanner::releaseSoftTrigger() { fake::Log("releaseSoftTrigger"); }

FAKE_CLASS DLScannerSetup::DLScannerSetup() : state_(new State) {
    fake::Log("DLScannerSetup");
    state_->parameters[0x4000007] = static_cast<unsigned long>(fake::Result("saved7"));
    state_->parameters[0x4000009] = static_cast<unsigned long>(fake::Result("saved9"));
}
FAKE_CLASS DLScannerSetup::~DLScannerSetup() {
    fake::Log("~DLScannerSetup");
    delete state_;
}
FAKE_CLASS int DLScannerSetup::getReaderIdentifier() { return fake::Result("reader"); }
FAKE_CLASS unsigned long DLScannerSetup::getParameter(unsigned long parameter) {
    unsigned long value = state_->parameters[parameter];
    fake::Log("getParameter " + Hex(parameter));
    return value;
}
FAKE_CLASS void DLScannerSetup::setParameter(unsigned long parameter, unsigned long value) {
    fake::Log("setParameter " + Hex(parameter) + " " + std::to_string(value));
    state_->parameters[parameter] = value;
}
