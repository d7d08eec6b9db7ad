// The Intermec scanner (ScannerType 2): the maker's wrapper library
// "IntermecDLL.dll". The driver binds its fifteen exports, lists and
// connects devices, runs asynchronous scans whose labels the wrapper's
// thread queues in the driver's queue and announces with message 1036
// (wParam: the label's key), runs blocking reads, maps symbology lists to
// and from the wrapper's ids and passes configuration commands through.
//
// Results are the wrapper's: 0 success, anything else (positive numbers
// included) a failure; the driver's own are 1 "Not initialized!" and 1000
// to 1015 from the binding.
//
// The queue is the driver's, behind its own lock: the wrapper reaches it
// only through the queue function of the contract, so every node and text
// is made and freed by the client. A message takes the label queued under
// its key and drops the older labels before it (their messages went
// elsewhere); a key that is not queued takes nothing and drops nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <vector>

#include "devices/scanners/intermec_contract.h"
#include "devices/scanners/scan_sources.h"
#include "devices/scanners/scanner_driver.h"
#include "forms/device_driver_registry.h"
#include "shell/application_parts.h"

struct IntermecScanQueue {
    struct Node {
        std::uint32_t key = 0;
        wc::Text text;
        std::int32_t symbology = 0;
    };
    std::mutex mutex;
    std::deque<Node> nodes;

    void Add(Node node);
    void RemoveAll();
    // The label queued under `key`, dropping the labels queued before it;
    // false (and nothing dropped) when no label has that key.
    bool RemoveByOwner(std::uint32_t key, wc::Text& text, std::int32_t& symbology);
    std::size_t Size();
};

namespace wc {

class ApplicationState;

class IntermecScanner final : public ScannerDriverBase, public IntermecScanSource, public ApplicationPart {
public:
    ~IntermecScanner() override;

    int LoadLibrary();
    int Uninitialize();
    // Ends a running scan, uninitialises an initialised API and unloads.
    void ReleaseLibrary();
    int EnumDevices(Text& first, Text& second, int& count, const Text& separator);
    int Connect(int first, int second);
    int Disconnect();
    int StartScan(ui::WindowHandle window, ui::MessageId message);
    int CancelScan();
    int ReadBarcode(Text& data, SymbologyCode& code, int timeout, bool softTrigger);
    int SetEnabledSymbologies(std::span<const SymbologyCode> codes);
    int GetEnabledSymbologies(std::vector<SymbologyCode>& codes);
    int SendConfigurationCommand(const Text& command);
    int GetConfigurationCommand(const Text& command, Text& reply);

    // Message 1036: the label queued under the key.
    bool GetScanData(ui::WParam key, Text& data, std::int32_t& code) override;

    bool Loaded() const { return library_.Loaded(); }
    IntermecScanQueue& Queue() { return queue_; }

private:
    static int QueueLabel(IntermecScanQueue* queue, std::uint32_t key, const char16_t* label, int length,
                          std::int32_t symbology);
    int WrapperFailure(int result);
    int NotLoaded();
    void Detach();

    VendorScannerLibrary library_;
    std::uint32_t api_ = 0;
    bool enabled_ = false;
    bool initialised_ = false;   // IInitialize succeeded
    IntermecScanQueue queue_;
};

IntermecScanner& IntermecScannerOf(ApplicationState& app);
// The start-scan references the family's scans are written through (its
// adapter's in the client's driver set).
ScanReferences& IntermecScanTargets();

}  // namespace wc
