// The M3 scanner's driver (m3.h): the two engines over their libraries,
// their symbology records as tables, and the adapter. The library's message
// 0x815E makes the driver fetch the label; the scan comes back as message
// 1050 (a parked text and the code) in a later turn of the message loop,
// unless a blocking read of the driver is waiting for it. The scan keys
// (hot keys 273 to 275) start and stop its reads.
#include "devices/scanners/m3.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "devices/device_messages.h"
#include "devices/scanners/m3_contract.h"
#include "devices/scanners/scanners.h"
#include "forms/posted_texts.h"
#include "foundation/message_redirector.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messages.h"

namespace wc {

namespace {

// Indexes into both entry-point lists. The five sub-record slots name different records per
// engine: the laser's UPC-A, EAN-13, GS1, 2 of 5 and Code 39, the imager's UPC-A, UPC-E, EAN-13,
// EAN-8 and Code 39.
enum Slot : std::size_t {
    kOpen, kClose, kGetDeviceType, kRead, kReadCancel, kGetScanData, kSetSymbologyDefault, kSetOption, kGetOption,
    kSetSymbology, kGetSymbology, kSub1Set, kSub1Get, kSub2Set, kSub2Get, kSub3Set, kSub3Get, kSub4Set, kSub4Get,
    kSub5Set, kSub5Get,
};
constexpr const char* kLaserEntryPoints[] = {
    "SCAN_Open", "SCAN_Close", "SCAN_GetDeviceType", "SCAN_Read", "SCAN_ReadCancel", "SCAN_GetScanData",
    "SCAN_SetSymbologyDefault", "SCAN_SetOption", "SCAN_GetOption", "SCAN_SetSymbology", "SCAN_GetSymbology",
    "SCAN_SetUPCA", "SCAN_GetUPCA", "SCAN_SetEAN13", "SCAN_GetEAN13", "SCAN_SetGS1", "SCAN_GetGS1",
    "SCAN_SetCODE25", "SCAN_GetCODE25", "SCAN_SetCODE39", "SCAN_GetCODE39",
};
constexpr const char* kImagerEntryPoints[] = {
    "IMAGER_Open", "IMAGER_Close", "IMAGER_GetDeviceType", "IMAGER_Read", "IMAGER_ReadCancel",
    "IMAGER_GetScanData", "IMAGER_SetSymbologyDefault", "IMAGER_SetOption", "IMAGER_GetOption",
    "IMAGER_SetSymbology", "IMAGER_GetSymbology", "IMAGER_SetUPCA", "IMAGER_GetUPCA", "IMAGER_SetUPCE",
    "IMAGER_GetUPCE", "IMAGER_SetEAN13", "IMAGER_GetEAN13", "IMAGER_SetEAN8", "IMAGER_GetEAN8",
    "IMAGER_SetCODE39", "IMAGER_GetCODE39",
};
// Both libraries' calls share their signatures, so one Entry type and one Guard serve either
// engine.
static_assert(std::is_same_v<decltype(&SCAN_Open), decltype(&IMAGER_Open)>);
static_assert(std::is_same_v<decltype(&SCAN_GetScanData), decltype(&IMAGER_GetScanData)>);
static_assert(std::is_same_v<decltype(&SCAN_SetUPCA), decltype(&IMAGER_SetEAN8)>);

using RecordCall = decltype(&SCAN_SetOption);
using PlainCall = decltype(&SCAN_Close);

// Size of the option record Open reads and writes back.
constexpr int kOptionRecordSize = 20;
// Size of each of the two buffers GetScanData hands the library; the text buffer holds half as
// many units.
constexpr std::size_t kScanBufferBytes = 2048;
// Hot key ids run from kFirstHotKey to kFirstHotKey + 2.
constexpr int kHotKeys = 3;
// The step of a blocking read: a timeout of 3000 gives at most 30 waits of this length.
constexpr int kPollStep = 100;

// GS1 codes: byte 5 and byte 12 of the laser record, bytes 3 and 44 of the
// imager's.
#define WC_GS1_CODES 34, 37, 38, 39, 43, 44, 45, 46, 51, 52, 53, 54, 59

// A byte of the main symbology record that is set to 1 when any of its codes is enabled. The
// laser's record has 14 bytes and the imager's 47.
struct ByteCodes {
    int byte;
    std::initializer_list<SymbologyCode> codes;
};
const ByteCodes kLaserBytes[] = {
    {0, {3, 7, 11, 49, 57}}, {1, {4, 8, 12, 50, 58, 108, 109, 110}}, {2, {1, 5, 9, 47, 55, 60}},
    {3, {2, 6, 10, 48, 56}}, {4, {13, 29}}, {5, {23, 35, 72, 73, WC_GS1_CODES}}, {6, {25}}, {7, {26}},
    {8, {15, 16, 17, 68, 101}}, {9, {19}}, {10, {69}}, {11, {21}}, {12, {WC_GS1_CODES}}, {13, {27}},
};
const ByteCodes kImagerBytes[] = {
    {0, {74}},  {1, {19}},  {2, {26}},  {3, {23, 35, 72, 73, WC_GS1_CODES}}, {4, {13, 29}}, {5, {28}}, {6, {25}},
    {8, {40}},  {9, {2, 6, 10, 48, 56}}, {10, {1, 5, 9, 47, 55, 60}}, {11, {15}}, {12, {42}}, {13, {36}},
    {15, {33}}, {16, {61}}, {17, {41}}, {19, {3, 7, 11, 49, 57}}, {20, {4, 8, 12, 50, 58, 108, 109, 110}},
    {22, {63}}, {23, {64}}, {24, {65}}, {25, {101}}, {26, {30, 31, 32}}, {27, {66}}, {28, {62}}, {29, {67}},
    {30, {21}}, {31, {70}}, {32, {16}}, {33, {17}}, {34, {22}}, {35, {68}}, {36, {69}}, {37, {27}}, {38, {24}},
    {40, {102}}, {44, {WC_GS1_CODES}},
};

// A sub-record: its slots, its size, the bytes a newly read record clears,
// and which codes set which byte to which value.
struct FieldRule {
    // Writes value into byte of the sub-record when any of codes is enabled.
    std::initializer_list<SymbologyCode> codes;
    int byte;
    std::uint8_t value;
};
// setSlot and getSlot are entry slots; size is the record's byte count.
struct SubRecord {
    std::size_t setSlot;
    std::size_t getSlot;
    int size;
    std::initializer_list<int> clearedOnCreation;
    std::initializer_list<FieldRule> rules;
};
// The position in this array, not the slot, is what GetRow.sub names: 2 is the 2 of 5 record, 3 is
// GS1.
const SubRecord kLaserSubRecords[] = {
    {kSub1Set, kSub1Get, 5, {4}, {{{3, 49, 57}, 0, 1}, {{7, 11}, 4, 1}}},                               // UPC-A
    {kSub2Set, kSub2Get, 4, {1, 3}, {{{1, 47, 55}, 0, 1}, {{5, 9}, 3, 1}, {{60}, 1, 1}}},                // EAN-13
    {kSub4Set, kSub4Get, 20, {0, 1, 2, 3, 4, 5, 6},                                                       // 2 of 5
     {{{15}, 0, 1}, {{15}, 2, 1}, {{15}, 5, 1}, {{16}, 1, 1}, {{17}, 3, 1}, {{68}, 4, 1}, {{101}, 6, 1}}},
    {kSub3Set, kSub3Get, 3, {1, 2},                                                                       // GS1
     {{{34, 37, 43, 46, 51, 54, 59}, 0, 1}, {{38, 44, 52}, 1, 1}, {{39, 45, 53}, 2, 1}}},
    {kSub5Set, kSub5Get, 20, {0, 1, 2, 3, 4, 5, 6, 7}, {{{13, 29}, 0, 1}, {{13, 29}, 4, 4}}},             // Code 39
};
const SubRecord kImagerSubRecords[] = {
    {kSub1Set, kSub1Get, 4, {3}, {{{3, 49, 57}, 0, 1}, {{7, 11}, 3, 1}}},                                 // UPC-A
    {kSub2Set, kSub2Get, 4, {3}, {{{4, 50, 58, 108, 109, 110}, 0, 1}, {{8, 12}, 3, 1}}},                 // UPC-E
    {kSub3Set, kSub3Get, 3, {2}, {{{1, 47, 55, 60}, 0, 1}, {{5, 9}, 2, 1}}},                              // EAN-13
    {kSub4Set, kSub4Get, 3, {2}, {{{2, 48, 56}, 0, 1}, {{6, 10}, 2, 1}}},                                 // EAN-8
    {kSub5Set, kSub5Get, 20, {}, {{{13, 29}, 0, 1}, {{13, 29}, 10, 1}}},                                  // Code 39
};

// Reading back: a byte of the record gives codes, or, with a sub-record,
// gives them when any of the sub-record's bytes is on.
struct GetRow {
    // sub is an index into the engine's sub-record array, and -1 means the main byte alone
    // decides.
    int byte;
    std::initializer_list<SymbologyCode> codes;
    int sub = -1;
    std::initializer_list<int> subBytes = {};
};
// Example: byte 0 on gives code 3; with UPC-A byte 4 also on, it gives 7 and 11 too.
const GetRow kLaserGet[] = {
    {0, {3}}, {0, {7, 11}, 0, {4}}, {1, {4}}, {2, {1}}, {2, {5, 9}, 1, {3}}, {2, {60}, 1, {1}}, {3, {2}},
    {4, {13}}, {5, {23}}, {6, {25}}, {7, {26}}, {8, {15}, 2, {0, 2, 5}}, {8, {16}, 2, {1}}, {8, {17}, 2, {3}},
    {8, {68}, 2, {4}}, {8, {101}, 2, {6}}, {9, {19}}, {10, {69}}, {11, {21}}, {12, {34}}, {12, {38}, 3, {1}},
    {12, {39}, 3, {2}}, {13, {27}},
};
const GetRow kImagerGet[] = {
    {19, {3}}, {19, {7, 11}, 0, {3}}, {20, {4}}, {20, {8, 12}, 1, {3}}, {10, {1}}, {10, {5, 9}, 2, {2}},
    {9, {2}}, {9, {6, 10}, 3, {2}}, {4, {13}}, {5, {28}}, {3, {23}}, {6, {25}}, {2, {26}}, {11, {15}},
    {25, {101}}, {32, {16}}, {33, {17}}, {1, {19}}, {36, {69}}, {30, {21}}, {44, {34}}, {37, {27}}, {0, {74}},
    {8, {40}}, {12, {42}}, {13, {36}}, {15, {33}}, {16, {61}}, {17, {41}}, {21, {35}}, {22, {63}}, {23, {64}},
    {24, {65}}, {26, {30, 31, 32}}, {27, {66}}, {28, {62}}, {29, {67}}, {31, {70}}, {35, {68}}, {34, {22}},
    {38, {24}}, {40, {102}},
};

// A linear search of a code list from the tables.
bool Lists(std::initializer_list<SymbologyCode> codes, SymbologyCode code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

// One engine over its library: the laser's or the imager's names, records
// and tables; the same steps.
class M3Engine {
public:
    M3Engine(bool laser) : laser_(laser) {}
    // Only a loaded library has hot keys and a device to close. This library's calls give nonzero
    // on success and 0 on failure.
    ~M3Engine() {
        if (!library_.Loaded()) return;
        RemoveHotKeys();
        if (Call(kClose) == 0) errorText = u"Error closing scanner device!";
        library_.Unload();
    }

    // Each engine loads its own library with its own entry-point names, in the same slot order.
    int Bind() {
        const Text name = laser_ ? Text(u"M3Scanner.dll") : Text(u"M3Imager.dll");
        if (laser_) return library_.Load(name, kLaserEntryPoints, u"Error Loading " + name + u" DLL!\r\n", errorText);
        return library_.Load(name, kImagerEntryPoints, u"Error Loading " + name + u" DLL!\r\n", errorText);
    }
    // Unloads without closing the device or removing hot keys.
    void Release() { library_.Unload(); }

    int Open(ui::WindowHandle window) {
        if (!library_.Loaded()) return Fail(kNotInitialized, kApiNotInitializedText);
        window_ = window;
        auto open = library_.Entry<decltype(&SCAN_Open)>(kOpen);
        // The library posts its scan message to this window through the shared poster.
        if (Guard([&] { return open(kVendorPoster, static_cast<std::uintptr_t>(window)); }) == 0) {
            return Fail(kOpenFailed, u"Error connecting to reader!");
        }
        std::array<std::uint8_t, kOptionRecordSize> option{};
        // When the option record cannot be read, the device opened above is closed before the
        // failure returns.
        if (CallRecord(kGetOption, option.data()) == 0) {
            Call(kClose);
            return Fail(kConfigureRefused, u"Error retrieveing reader configuration!");
        }
        const int optionByte = laser_ ? 3 : 2;
        // The option byte (3 for the laser, 2 for the imager) is turned on when off; the record is
        // written back only then.
        if (option[optionByte] == 0) {
            option[optionByte] = 1;
            if (CallRecord(kSetOption, option.data()) == 0) {
                Call(kClose);
                return Fail(kConfigureRefused, u"Error setting reader configuration!");
            }
        }
        deviceType = Call(kGetDeviceType);
        constexpr int kF22Types[] = {4, 6, 7, 8, 10};
        // Device types 4, 6, 7, 8 and 10 register key 0x85 as the trigger, all others 0x7D.
        const int trigger =
            std::find(std::begin(kF22Types), std::end(kF22Types), deviceType) != std::end(kF22Types) ? 0x85 : 0x7D;
        ui::RegisterHotKey(window_, M3ScannerDriver::kFirstHotKey, ui::MOD_KEYUP, trigger);
        // The two other scan keys are registered with key 0.
        for (int id = M3ScannerDriver::kFirstHotKey + 1; id < M3ScannerDriver::kFirstHotKey + kHotKeys; ++id) {
            ui::RegisterHotKey(window_, id, ui::MOD_KEYUP, 0);
        }
        return 0;
    }

    // Removes the hot keys and closes the device but keeps the library loaded.
    int CloseDevice() {
        if (!library_.Loaded()) return Fail(kNotInitialized, kApiNotInitializedText);
        RemoveHotKeys();
        if (Call(kClose) == 0) return Fail(kCloseFailed, u"Error closing scanner device!");
        return 0;
    }

    // Their results are ignored; a scan shows up only as the library's message.
    void Read() { Call(kRead); }
    void ReadCancel() { Call(kReadCancel); }

    // The label into the text; false when the library had none.
    bool GetScanData(Text& label) {
        // The first buffer is filled by the library but not read; the label comes from the second.
        std::vector<std::uint8_t> first(kScanBufferBytes);
        std::vector<char16_t> second(kScanBufferBytes / sizeof(char16_t));
        auto fetch = library_.Entry<decltype(&SCAN_GetScanData)>(kGetScanData);
        if (Guard([&] { return fetch(first.data(), second.data()); }) == 0) return false;
        label = TextFromVendorBuffer(second.data(), second.size());
        return true;
    }

    // Starts from an all-zero main record, so every symbology not asked for is written off.
    int SetSymbologies(std::span<const SymbologyCode> codes) {
        if (!library_.Loaded()) return Fail(kNotInitialized, kApiNotInitializedText);
        std::vector<std::uint8_t> record(laser_ ? 14 : 47, 0);
        std::span<const SubRecord> subs = SubRecords();
        std::vector<std::optional<std::vector<std::uint8_t>>> subRecords(subs.size());
        for (SymbologyCode code : codes) {
            for (const ByteCodes& row : Bytes()) {
                if (Lists(row.codes, code)) record[static_cast<std::size_t>(row.byte)] = 1;
            }
            // A sub-record is read from the device the first time a code touches it. The bytes in
            // clearedOnCreation are zeroed so that only the asked codes turn them on; other bytes
            // keep the device's values. Example: laser code 7 sets main byte 0 and reads the
            // 5-byte UPC-A record, clears byte 4 and sets it to 1.
            for (std::size_t i = 0; i < subs.size(); ++i) {
                const SubRecord& sub = subs[i];
                bool touches = std::any_of(sub.rules.begin(), sub.rules.end(),
                                           [&](const FieldRule& rule) { return Lists(rule.codes, code); });
                if (!touches) continue;
                if (!subRecords[i]) {
                    std::vector<std::uint8_t> read(static_cast<std::size_t>(sub.size), 0);
                    // A failed read leaves this sub-record unset; the next code that touches it
                    // tries the read again, and the record is not written if none succeeds.
                    if (CallRecord(sub.getSlot, read.data()) == 0) continue;
                    for (int byte : sub.clearedOnCreation) read[static_cast<std::size_t>(byte)] = 0;
                    subRecords[i] = std::move(read);
                }
                for (const FieldRule& rule : sub.rules) {
                    if (Lists(rule.codes, code)) (*subRecords[i])[static_cast<std::size_t>(rule.byte)] = rule.value;
                }
            }
        }
        // The main record goes first, then each sub-record that was read; the first refused write
        // stops the rest.
        if (CallRecord(kSetSymbology, record.data()) == 0) return WriteFailed();
        for (std::size_t i = 0; i < subs.size(); ++i) {
            if (subRecords[i] && CallRecord(subs[i].setSlot, subRecords[i]->data()) == 0) return WriteFailed();
        }
        return 0;
    }

    int GetSymbologies(std::vector<SymbologyCode>& codes) {
        if (!library_.Loaded()) return Fail(kNotInitialized, kApiNotInitializedText);
        std::vector<std::uint8_t> record(laser_ ? 14 : 47, 0);
        if (CallRecord(kGetSymbology, record.data()) == 0) {
            return Fail(kConfigureRefused, u"Error reading symbology configuration!");
        }
        std::span<const SubRecord> subs = SubRecords();
        // Each sub-record is read at most once; a failed read is kept as empty and drops the codes
        // that depend on it, without failing the call.
        std::map<int, std::optional<std::vector<std::uint8_t>>> read;
        codes.clear();
        // Rows are taken in table order, so the codes follow the table's order, not the codes'
        // numbers.
        for (const GetRow& row : laser_ ? std::span<const GetRow>(kLaserGet) : std::span<const GetRow>(kImagerGet)) {
            if (record[static_cast<std::size_t>(row.byte)] == 0) continue;
            if (row.sub >= 0) {
                if (!read.count(row.sub)) {
                    const SubRecord& sub = subs[static_cast<std::size_t>(row.sub)];
                    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(sub.size), 0);
                    read[row.sub] = CallRecord(sub.getSlot, bytes.data()) != 0
                                        ? std::optional<std::vector<std::uint8_t>>(std::move(bytes))
                                        : std::nullopt;
                }
                const auto& bytes = read[row.sub];
                if (!bytes || std::none_of(row.subBytes.begin(), row.subBytes.end(), [&](int b) {
                        return (*bytes)[static_cast<std::size_t>(b)] != 0;
                    })) {
                    continue;
                }
            }
            codes.insert(codes.end(), row.codes.begin(), row.codes.end());
        }
        return 0;
    }

    // Set by Open; error text is copied to the driver by FromEngine.
    int deviceType = 0;
    Text errorText;

private:
    std::span<const ByteCodes> Bytes() const {
        return laser_ ? std::span<const ByteCodes>(kLaserBytes) : std::span<const ByteCodes>(kImagerBytes);
    }
    std::span<const SubRecord> SubRecords() const {
        return laser_ ? std::span<const SubRecord>(kLaserSubRecords) : std::span<const SubRecord>(kImagerSubRecords);
    }
    // Sets the text and returns the code unchanged.
    int Fail(int code, const char16_t* text) {
        errorText = text;
        return code;
    }
    int WriteFailed() { return Fail(kConfigureRefused, u"Error writing symbology configuration!"); }
    void RemoveHotKeys() {
        for (int id = M3ScannerDriver::kFirstHotKey; id < M3ScannerDriver::kFirstHotKey + kHotKeys; ++id) {
            ui::UnregisterHotKey(window_, id);
        }
    }
    // A call into the library; an exception thrown by it counts as a failure (0).
    template <class Body>
    static int Guard(Body&& body) noexcept {
        try {
            return body();
        } catch (...) {
            return 0;
        }
    }
    // A missing entry gives 0, which the library's calls read as failure.
    int Call(std::size_t slot) {
        auto call = library_.Entry<PlainCall>(slot);
        return call ? Guard([&] { return call(); }) : 0;
    }
    int CallRecord(std::size_t slot, std::uint8_t* record) {
        auto call = library_.Entry<RecordCall>(slot);
        return call ? Guard([&] { return call(record); }) : 0;
    }

    bool laser_;
    VendorScannerLibrary library_;
    ui::WindowHandle window_ = ui::WindowHandle::None;
};

M3ScannerDriver::M3ScannerDriver() = default;

// Detached here so a scan message no longer finds this driver after it is gone.
M3ScannerDriver::~M3ScannerDriver() { DetachScanSource<M3ScanSource>(this); }

bool M3ScannerDriver::EngineOpen() const { return OpenEngine() != nullptr; }

int M3ScannerDriver::DeviceType() const { return OpenEngine() ? OpenEngine()->deviceType : 0; }

// engineKind_ 1 is the laser, 2 the imager. After Close resets the engine its pointer is empty, so
// this gives null.
M3Engine* M3ScannerDriver::OpenEngine() const {
    if (engineKind_ == 1) return laser_.get();
    if (engineKind_ == 2) return imager_.get();
    return nullptr;
}

// Copies the open engine's error text; the result passes through unchanged.
int M3ScannerDriver::FromEngine(int result) {
    if (M3Engine* engine = OpenEngine()) errorText_ = engine->errorText;
    return result;
}

int M3ScannerDriver::Open(ui::WindowHandle window) {
    window_ = window;
    scanRequested_ = false;
    // Any earlier engine goes first, and its destructor closes its device and removes its hot
    // keys.
    laser_.reset();
    imager_.reset();
    engineKind_ = 0;
    laser_ = std::make_unique<M3Engine>(true);
    int laserResult = laser_->Bind();
    // The laser is tried first; a Bind failure skips its Open.
    if (laserResult == 0) {
        laserResult = laser_->Open(window);
        if (laserResult == 0) {
            engineKind_ = 1;
            AttachScanSource<M3ScanSource>(this);
            return 0;
        }
        laser_->Release();
    }
    // The laser's error text is kept here; the imager's failure does not replace it, and the
    // laser's code is what fails the call.
    errorText_ = laser_->errorText;
    laser_.reset();
    imager_ = std::make_unique<M3Engine>(false);
    if (imager_->Bind() == 0) {
        if (imager_->Open(window) == 0) {
            engineKind_ = 2;
            AttachScanSource<M3ScanSource>(this);
            return 0;
        }
        imager_->Release();
    }
    imager_.reset();
    return laserResult;
}

int M3ScannerDriver::Close() {
    if (M3Engine* engine = OpenEngine()) {
        // The library is unloaded before the engine is destroyed, so the destructor finds nothing
        // loaded and the device is not closed.
        engine->Release();
        errorText_ = engine->errorText;
        if (engineKind_ == 1) laser_.reset();
        else imager_.reset();
    }
    scanRequested_ = false;
    return 0;
}

int M3ScannerDriver::CancelScan() {
    int result = 0;
    // Closes the device and removes the hot keys; the library stays loaded and the engine stays
    // open for the driver.
    if (M3Engine* engine = OpenEngine()) result = FromEngine(engine->CloseDevice());
    scanRequested_ = false;
    return result;
}

int M3ScannerDriver::SetScanRequest(bool on) {
    // The flag gates the scan keys: OnKeyDown and OnKeyUp do nothing while it is off.
    if (!EngineOpen()) return NotInitialized();
    scanRequested_ = on;
    return 0;
}

void M3ScannerDriver::OnKeyDown(int) {
    if (M3Engine* engine = OpenEngine(); engine && scanRequested_) engine->Read();
}

void M3ScannerDriver::OnKeyUp() {
    if (M3Engine* engine = OpenEngine(); engine && scanRequested_) engine->ReadCancel();
}

void M3ScannerDriver::OnScanMessage() {
    M3Engine* engine = OpenEngine();
    if (!engine) return;
    Text label;
    // Cleared first, so a fetch that fails leaves an empty text and type 0 for the message that
    // follows.
    scanText_ = Text();
    scanType_ = 0;
    if (engine->GetScanData(label)) {
        // "]" and two characters: an AIM identifier in front of the data. A
        // label of "]" with fewer characters is kept whole, with type 0.
        if (label.StartsWith(u"]") && label.GetLength() >= 3) {
            scanType_ = MapAimSymbology(label[1], label[2]);
            scanText_ = label.Mid(3);
        } else {
            scanText_ = label;
        }
    }
    // Outside a blocking read nothing waits on the flag; the adapter re-posts the scan instead.
    if (blockingRead_) scanArrived_ = true;
}

int M3ScannerDriver::ReadBarcode(int timeout, bool softTrigger, Text& data, SymbologyCode& code) {
    M3Engine* engine = OpenEngine();
    if (!engine) return NotInitialized();
    // Saved and restored so the read leaves the caller's key setting as it found it.
    const bool requested = scanRequested_;
    blockingRead_ = true;
    scanArrived_ = false;
    // With a soft trigger the keys are shut out and the read is started here; otherwise the scan
    // keys start reads while this waits.
    scanRequested_ = !softTrigger;
    if (softTrigger) {
        // A cancel, a pause of one step and a new read, so a read already running does not hold
        // the new one.
        engine->ReadCancel();
        GetClock().Sleep(kPollStep);
        engine->Read();
    }
    // A timeout below one step runs no wait at all, and the read ends at once as a timeout.
    for (int step = 0; step < timeout / kPollStep && !scanArrived_; ++step) {
        // Handles what waits for this window, so the library's message
        // reaches the form and the driver while the read waits.
        ui::Message message;
        while (!scanArrived_ && ui::PeekMessage(message, window_, 0, 0, ui::PM_REMOVE)) {
            ui::TranslateMessage(message);
            ui::DispatchMessage(message);
        }
        if (scanArrived_) break;
        ui::WaitMessage(kPollStep);
    }
    // Restored on both outcomes, before the result is known.
    scanRequested_ = requested;
    blockingRead_ = false;
    if (scanArrived_) {
        data = scanText_;
        code = scanType_;
        return 0;
    }
    // The read still running is cancelled before the failure returns, so a late label does not
    // arrive unasked.
    engine->ReadCancel();
    return Fail(kScanWaitFailed, Text(u"Timeout waiting for scan!"));
}

int M3ScannerDriver::SetEnabledSymbologies(std::span<const SymbologyCode> codes) {
    M3Engine* engine = OpenEngine();
    // With no open engine this gives 0 and changes nothing, unlike GetEnabledSymbologies.
    if (!engine) return 0;
    return FromEngine(engine->SetSymbologies(codes));
}

int M3ScannerDriver::GetEnabledSymbologies(std::vector<SymbologyCode>& codes) {
    M3Engine* engine = OpenEngine();
    if (!engine) return NotInitialized();
    return FromEngine(engine->GetSymbologies(codes));
}

namespace {

constexpr int kLastScanKey = M3ScannerDriver::kFirstHotKey + kHotKeys - 1;
// The low word of a hot-key message: 0 for a press, 4096 for the key-up flag the keys were
// registered with.
constexpr ui::LParam kKeyDown = 0;
constexpr ui::LParam kKeyUp = 4096;
// The trigger mode in which presses start and stop scans in turn.
constexpr int kToggleMode = 1;

// The references are those of the re-posted scans.
class M3Adapter final : public VendorScanner<M3ScanSource> {
public:
    // The library's message, the re-posted scan and the hot keys all come to this adapter.
    void Register(DeviceDriverRegistry& registry) override {
        registry.Register(kScannerEngineMessage, *this);
        registry.Register(kMsgGenericScan, *this);
        registry.Register(ui::WM_HOTKEY, *this);
    }

