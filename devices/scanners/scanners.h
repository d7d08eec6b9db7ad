// The scanner family: one adapter per vendor driver, each a ScanDriver of
// the form's driver registry over the vendor's contract (scan_sources.h).
// An adapter says whether a message is its own and fetches the scan the
// message announced; the form writes the scan through the adapter's
// references (set by the family's start-scan action) and runs the scan
// event. Each adapter lives in its own file, scanners/<vendor>.cpp.
#pragma once

#include <optional>

#include "devices/scanners/scan_sources.h"
#include "forms/device_driver_registry.h"
#include "platform/shared_library.h"

namespace wc {

// A symbology code as the messages deliver it: the unsigned decimal of its
// 32-bit pattern (-14 becomes 4294967282), or the signed decimal.
Text UnsignedCodeText(std::int32_t code);
Text SignedCodeText(std::int32_t code);
// The last scan a vendor driver kept, with its code unsigned.
Scan KeptScan(const KeptScanSource& source);
// The scan a vendor driver fetches from a message's own parameters, with the
// type text; nothing unless it answers 0.
template <class Source>
std::optional<Scan> ScanFromParameters(Source& source, const DriverMessage& message) {
    Scan scan;
    if (source.GetScanData(message.wParam, message.lParam, scan.data, scan.type) != 0) return std::nullopt;
    return scan;
}

// An adapter over a vendor driver: open while one is attached (the open
// action attaches it, the close action detaches it before it goes).
template <class Source>
class VendorScanner : public ScanDriver {
public:
    void Attach(Source* source) { source_ = source; }
    Source* Attached() const { return source_; }

protected:
    MessageTake FetchWhenOpen() const { return source_ ? MessageTake::Fetch : MessageTake::NotMine; }
    Source* source_ = nullptr;
};

// SCNAPI32, message 1035.
class ScnApiScanner final : public VendorScanner<ScnApiScanSource> {
public:
    void Register(DeviceDriverRegistry& registry);
    MessageTake Take(const DriverMessage&) override { return FetchWhenOpen(); }
    std::optional<Scan> FetchScan(const DriverMessage& message) override;
};

// Intermec, message 1036.
class IntermecScanner final : public VendorScanner<IntermecScanSource> {
public:
    void Register(DeviceDriverRegistry& registry);
    MessageTake Take(const DriverMessage&) override { return FetchWhenOpen(); }
    std::optional<Scan> FetchScan(const DriverMessage& message) override;
};

// Unitech, message 1037 with wParam 5.
class UnitechScanner final : public VendorScanner<UnitechScanSource> {
public:
    void Register(DeviceDriverRegistry& registry);
    MessageTake Take(const DriverMessage& message) override;
    std::optional<Scan> FetchScan(const DriverMessage& message) override;
};

// decoder.dll, message 1038.
class DecoderScanner final : public VendorScanner<DecoderScanSource> {
public:
    void Register(DeviceDriverRegistry& registry);
    MessageTake Take(const DriverMessage&) override { return FetchWhenOpen(); }
    std::optional<Scan> FetchScan(const DriverMessage& message) override;
};

// DecodeAPI, message 1039.
class DecodeApiScanner final : public VendorScanner<DecodeApiScanSource> {
public:
    void Register(DeviceDriverRegistry& registry);
    MessageTake Take(const DriverMessage&) override { return FetchWhenOpen(); }
    std::optional<Scan> FetchScan(const DriverMessage& message) override;
};

// BHT, message 1044.
class BhtScanner final : public VendorScanner<BhtScanSource> {
public:
    void Register(DeviceDriverRegistry& registry);
    MessageTake Take(const DriverMessage& message) override;
    std::optional<Scan> FetchScan(const DriverMessage& message) override;
};

// Nordic ID, message 1051.
class NordicIdScanner final : public VendorScanner<NordicIdScanSource> {
public:
    void Register(DeviceDriverRegistry& registry);
    MessageTake Take(const DriverMessage&) override { return FetchWhenOpen(); }
    std::optional<Scan> FetchScan(const DriverMessage& message) override;
};

// bbappapi, message 1726.
class BbAppScanner final : public VendorScanner<BbAppScanSource> {
public:
    void Register(DeviceDriverRegistry& registry);
    MessageTake Take(const DriverMessage&) override { return FetchWhenOpen(); }
    std::optional<Scan> FetchScan(const DriverMessage& message) override;
};

// The M3 engine: its library message 0x815E, the scans it re-posts as 1050,
// and the scan keys (hot keys 273 to 275). The references are those of the
// re-posted scans.
class M3Scanner final : public VendorScanner<M3ScanSource> {
public:
    void Register(DeviceDriverRegistry& registry);
    MessageTake Take(const DriverMessage& message) override;
    std::optional<Scan> FetchScan(const DriverMessage& message) override;
    void OnHotKey(ui::WParam hotKeyId, ui::LParam flags) override;

private:
    // A scan key is held down; in toggle mode, a scan was started by a press.
    bool keyHeld_ = false;
    bool toggledOn_ = false;
};

// PmDecode: the message number the driver keeps while open; the message
// counts as not handled.
class PmDecodeScanner final : public VendorScanner<PmDecodeScanSource> {
public:
    void Register(DeviceDriverRegistry& registry);
    ui::MessageId RunTimeMessage() const override;
    MessageTake Take(const DriverMessage&) override { return FetchWhenOpen(); }
    std::optional<Scan> FetchScan(const DriverMessage& message) override;
};

// ScanAPI: its scans (message 1045, a parked text) and the trigger key's
// registered message to the form's own window, which goes on its way after
// the driver has seen it.
class ScanApiScanner final : public VendorScanner<ScanApiTriggerSource> {
public:
    void Register(DeviceDriverRegistry& registry);
    ui::MessageId RunTimeMessage() const override;
    MessageTake Take(const DriverMessage& message) override;
    std::optional<Scan> FetchScan(const DriverMessage& message) override;
};

// The external scanner (serial, Bluetooth or TCP), message 1047 with a
// parked text; it reports no symbology, so only the data reference is used.
class ExternalScanner final : public ScanDriver {
public:
    void Register(DeviceDriverRegistry& registry);
    MessageTake Take(const DriverMessage&) override { return MessageTake::Fetch; }
    std::optional<Scan> FetchScan(const DriverMessage& message) override;
};

// ndsice, message 1048, sent with a text the sender lends for the call.
class NdsiScanner final : public ScanDriver {
public:
    void Register(DeviceDriverRegistry& registry);
    MessageTake Take(const DriverMessage&) override { return MessageTake::Fetch; }
    std::optional<Scan> FetchScan(const DriverMessage& message) override;
};

// The CipherLab reader: its library's decode message to the form's own
// window (registered at run time) carries a barcode or an RFID tag. The
// message is the form's only while the library is loaded and the form is in
// front; then it is consumed whatever it carries.
class CipherLabReader {
public:
    void Register(DeviceDriverRegistry& registry);

