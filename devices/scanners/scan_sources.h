// What the scanner adapters ask of the vendors' drivers: fetch the scan a
// message announced, read the text and code a driver kept, tell whether a
// blocking read is waiting for the scan. The vendor drivers implement these
// over their libraries; an adapter is open while one is attached.
//
// Symbology codes are the program's own code numbers; negative codes are
// vendor codes without a mapping.
#pragma once

#include <cstdint>

#include "platform/text.h"
#include "platform/ui/types.h"

namespace wc {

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
// itself.
class BhtScanSource : public KeptScanSource {
public:
    virtual bool ReadInProgress() const = 0;
    virtual int GetScanData() = 0;
};

// M3 engine (message 0x815E): fetches the label into the kept text and code.
// Engine kind 0 means no engine is open; during a blocking read the read
// takes the scan.
class M3ScanSource : public KeptScanSource {
public:
    virtual int EngineKind() const = 0;
    virtual bool BlockingReadInProgress() const = 0;
    virtual void OnScanMessage() = 0;

    // The scan keys, heeded only while a scan is requested: a press starts a
    // scan, a release stops it unless the driver keeps scanning; trigger
    // mode 1 is the toggle mode.
    virtual bool ScanRequested() const = 0;
    virtual int TriggerMode() const = 0;
    virtual bool KeepScanning() const = 0;
    virtual void OnKeyDown(int hotKeyId) = 0;
    virtual void OnKeyUp() = 0;
};

// PmDecode: the library posts the message number the driver keeps while open
// (0 when closed). The label of a decode message, with its code; false when
// the message carries none for the form (a nonzero lParam, or the driver's
// blocking read took the label).
class PmDecodeScanSource {
public:
    virtual ~PmDecodeScanSource() = default;
    virtual ui::MessageId MessageNumber() const = 0;
    virtual bool GetScanData(ui::WParam wParam, ui::LParam lParam, Text& data, std::int32_t& code) = 0;
};

// ScanAPI: the system announces the trigger key with a registered message
// (0 until registered); the driver passes it to its library when active.
class ScanApiTriggerSource {
public:
    virtual ~ScanApiTriggerSource() = default;
    virtual ui::MessageId RegisteredMessage() const = 0;
    virtual void OnRegisteredMessage(ui::WParam wParam, ui::LParam lParam) = 0;
};

}  // namespace wc
