// The decoder.dll scanner (ScannerType 6): the library decodes on its own
// and signals an event; the driver's decode thread fetches the label and
// posts it to the message window as message 1038 (the label parked, its
// code in wParam), or leaves it to a blocking read that waits for it. The
// trigger keys (0x2A and 0xC1) reach the driver through a low-level
// keyboard hook: a press starts a decode while a scan is requested, a
// release cancels it. The hook sees only those two keys' events and always
// hands every key on.
//
// The decode thread shares atomic flags with the user-interface thread and
// hands the label over under a small lock; Close ends the thread (within
// one 2,000 ms wait) before the library goes.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <span>
#include <vector>

#include "devices/scanners/driver_thread.h"
#include "devices/scanners/scan_sources.h"
#include "devices/scanners/scanner_driver.h"
#include "platform/sync_event.h"
#include "platform/ui/keyboard_hook.h"
#include "shell/application_parts.h"

namespace wc {

class DecoderScanner final : public ScannerDriverBase, public DecoderScanSource, public ApplicationPart {
public:
    DecoderScanner();
    ~DecoderScanner() override;

    static constexpr int kTriggerKeys[] = {0x2A, 0xC1};

    int LoadLibrary();
    int UnloadLibraries();
    int Open(ui::WindowHandle window, ui::MessageId message);
    int Close();
    int SetScanRequest(bool on);
    int ReadBarcode(int timeout, bool softTrigger, Text& data, SymbologyCode& code);
    int SetEnabledSymbologies(std::span<const SymbologyCode> codes);
    int GetEnabledSymbologies(std::vector<SymbologyCode>& codes);

    Text LastData() const override;
    SymbologyCode LastCode() const override;
    bool Loaded() const { return library_.Loaded(); }
    bool HookInstalled() const { return hook_ != ui::HookHandle::None; }
    bool ThreadRunning() const { return thread_.Started(); }

private:
    using ShortRecord = std::array<std::uint32_t, 3>;
    using LongRecord = std::array<std::uint32_t, 5>;

    static ui::LResult HookProcedure(int code, ui::WParam message, ui::LParam record);
    static void SignalEvent(void* event);
    void OnTriggerKey(ui::WParam message, int key);
    void DecodeLoop();
    void FetchResult(std::vector<std::uint8_t>& buffer);
    void StartDecode();
    void CancelDecode();
    // Stops the decode thread; false when it was let go inside the library.
    bool StopThread();
    // Unloads the library, or keeps it loaded for a thread let go in it.
    void ReleaseLibrary();
    void RemoveHook();
    // Reads a symbology's record: the short one, or the long one when the
    // library answers 15 for it. The result, and which record was read.
    int ReadConfig(int id, ShortRecord& shortRecord, LongRecord& longRecord, bool& usedLong);

    VendorScannerLibrary library_;
    ui::HookHandle hook_ = ui::HookHandle::None;
    DriverThread thread_;
    SyncEvent event_{true, false};
    SyncEvent resultEvent_{true, false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> resultReady_{false};
    std::atomic<bool> blockingRead_{false};
    std::atomic<bool> hookBypass_{false};
    std::atomic<bool> decodeCancelled_{false};
    std::atomic<bool> scanRequested_{false};
    ui::WindowHandle window_ = ui::WindowHandle::None;
    ui::MessageId message_ = 0;
    mutable std::mutex scanLock_;   // the kept label, written by the decode thread
    Text data_;
    SymbologyCode symbology_ = 0;
};

}  // namespace wc