    LibraryHandle library = nullptr;
    ui::MessageId decodeMessage = 0;      // 0 until registered
    bool skipNextDecode = false;          // a blocking read already took the scan
    int rfidDataLength = 0;               // tag-data bytes asked of the library

    class Barcodes final : public ScanDriver {
    public:
        explicit Barcodes(CipherLabReader& reader) : reader_(reader) {}
        ui::MessageId RunTimeMessage() const override { return reader_.decodeMessage; }
        MessageTake Take(const DriverMessage& message) override { return reader_.TakeDecode(message, false); }
        std::optional<Scan> FetchScan(const DriverMessage& message) override;

    private:
        CipherLabReader& reader_;
    };
    class Tags final : public RfidDriver {
    public:
        explicit Tags(CipherLabReader& reader) : reader_(reader) {}
        ui::MessageId RunTimeMessage() const override { return reader_.decodeMessage; }
        MessageTake Take(const DriverMessage& message) override { return reader_.TakeDecode(message, true); }
        std::optional<Tag> FetchTag(const DriverMessage& message) override;

    private:
        CipherLabReader& reader_;
    };
    // Barcodes go through barcodes.references (data and type), tags through
    // tags.references (tag type, data and UID).
    Barcodes barcodes{*this};
    Tags tags{*this};

private:
    MessageTake TakeDecode(const DriverMessage& message, bool tag);
};

// The family's drivers for the whole run.
struct ScannerDrivers {
    ScnApiScanner scnApi;
    IntermecScanner intermec;
    UnitechScanner unitech;
    DecoderScanner decoder;
    DecodeApiScanner decodeApi;
    BhtScanner bht;
    NordicIdScanner nordicId;
    BbAppScanner bbApp;
    M3Scanner m3;
    PmDecodeScanner pmDecode;
    ScanApiScanner scanApi;
    ExternalScanner external;
    NdsiScanner ndsi;
    CipherLabReader cipherLab;
};

ScannerDrivers& Scanners();
// Registers every scanner driver of the set (the client's own by default).
void RegisterScanDrivers(DeviceDriverRegistry& registry, ScannerDrivers& drivers = Scanners());

}  // namespace wc
