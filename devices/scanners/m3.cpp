// The M3 engine's adapter. The library's message 0x815E makes the driver
// fetch the label; the scan comes back as message 1050 (a parked text and
// the code) in a later turn of the message loop, unless a blocking read of
// the driver is waiting for it. The scan keys (hot keys 273 to 275) start
// and stop its scans.
#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"
#include "forms/posted_texts.h"
#include "foundation/message_redirector.h"
#include "platform/ui/messages.h"

namespace wc {

namespace {

constexpr int kFirstScanKey = 273;
constexpr int kLastScanKey = 275;
constexpr ui::LParam kKeyDown = 0;
constexpr ui::LParam kKeyUp = 4096;
constexpr int kToggleMode = 1;

// The references are those of the re-posted scans.
class M3Scanner final : public VendorScanner<M3ScanSource> {
public:
    void Register(DeviceDriverRegistry& registry) override {
        registry.Register(kScannerEngineMessage, *this);
        registry.Register(kMsgGenericScan, *this);
        registry.Register(ui::WM_HOTKEY, *this);
    }

    MessageTake Take(const DriverMessage& message) override {
        if (message.number == kMsgGenericScan) return MessageTake::Fetch;
        return source_ && source_->EngineKind() != 0 ? MessageTake::Fetch : MessageTake::NotMine;
    }

    std::optional<Scan> FetchScan(const DriverMessage& message) override {
        if (message.number == kMsgGenericScan) {
            // A parameter that names no parked text carries no scan.
            std::optional<Text> data = TakeParkedText(static_cast<std::uintptr_t>(message.wParam));
            if (!data) return std::nullopt;
            return Scan{*data, SignedCodeText(static_cast<std::int32_t>(message.lParam))};
        }
        source_->OnScanMessage();
        if (!source_->BlockingReadInProgress()) {
            PostMessageWithTextInWParam(message.messageWindow, kMsgGenericScan, source_->LastData(),
                                        static_cast<ui::LParam>(source_->LastCode()));
        }
        return std::nullopt;
    }

    // A press starts a scan, a release stops it unless the driver keeps
    // scanning; in toggle mode presses start and stop in turn. A repeated
    // press while the key is held is ignored.
    void OnHotKey(ui::WParam hotKeyId, ui::LParam flags) override {
        int id = static_cast<int>(hotKeyId);
        if (!source_ || id < kFirstScanKey || id > kLastScanKey) return;
        flags &= 0xFFFF;
        bool toggle = source_->TriggerMode() == kToggleMode;
        if (flags == kKeyDown) {
            if (keyHeld_) return;
            keyHeld_ = true;
            if (toggle && toggledOn_) {
                toggledOn_ = false;
                source_->OnKeyUp();
            } else {
                if (toggle) toggledOn_ = true;
                source_->OnKeyDown(id);
            }
        } else if (flags == kKeyUp && keyHeld_) {
            keyHeld_ = false;
            if (!source_->KeepScanning()) {
                source_->OnKeyUp();
                if (toggle) toggledOn_ = false;
            }
        }
    }

private:
    // A scan key is held down; in toggle mode, a scan was started by a press.
    bool keyHeld_ = false;
    bool toggledOn_ = false;
};

}  // namespace

std::unique_ptr<DriverAdapter> MakeM3Scanner() { return std::make_unique<M3Scanner>(); }

}  // namespace wc
