// The Nordic ID scanner (ScannerType 17): the terminal's scanner and
// keyboard are named settings of the Nordic ID library, reached through two
// bindings (nordic_id_api.h), one for "Scanner" and one for "Keyboard".
// The scan keys are mapped to virtual key 42 in a keyboard profile the
// driver saves first and restores when it closes; a low-level keyboard
// hook that sees only that key starts one scan on a worker thread when it
// is pressed (while a scan is requested) and cancels it when it is
// released. A finished scan is posted to the message window as message
// 1051 (the label parked, its code in wParam), or left to a blocking read.
//
// The worker shares atomic flags with the user-interface thread and hands
// the label over under a small lock; every wait for it is bounded.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "devices/nordic_id_api.h"
#include "devices/scanners/driver_thread.h"
#include "devices/scanners/scan_sources.h"
#include "devices/scanners/scanner_driver.h"
#include "platform/sync_event.h"
#include "platform/ui/keyboard_hook.h"
#include "shell/application_parts.h"

namespace wc {

class NordicIdScanner final : public ScannerDriverBase, public NordicIdScanSource, public ApplicationPart {
public:
    NordicIdScanner();
    ~NordicIdScanner() override;

    static constexpr int kScanKey = 42;
    // The keyboard profile the driver saves before it remaps the scan key.
    static constexpr char16_t kSavedKeyProfile[] = u"MHL_SCAN_KEY_SAVE";

    int Open();
    int SetupTriggerKey(ui::WindowHandle window, ui::MessageId message);
    int SetScanRequest(bool on);
    int Close();
    int UnloadLibraries();
    int ReadBarcode(int timeout, bool direct, Text& data, SymbologyCode& code);
    int SetEnabledSymbologies(std::span<const SymbologyCode> codes);
    int GetEnabledSymbologies(std::vector<SymbologyCode>& codes);

    Text LastData() const override;
    SymbologyCode LastCode() const override;
    bool Opened() const { return scannerApi_ && keyboardApi_; }
    bool HookInstalled() const { return hook_ != ui::HookHandle::None; }
    bool WorkerRunning() const { return worker_.Running(); }

    // The flags that say what the code's writes decided (a base code read
    // before its supplement forms).
    struct BaseFlags {
        bool on[5] = {};
    };
    bool SetSymbology(SymbologyCode code, bool se955, BaseFlags& flags);

private:
    static ui::LResult KeyboardHookProc(int code, ui::WParam message, ui::LParam record);
    void OnScanKey(ui::WParam message);
    void ScanOnce();
    bool ReadScanResult();
    // Cancels a running scan and waits for it, bounded; false when the
    // worker was let go inside the library.
    bool CancelRunningScan();
    void RemoveHook();
    void RestoreKeyboardQuietly();
    int SetScanner(const char16_t* name, int type, const Text& value);
    bool ModuleIsSe955();

    std::unique_ptr<NordicIdApi> scannerApi_;
    std::unique_ptr<NordicIdApi> keyboardApi_;
    ui::HookHandle hook_ = ui::HookHandle::None;
    DriverThread worker_;
    SyncEvent scanDoneEvent_{true, false};
    bool keyProfileSaved_ = false;
    ui::WindowHandle notifyWindow_ = ui::WindowHandle::None;
    ui::MessageId notifyMessage_ = 0;
    std::atomic<bool> hookSuspended_{false};
    std::atomic<bool> scanRequested_{false};
    std::atomic<bool> cancelRequested_{false};
    std::atomic<bool> suppressNotify_{false};
    std::atomic<bool> scanDone_{false};
    mutable std::mutex scanLock_;
    Text scanData_;
    SymbologyCode scanSymbology_ = 0;
};

}  // namespace wc
