// The scanner family: one adapter per scanner driver, each a ScanDriver of
// the form's driver registry over the vendor's contract (scan_sources.h).
// An adapter says whether a message is its own and fetches the scan the
// message announced; the form writes the scan through the adapter's
// references (set by the family's start-scan action) and runs the scan
// event. Each adapter lives in its own file, scanners/<vendor>.cpp, which
// defines its factory; scanners.cpp lists the factories.
#pragma once

#include <optional>

#include "devices/driver_set.h"
#include "devices/scanners/scan_sources.h"
#include "forms/posted_texts.h"
#include "platform/shared_library.h"

namespace wc {

// A symbology code as every message delivers it: the signed decimal, so a
// vendor symbology without a code of its own (-14) reads the same
// whichever family delivered it, and as the symbology actions write it.
Text SignedCodeText(std::int32_t code);
// The last scan a vendor driver kept, with its code.
Scan KeptScan(const KeptScanSource& source);
// The scan a vendor driver fetches from a message's own parameters, with the
// type text; nothing unless it answers 0.
template <class Source>
std::optional<Scan> ScanFromParameters(Source& source, const DriverMessage& message) {
    Scan scan;
    if (source.GetScanData(message.wParam, message.lParam, scan.data, scan.type) != 0) return std::nullopt;
    return scan;
}

// A scanner adapter of the family.
class ScannerAdapter : public ScanDriver, public DriverAdapter {};

// An adapter over a vendor driver: open while one is attached (the open
// action attaches it, the close action detaches it before it goes). The
// open action finds it as FindDriver<VendorScanner<Source>>.
template <class Source>
class VendorScanner : public ScannerAdapter {
public:
    void Attach(Source* source) { source_ = source; }
    Source* Attached() const { return source_; }

protected:
    MessageTake FetchWhenOpen() const { return source_ ? MessageTake::Fetch : MessageTake::NotMine; }
    Source* source_ = nullptr;
};

// The shapes several vendors share, each over its own contract and number:
// the scan comes from the message's own parameters with a type text (0 on
// success), or the driver kept it before it sent the message.
template <class Source, ui::MessageId kMessage>
class ParameterScanner final : public VendorScanner<Source> {
public:
    void Register(DeviceDriverRegistry& registry) override { registry.Register(kMessage, *this); }
    MessageTake Take(const DriverMessage&) override { return this->FetchWhenOpen(); }
    std::optional<Scan> FetchScan(const DriverMessage& message) override {
        return ScanFromParameters(*this->source_, message);
    }
};

template <class Source, ui::MessageId kMessage>
class KeptScanner final : public VendorScanner<Source> {
public:
    void Register(DeviceDriverRegistry& registry) override { registry.Register(kMessage, *this); }
    MessageTake Take(const DriverMessage&) override { return this->FetchWhenOpen(); }
    std::optional<Scan> FetchScan(const DriverMessage&) override { return KeptScan(*this->source_); }
};

// A label a library's thread posted with its message: the text parked in
// one parameter, the code in the other. A parameter that names no parked
// text carries no scan.
template <ui::MessageId kMessage, bool kTextInWParam>
class PostedLabelScanner final : public ScannerAdapter {
public:
    void Register(DeviceDriverRegistry& registry) override { registry.Register(kMessage, *this); }
    MessageTake Take(const DriverMessage&) override { return MessageTake::Fetch; }
    std::optional<Scan> FetchScan(const DriverMessage& message) override {
        const auto text = static_cast<std::uintptr_t>(kTextInWParam ? message.wParam : message.lParam);
        const auto code = static_cast<std::int32_t>(kTextInWParam ? message.lParam : message.wParam);
        std::optional<Text> data = TakeParkedText(text);
        if (!data) return std::nullopt;
        return Scan{*data, SignedCodeText(code)};
    }
};

// A driver whose own thread parked the label and posted it: the text in
// lParam, the code in wParam. A message without a parked label carries no
// scan.
template <class Source, ui::MessageId kMessage>
class PostedScanner final : public VendorScanner<Source> {
public:
    void Register(DeviceDriverRegistry& registry) override { registry.Register(kMessage, *this); }
    MessageTake Take(const DriverMessage&) override { return this->FetchWhenOpen(); }
    std::optional<Scan> FetchScan(const DriverMessage& message) override {
        std::optional<Text> data = TakeParkedText(static_cast<std::uintptr_t>(message.lParam));
        if (!data) return std::nullopt;
        return Scan{*data, SignedCodeText(static_cast<std::int32_t>(message.wParam))};
    }
};

// The CipherLab reader: its library's decode message to the form's own
// window (registered at run time) carries a barcode or an RFID tag. The
// message is the form's only while the library is loaded and the form is in
// front; then it is consumed whatever it carries. Its reader actions set the
// library, the message number and the references.
class CipherLabReader final : public DriverAdapter {
public:
    void Register(DeviceDriverRegistry& registry) override;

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
        bool WritesTypeFirst() const override { return true; }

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

DriverSet& Scanners();

// Attaches a vendor driver to its adapter in the client's set (its open
// succeeded), and detaches it again when it is the one attached (its close,
// or the driver going with the application state).
template <class Source>
void AttachScanSource(Source* source) {
    if (auto* adapter = FindDriver<VendorScanner<Source>>(Scanners())) adapter->Attach(source);
}
template <class Source>
void DetachScanSource(const Source* source) {
    auto* adapter = FindDriver<VendorScanner<Source>>(Scanners());
    if (adapter && adapter->Attached() == source) adapter->Attach(nullptr);
}
// The references a vendor driver's scans are written through: those of its
// adapter in the client's set.
template <class Source>
ScanReferences& ScanTargetsOf() {
    static ScanReferences none;
    auto* adapter = FindDriver<VendorScanner<Source>>(Scanners());
    return adapter ? adapter->references : none;
}

// A new set of every scanner driver of the family.
DriverSet MakeScanDrivers();
// The client's own set.
DriverSet& Scanners();
// Registers every driver of the set (the client's own by default).
void RegisterScanDrivers(DeviceDriverRegistry& registry, DriverSet& drivers = Scanners());

}  // namespace wc