    MessageTake Take(const DriverMessage& message) override {
        if (message.number == kMsgGenericScan) return MessageTake::Fetch;
        // The re-posted scan is always taken; the library's message and hot keys only while an
        // engine is open.
        return source_ && source_->EngineKind() != 0 ? MessageTake::Fetch : MessageTake::NotMine;
    }

    std::optional<Scan> FetchScan(const DriverMessage& message) override {
        if (message.number == kMsgGenericScan) {
            // A parameter that names no parked text carries no scan.
            std::optional<Text> data = TakeParkedText(static_cast<std::uintptr_t>(message.wParam));
            if (!data) return std::nullopt;
            return Scan{*data, SignedCodeText(static_cast<std::int32_t>(message.lParam))};
        }
        // Fetches and parks the label in the driver, which wakes a waiting blocking read.
        source_->OnScanMessage();
        if (!source_->BlockingReadInProgress()) {
            // Outside a blocking read the label comes back as message 1050 with the text parked in
            // wParam; this message itself yields no scan.
            PostMessageWithTextInWParam(message.messageWindow, kMsgGenericScan, source_->LastData(),
                                        static_cast<ui::LParam>(source_->LastCode()));
        }
        return std::nullopt;
    }

    // While a scan is requested, a press starts a scan and a release stops
    // it unless the driver keeps scanning; in toggle mode presses start and
    // stop in turn. A repeated press while the key is held is ignored. Keys
    // while no scan is requested change nothing, the held mark included.
    void OnHotKey(ui::WParam hotKeyId, ui::LParam flags) override {
        int id = static_cast<int>(hotKeyId);
        // Ids outside the three scan keys are ignored.
        if (!source_ || id < M3ScannerDriver::kFirstHotKey || id > kLastScanKey) return;
        if (!source_->ScanRequested()) return;
        // Example in toggle mode: the first press sets toggledOn_ and starts a read. A release
        // with KeepScanning off stops it and clears the mark; with it on the read goes on, and the
        // next press stops it.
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

std::unique_ptr<DriverAdapter> MakeM3Scanner() { return std::make_unique<M3Adapter>(); }

}  // namespace wc
