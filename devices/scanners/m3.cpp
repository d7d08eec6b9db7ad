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

}  // namespace

void M3Scanner::Register(DeviceDriverRegistry& registry) {
    registry.Register(kScannerEngineMessage, *this);
    registry.Register(kMsgGenericScan, *this);
    registry.Register(ui::WM_HOTKEY, *this);
}

MessageTake M3Scanner::Take(const DriverMessage& message) {
    if (message.number == kMsgGenericScan) return MessageTake::Fetch;
    return source_ && source_->EngineKind() != 0 ? MessageTake::Fetch : MessageTake::NotMine;
}

std::optional<Scan> M3Scanner::FetchScan(const DriverMessage& message) {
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
// scanning; in toggle mode presses start and stop in turn. A repeated press
// while the key is held is ignored.
void M3Scanner::OnHotKey(ui::WParam hotKeyId, ui::LParam flags) {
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

}  // namespace wc
