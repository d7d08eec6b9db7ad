// The ScanAPI scanner (ScannerType 13): the event-driven library
// "ScanAPI.dll", which calls one device callback with each label, time-out
// and failure from a thread of its own. The driver switches scanning on and
// off and pulls the trigger through numbered commands, hands the trigger
// key's registered message ("Dev_ScannerMsg") on to the library, and turns
// a list of symbology codes into one command per ScanAPI setting.
//
// A label reaches the form as message 1045 (the code in wParam, the text
// parked in lParam), posted from the library's thread; during a blocking
// read it goes to the waiting read instead and never to the form. The
// callback finds the driver through one process-wide pointer, which the
// driver takes back (under the callback's lock) before it goes.
//
// The driver is the devices layer's part of the application state; the
// start-scan references it keeps are those of the family's adapter.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "devices/scanners/callback_read.h"
#include "devices/scanners/scan_sources.h"
#include "devices/scanners/scanapi_contract.h"
#include "devices/scanners/scanner_driver.h"
#include "forms/device_driver_registry.h"
#include "shell/application_parts.h"

namespace wc {

class ApplicationState;

class ScanApiScanner final : public ScannerDriverBase, public ScanApiTriggerSource, public ApplicationPart {
public:
    ScanApiScanner() = default;
    ~ScanApiScanner() override;

    int LoadLibrary();
    int UnloadLibrary();
    // Open: the library delivers to `window` with `message` (the connect
    // action gives the message window and 1045).
    int Initialize(ui::WindowHandle window, ui::MessageId message);
    int Uninitialize();
    // Switches scanning on and keeps the references on success.
    int StartScan(const ScanReferences& references);
    int StopScan();
    // The blocking read; `window` is the form whose queue holds the trigger
    // messages.
    int ReadBarcode(int timeout, bool softTrigger, Text& data, SymbologyCode& code, ui::WindowHandle window);
    int SetEnabledSymbologies(std::span<const SymbologyCode> codes);
    int GetEnabledSymbologies(std::vector<SymbologyCode>& codes);

    // The trigger key's registered message (0 until the first Initialize).
    ui::MessageId RegisteredMessage() const override { return triggerMessage_; }
    void OnRegisteredMessage(ui::WParam wParam, ui::LParam lParam) override;

    bool Loaded() const { return library_.Loaded(); }
    bool Scanning() const { return scanning_; }

    // The callback the library is given (any thread).
    static int DeviceCallback(int eventType, std::uint32_t value, const void* data);

private:
    int SendCommand(int command, int value);
    // The library's last error text with its code, as the driver's text.
    int LibraryFailure(int code);
    Text LibraryErrorText();
    void OnLabel(const Text& data, SymbologyCode code);
    void OnScanEnd(int eventType);
    void Trigger(ui::WParam wParam);
    void Detach();

    VendorScannerLibrary library_;
    ui::MessageId triggerMessage_ = 0;
    bool scanning_ = false;
    std::vector<SymbologyCode> enabled_;
    std::atomic<std::uintptr_t> window_{0};
    std::atomic<unsigned> message_{0};
    CallbackRead read_;
};

// The ScanAPI symbology id as a SymbologyCode (unknown ids: minus the id).
SymbologyCode MapScanApiSymbology(int id);
// The commands a list of codes sends, in order: (command, value).
std::vector<std::pair<int, int>> ScanApiSymbologyCommands(std::span<const SymbologyCode> codes);

ScanApiScanner& ScanApiScannerOf(ApplicationState& app);

}  // namespace wc
