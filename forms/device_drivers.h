// What the form asks of the device drivers when one of their messages
// arrives: fetch the scan a message announced, read the text and code a
// driver kept, tell whether a blocking read is waiting for the scan, hand a
// recognised word to the speech client. The drivers implement these; the
// application state points at the ones that are open (null for the others,
// whose messages the form then leaves unhandled).
//
// Symbology codes are the program's own code numbers; negative codes are
// vendor codes without a mapping.
#pragma once

#include <cstdint>
#include <string>

#include "platform/text.h"
#include "platform/ui/types.h"

namespace wc {

class CMyFormDlg;

// A driver that keeps the text and symbology code of its last scan.
class KeptScanSource {
public:
    virtual ~KeptScanSource() = default;
    virtual Text LastData() const = 0;
    virtual std::int32_t LastCode() const = 0;
};

// SCNAPI32 (message 1035) and DecodeAPI (message 1039): the scan comes from
// the message's own parameters. 0 on success with the data and the type text.
class ScnApiScanSource {
public:
    virtual ~ScnApiScanSource() = default;
    virtual int GetScanData(ui::WParam wParam, ui::LParam lParam, Text& data, Text& code) = 0;
};

class DecodeApiScanSource {
public:
    virtual ~DecodeApiScanSource() = default;
    virtual int GetScanData(ui::WParam wParam, ui::LParam lParam, Text& data, Text& code) = 0;
};

// BbApp (message 1726): 0 on success with the data and the type text.
class BbAppScanSource {
public:
    virtual ~BbAppScanSource() = default;
    virtual int GetScanData(Text& data, Text& code) = 0;
};

// Intermec (message 1036): takes a queued result (the message's wParam is
// the key the driver queued it under); false when there was none.
class IntermecScanSource {
public:
    virtual ~IntermecScanSource() = default;
    virtual bool GetScanData(ui::WParam key, Text& data, std::int32_t& code) = 0;
};

// Unitech (message 1037 with wParam 5): reads the waiting scan into the kept
// text and code; 0 when a scan was read, nonzero when the scanner had none.
class UnitechScanSource : public KeptScanSource {
public:
    virtual int GetScanData() = 0;
};

// Decoder (1038) and Nordic ID (1051): the driver's own thread left the scan
// in the driver before it sent the message.
class DecoderScanSource : public KeptScanSource {};
class NordicIdScanSource : public KeptScanSource {};

// BHT (message 1044): fetches the label into the kept text and code; 0 on
// success. While the driver's blocking read runs, the read takes the label
// itself and the form leaves the message alone.
class BhtScanSource : public KeptScanSource {
public:
    virtual bool ReadInProgress() const = 0;
    virtual int GetScanData() = 0;
};

// M3 engine (message 0x815E): fetches the label into the kept text and code.
// Engine kind 0 means no engine is open; during a blocking read the read
// takes the scan and the form does not deliver it again.
class M3ScanSource : public KeptScanSource {
public:
    virtual int EngineKind() const = 0;
    virtual bool BlockingReadInProgress() const = 0;
    virtual void OnScanMessage() = 0;
};

// PmDecode: the library posts the message number the driver keeps while open
// (0 when closed); the driver stores the scan and runs the form's scan event.
class PmDecodeScanSource {
public:
    virtual ~PmDecodeScanSource() = default;
    virtual ui::MessageId MessageNumber() const = 0;
    virtual void OnScanMessage(ui::MessageId message, ui::WParam wParam, ui::LParam lParam, CMyFormDlg& form) = 0;
};

// ScanAPI: the system announces the trigger key with a registered message
// (0 until registered); the driver passes it to its library when active.
class ScanApiTriggerSource {
public:
    virtual ~ScanApiTriggerSource() = default;
    virtual ui::MessageId RegisteredMessage() const = 0;
    virtual void OnRegisteredMessage(ui::WParam wParam, ui::LParam lParam) = 0;
};

// The speech client: the recognition library leaves the recognised word in
// the client's result buffer (UTF-8) and posts message 1028.
class SpeechResultSource {
public:
    virtual ~SpeechResultSource() = default;
    virtual std::string ResultBuffer() const = 0;
    // Raises the voice events of the word; gives the client's error text.
    virtual Text HandleRecognitionResult(const Text& word, int confidence, bool raiseEvents, bool synchronous) = 0;
};

// The open drivers; owned by the driver layer, which clears an entry before
// its driver goes.
struct OpenDeviceDrivers {
    ScnApiScanSource* scnApi = nullptr;
    IntermecScanSource* intermec = nullptr;
    UnitechScanSource* unitech = nullptr;
    DecoderScanSource* decoder = nullptr;
    DecodeApiScanSource* decodeApi = nullptr;
    BhtScanSource* bht = nullptr;
    NordicIdScanSource* nordicId = nullptr;
    BbAppScanSource* bbApp = nullptr;
    M3ScanSource* m3 = nullptr;
    PmDecodeScanSource* pmDecode = nullptr;
    ScanApiTriggerSource* scanApi = nullptr;
    SpeechResultSource* speech = nullptr;
};

}  // namespace wc
