// The messages of the device drivers: the form asks the driver registry
// whose message it is, the driver fetches what the message announced, and
// the form writes it through the driver's references and runs the scan
// event. A fetch that fails writes nothing and runs no event, so a project
// never sees a failed read as a scan. A message that no registered driver
// takes is not the form's. Which vendor sits behind a number is the
// drivers' business (devices/).
#include <cstring>

#include "forms/device_driver_registry.h"
#include "forms/form_dialog.h"
#include "foundation/code_pages.h"
#include "interpreter/expression.h"
#include "shell/application_state.h"

namespace wc {

namespace {

bool IsPreTranslated(MessagePath path) {
    return path == MessagePath::OwnWindow || path == MessagePath::OwnWindowPassedOn;
}

}  // namespace

DriverMessage CMyFormDlg::MakeDriverMessage(ui::MessageId number, ui::WParam wParam, ui::LParam lParam) const {
    return DriverMessage{number, wParam, lParam, m_app.MessageWindow, m_app.CurrentForm == this};
}

ui::LResult CMyFormDlg::OnDriverMessage(ui::MessageId number, ui::WParam wParam, ui::LParam lParam) {
    const DeviceDriverRegistry& drivers = DeviceDrivers();
    if (SpeechEngine* engine = drivers.SpeechEngineFor(number)) {
        OnSpeechResult(*engine);
        return 1;
    }
    DriverMessage message = MakeDriverMessage(number, wParam, lParam);
    ui::LResult result = 0;
    drivers.Visit(number, [&](const DeviceDriverRegistry::Entry& entry) {
        if (IsPreTranslated(entry.path) || !DeliverDriverInput(entry, message)) return false;
        result = entry.path == MessagePath::Unhandled ? 0 : 1;
        return true;
    });
    return result;
}

CMyFormDlg::DriverPreTranslation CMyFormDlg::PreTranslateDriverMessage(const ui::Message& message) {
    DriverMessage driverMessage = MakeDriverMessage(message.message, message.wParam, message.lParam);
    DriverPreTranslation result = DriverPreTranslation::None;
    DeviceDrivers().Visit(message.message, [&](const DeviceDriverRegistry::Entry& entry) {
        if (!IsPreTranslated(entry.path) || !DeliverDriverInput(entry, driverMessage)) return false;
        result = entry.path == MessagePath::OwnWindow ? DriverPreTranslation::Consumed
                                                      : DriverPreTranslation::PassedOn;
        return true;
    });
    return result;
}

bool CMyFormDlg::IsUnhandledDriverMessage(ui::MessageId number) const {
    return DeviceDrivers().Visit(
        number, [](const DeviceDriverRegistry::Entry& entry) { return entry.path == MessagePath::Unhandled; });
}

bool CMyFormDlg::DeliverDriverInput(const DeviceDriverRegistry::Entry& entry, const DriverMessage& message) {
    MessageTake take = entry.Driver()->Take(message);
    if (take == MessageTake::NotMine) return false;
    if (take == MessageTake::Swallow) return true;
    if (entry.scan) {
        if (std::optional<Scan> scan = entry.scan->FetchScan(message)) {
            StoreScan(entry.scan->references, *scan, entry.scan->WritesTypeFirst());
            OnScanned();
        }
    } else if (std::optional<Tag> tag = entry.rfid->FetchTag(message)) {
        StoreTag(entry.rfid->references, *tag);
        if (entry.rfid->HasReaderEvent() && HasFormEvent(FormEvent::OnBaracodaScanned)) {
            FireFormEvent(FormEvent::OnBaracodaScanned);
        } else {
            OnScanned();
        }
    }
    return true;
}

void CMyFormDlg::StoreScan(const ScanReferences& refs, const Scan& scan, bool typeFirst) {
    auto writeType = [&] { AssignReference(*this, refs.type.view(), scan.type, true, 0, nullptr); };
    if (typeFirst) writeType();
    AssignReference(*this, refs.data.view(), scan.data, true, 1, nullptr);
    if (!typeFirst) writeType();
}

void CMyFormDlg::StoreTag(const TagReferences& refs, const Tag& tag) {
    AssignReference(*this, refs.type.view(), tag.type, true, 0, nullptr);
    AssignReference(*this, refs.data.view(), tag.data, true, 1, nullptr);
    AssignReference(*this, refs.uid.view(), tag.uid, true, 1, nullptr);
}

// The recognised word in the engine's buffer, with the recognition
// confidence, raising the voice events. The engine's answer is not needed.
void CMyFormDlg::OnSpeechResult(SpeechEngine& engine) {
    std::string buffer = engine.ResultBuffer();
    int length = static_cast<int>(std::strlen(buffer.c_str()));
    engine.HandleRecognitionResult(FromUtf8(buffer.data(), length), m_app.RecognitionConfidence, true, false);
}

// Hot keys go to the scanner driver registered for them (the scan keys of a
// scanner start and stop its scans); without one every hot key is ignored.
ui::LResult CMyFormDlg::OnHotKey(ui::WParam wParam, ui::LParam lParam) {
    DeviceDrivers().Visit(ui::WM_HOTKEY, [&](const DeviceDriverRegistry::Entry& entry) {
        if (!entry.scan) return false;
        entry.scan->OnHotKey(wParam, lParam);
        return true;
    });
    return 0;
}

}  // namespace wc
