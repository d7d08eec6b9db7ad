// The messages of the scanner drivers, the Bluetooth reader and the speech
// client: the form fetches what a message announces from its driver, stores
// the scan into the references the project started the scanner with and runs
// the scan event. A fetch that fails stores nothing and runs no event, so a
// project never sees a failed read as a scan. A driver that is not open
// leaves its message unhandled.
#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/device_drivers.h"
#include "forms/form_dialog.h"
#include "forms/posted_texts.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "interpreter/expression.h"
#include "platform/shared_library.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Symbology codes are delivered as the unsigned decimal of their 32-bit
// pattern (a vendor code without a mapping, -14, becomes 4294967282).
Text UnsignedCodeText(std::int32_t code) { return UIntToText(static_cast<std::uint32_t>(code)); }


// The CipherLab decode exports; every length is that of the bytes the
// library put into the buffer, negative when it has nothing.
using DecodeTypeFunction = int (*)();
using DecodeBytesFunction = int (*)(unsigned char* buffer, int size);

constexpr int kDecodeBufferSize = 256;
// A tag-data length asked of the library is kept within this bound, so a
// project's setting cannot make the buffer size overflow.
constexpr int kMaxRfidDataLength = 65535;

template <class Function>
Function CipherLabFunction(LibraryHandle library, const char* name) {
    return reinterpret_cast<Function>(FindLibrarySymbol(library, name));
}

// The bytes a decode export put into the buffer, as text through the ANSI
// code page; false when it reported none. A length beyond the buffer is cut
// to what the buffer holds.
bool ReadDecodeBytes(DecodeBytesFunction function, std::vector<unsigned char>& buffer, Text& text) {
    int capacity = static_cast<int>(buffer.size()) - 1;
    int length = function(buffer.data(), capacity);
    if (length < 0) return false;
    length = std::min(length, capacity);
    text = AnsiToText(reinterpret_cast<const char*>(buffer.data()), length, true);
    return true;
}

}  // namespace

ui::LResult CMyFormDlg::DriverMessage(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) {
    OpenDeviceDrivers& drivers = app_.Drivers;
    Text data;
    Text code;
    switch (message) {
        case kMsgSpeechResult:
            if (!drivers.speech) return 0;
            OnSpeechResult();
            return 1;
        case kMsgBluetoothReaderScan: OnBluetoothReaderScan(wParam); return 1;
        case kMsgScnApiScan:
            if (!drivers.scnApi) return 0;
            if (drivers.scnApi->GetScanData(wParam, lParam, data, code) == 0) DeliverScan(app_.ScnApiScan, data, code);
            return 1;
        case kMsgIntermecScan: {
            if (!drivers.intermec) return 0;
            std::int32_t symbology = 0;
            if (drivers.intermec->GetScanData(wParam, data, symbology)) {
                DeliverScan(app_.IntermecScan, data, UnsignedCodeText(symbology));
            }
            return 1;
        }
        case kMsgUnitechScan:
            if (!drivers.unitech) return 0;
            if (wParam != kUnitechScanReady) return 1;
            if (drivers.unitech->GetScanData() == 0) DeliverKeptScan(app_.UnitechScan, *drivers.unitech);
            return 1;
        case kMsgDecoderScan:
            if (!drivers.decoder) return 0;
            DeliverKeptScan(app_.DecoderScan, *drivers.decoder);
            return 1;
        case kMsgDecodeApiScan:
            if (!drivers.decodeApi) return 0;
            if (drivers.decodeApi->GetScanData(wParam, lParam, data, code) == 0) {
                DeliverScan(app_.DecodeApiScan, data, code);
            }
            return 1;
        case kMsgBhtScan:
            if (!drivers.bht) return 0;
            // The driver's blocking read takes this label itself.
            if (drivers.bht->ReadInProgress()) return 1;
            if (drivers.bht->GetScanData() == 0) DeliverKeptScan(app_.BhtScan, *drivers.bht);
            return 1;
        case kMsgNdsiScan: {
            // Sent, not posted: the text is the sender's, lent for the call.
            std::optional<Text> lent = ReadParkedText(static_cast<std::uintptr_t>(wParam));
            if (lent) DeliverScan(app_.NdsiScan, *lent, IntToText(static_cast<std::int32_t>(lParam)));
            return 1;
        }
        case kMsgNordicIdScan:
            if (!drivers.nordicId) return 0;
            DeliverKeptScan(app_.NordicIdScan, *drivers.nordicId);
            return 1;
        case kMsgBbAppScan:
            if (!drivers.bbApp) return 0;
            if (drivers.bbApp->GetScanData(data, code) == 0) DeliverScan(app_.BbAppScan, data, code);
            return 1;
        case kScannerEngineMessage: return OnM3ScanMessage();
        default: break;
    }
    if (IsPmDecodeMessage(message)) {
        // The driver stores the scan and runs the scan event itself; the
        // message still counts as not handled.
        drivers.pmDecode->OnScanMessage(message, wParam, lParam, *this);
    }
    return 0;
}

void CMyFormDlg::DeliverScan(const ApplicationState::ScanReferences& refs, const Text& data, const Text& code) {
    StoreScan(refs, data, code);
    OnScanned();
}

void CMyFormDlg::DeliverKeptScan(const ApplicationState::ScanReferences& refs, const KeptScanSource& driver) {
    DeliverScan(refs, driver.LastData(), UnsignedCodeText(driver.LastCode()));
}

// The recognised word in the speech client's buffer, with the recognition
// confidence, raising the voice events. The client's answer is not needed.
void CMyFormDlg::OnSpeechResult() {
    SpeechResultSource& speech = *app_.Drivers.speech;
    std::string buffer = speech.ResultBuffer();
    int length = static_cast<int>(std::strlen(buffer.c_str()));
    speech.HandleRecognitionResult(FromUtf8(buffer.data(), length), app_.RecognitionConfidence, true, false);
}

// The first count bytes of the Bluetooth reader's last read, one character
// per byte. A count beyond what the reader left takes what is there.
void CMyFormDlg::OnBluetoothReaderScan(ui::WParam count) {
    ApplicationState::BluetoothReaderInput& reader = app_.BluetoothReader;
    Text data;
    Text reference;
    {
        std::lock_guard<std::mutex> lock(reader.lock);
        std::size_t length = std::min<std::size_t>(count, reader.buffer.size());
        data = AnsiToText(reader.buffer.data(), static_cast<int>(length), false);
        reference = reader.dataReference;
    }
    AssignReference(*this, reference.view(), data, true, 1, nullptr);
    if (HasFormEvent(FormEvent::OnBaracodaScanned)) {
        FireFormEvent(FormEvent::OnBaracodaScanned);
    } else {
        OnScanned();
    }
}

// The M3 engine's library message: the driver fetches the label, and the
// scan comes back as message 1050 in a later turn of the message loop,
// unless a blocking read of the driver is waiting for it.
ui::LResult CMyFormDlg::OnM3ScanMessage() {
    M3ScanSource* m3 = app_.Drivers.m3;
    if (!m3 || m3->EngineKind() == 0) return 0;
    m3->OnScanMessage();
    if (!m3->BlockingReadInProgress()) {
        PostMessageWithTextInWParam(app_.MessageWindow, kMsgGenericScan, m3->LastData(),
                                    static_cast<ui::LParam>(m3->LastCode()));
    }
    return 1;
}

bool CMyFormDlg::IsPmDecodeMessage(ui::MessageId message) const {
    const PmDecodeScanSource* pmDecode = app_.Drivers.pmDecode;
    return pmDecode && pmDecode->MessageNumber() != 0 && message == pmDecode->MessageNumber();
}

bool CMyFormDlg::IsCipherLabDecodeMessage(ui::MessageId message) const {
    return app_.CipherLab.decodeMessage != 0 && message == app_.CipherLab.decodeMessage;
}

// The CipherLab reader's decode message, addressed to this form's window. It
// is the form's only while the reader library is loaded and this form is in
// front; then it is consumed whatever it carries.
bool CMyFormDlg::OnCipherLabDecode(ui::WParam kind) {
    ApplicationState::CipherLabReaderState& reader = app_.CipherLab;
    if (!reader.library || app_.CurrentForm != this) return false;
    // A blocking read already took this scan.
    if (reader.skipNextDecode) {
        reader.skipNextDecode = false;
        return true;
    }
    if (kind == kCipherLabBarcode) OnCipherLabBarcode();
    if (kind == kCipherLabRfidTag) OnCipherLabRfidTag();
    return true;
}

void CMyFormDlg::OnCipherLabBarcode() {
    ApplicationState::CipherLabReaderState& reader = app_.CipherLab;
    auto getType = CipherLabFunction<DecodeTypeFunction>(reader.library, "GetDecodeType");
    auto getData = CipherLabFunction<DecodeBytesFunction>(reader.library, "GetDecodeData");
    if (!getType || !getData) return;
    int type = getType();
    if (type < 0) return;
    std::vector<unsigned char> buffer(kDecodeBufferSize);
    Text data;
    if (!ReadDecodeBytes(getData, buffer, data)) return;
    AssignReference(*this, reader.barcodeTypeTarget.view(), IntToText(type), true, 0, nullptr);
    AssignReference(*this, reader.barcodeDataTarget.view(), data, true, 1, nullptr);
    OnScanned();
}

void CMyFormDlg::OnCipherLabRfidTag() {
    ApplicationState::CipherLabReaderState& reader = app_.CipherLab;
    auto getTagType = CipherLabFunction<DecodeTypeFunction>(reader.library, "GetDecodeTagType");
    auto getData = CipherLabFunction<DecodeBytesFunction>(reader.library, "GetDecodeRfidData");
    auto getUid = CipherLabFunction<DecodeBytesFunction>(reader.library, "GetDecodeRfidUID");
    if (!getTagType || !getData || !getUid) return;
    int tagType = getTagType();
    if (tagType < 0) return;
    std::vector<unsigned char> uidBuffer(kDecodeBufferSize);
    Text uid;
    if (!ReadDecodeBytes(getUid, uidBuffer, uid)) return;
    std::vector<unsigned char> dataBuffer(std::clamp(reader.rfidDataLength, 0, kMaxRfidDataLength) + 2);
    Text data;
    if (!ReadDecodeBytes(getData, dataBuffer, data)) return;
    AssignReference(*this, reader.rfidTagTypeTarget.view(), IntToText(tagType), true, 0, nullptr);
    AssignReference(*this, reader.rfidDataTarget.view(), data, true, 1, nullptr);
    AssignReference(*this, reader.rfidUidTarget.view(), uid, true, 1, nullptr);
    OnScanned();
}

// The ScanAPI trigger key's registered message goes to the driver and then
// on its way; true when it was that message.
bool CMyFormDlg::OnScanApiTrigger(const ui::Message& message) {
    ScanApiTriggerSource* scanApi = app_.Drivers.scanApi;
    if (!scanApi || scanApi->RegisteredMessage() == 0 || message.message != scanApi->RegisteredMessage()) return false;
    scanApi->OnRegisteredMessage(message.wParam, message.lParam);
    return true;
}

}  // namespace wc
