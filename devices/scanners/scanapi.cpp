// The ScanAPI scanner: its driver over the library's contract and its
// adapter. The adapter takes message 1045 (the code in wParam, a parked text
// in lParam) and the trigger key's registered message to the form's own
// window, which goes to the driver and then on its way.
#include "devices/scanners/scanapi.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"
#include "forms/posted_texts.h"
#include "foundation/numbers.h"
#include "platform/sound.h"
#include "platform/ui/message_loop.h"
#include "shell/application_state.h"

namespace wc {

namespace {

using TriggerScanner = VendorScanner<ScanApiTriggerSource>;

// Routes the ScanAPI family's window messages to whichever driver is attached. FetchScan tells the
// two registered messages apart by number: the data message becomes a Scan, and the trigger
// message is handed to the driver and yields nothing.
class ScanApiAdapter final : public TriggerScanner {
public:
    // Registers twice. The trigger message uses MessagePath::OwnWindowPassedOn, so the form's own
    // handling still sees it after the driver has.
    void Register(DeviceDriverRegistry& registry) override {
        registry.Register(kMsgScanApiData, *this);
        registry.Register(kRunTimeMessage, *this, MessagePath::OwnWindowPassedOn);
    }
    // Zero while no driver is attached. Otherwise it is the driver's trigger message, which stays
    // 0 until the driver's first Initialize.
    ui::MessageId RunTimeMessage() const override { return source_ ? source_->RegisteredMessage() : 0; }
    MessageTake Take(const DriverMessage& message) override {
        // The data message is always fetched. Any other message is fetched only under
        // FetchWhenOpen's rule.
        return message.number == kMsgScanApiData ? MessageTake::Fetch : FetchWhenOpen();
    }
    std::optional<Scan> FetchScan(const DriverMessage& message) override {
        if (message.number != kMsgScanApiData) {
            // Only the trigger state in wParam matters to the driver; the lParam is passed along
            // unused.
            source_->OnRegisteredMessage(message.wParam, message.lParam);
            return std::nullopt;
        }
        // A parameter that names no parked text carries no scan.
        std::optional<Text> data = TakeParkedText(static_cast<std::uintptr_t>(message.lParam));
        if (!data) return std::nullopt;
        // wParam is read back as a signed 32-bit code so that negative codes from unknown ids
        // survive the post. For example, id 99 maps to -99, which OnLabel posts as the 32-bit
        // pattern 4294967197 and which becomes -99 again here.
        return Scan{*data, SignedCodeText(static_cast<std::int32_t>(message.wParam))};
    }
};

enum EntryPoint : std::size_t { kInitialize, kUnInitialize, kSendCommand, kGetLastErrorCode, kGetLastErrorText };
constexpr const char* kEntryPoints[] = {"ScanAPI_Initialize", "ScanAPI_UnInitialize", "ScanAPI_SendCommand",
                                        "ScanAPI_GetLastErrorCode", "ScanAPI_GetLastErrorText"};

// Value 1 switches scanning on and 0 switches it off. The trigger press and release commands below
// are always sent with value 0.
constexpr int kScanningCommand = 9;
constexpr int kTriggerPressCommand = 1;
constexpr int kTriggerReleaseCommand = 2;
// The error text buffer holds this many units plus one more for a forced terminating zero.
constexpr int kErrorTextUnits = 280;
// A blocking read waits in rounds of this length, checking for trigger messages between rounds.
constexpr std::uint32_t kReadRoundMs = 100;

struct IdRow {
    int id;
    SymbologyCode code;
};
// Used by MapScanApiSymbology with a linear search. An id missing from this table maps to minus
// the id instead.
constexpr IdRow kScanApiIds[] = {
    {1, 1},   {2, 13},  {3, 19},  {4, 23},  {5, 25},  {6, 15},  {7, 16},  {8, 26},  {10, 21}, {11, 34},
    {12, 60}, {13, 71}, {14, 102}, {18, 37}, {19, 17}, {20, 70}, {21, 68}, {24, 33}, {32, 40}, {33, 41},
    {34, 42}, {35, 61}, {36, 62}, {37, 66}, {38, 106}, {40, 67}, {41, 65}, {42, 79}, {58, 74},
};

// One symbology command: value 1 when the list holds all (or any) of its
// codes, else 0. Command 42 (the add-on mode) has its own rule.
enum class Holds { All, Any, AddOnMode };
// One ScanAPI setting: the command number, the rule for computing its value, and the codes that
// rule tests.
struct CommandRow {
    int command;
    Holds rule;
    std::array<SymbologyCode, 8> codes;   // ended by 0
};
// Commands 110 to 112 each follow two codes (37/43, 38/44, 39/45): one send
// with either code, so enabling RSS-14 alone leaves it enabled.
constexpr CommandRow kSymbologyCommands[] = {
    {24, Holds::All, {1, 5, 9}},
    {23, Holds::All, {2, 6, 10}},
    {20, Holds::All, {3, 7, 11}},
    {21, Holds::All, {4, 8, 12}},
    {22, Holds::All, {108, 109, 110}},
    {42, Holds::AddOnMode, {}},
    {25, Holds::Any, {60}},
    {26, Holds::Any, {23, 34, 35, 46, 54, 59, 72, 73}},
    {27, Holds::Any, {13}},
    {29, Holds::Any, {13}},
    {28, Holds::Any, {71}},
    {33, Holds::Any, {15}},
    {35, Holds::Any, {16}},
    {37, Holds::Any, {19}},
    {39, Holds::Any, {21, 22}},
    {101, Holds::Any, {26}},
    {110, Holds::Any, {37, 43}},
    {111, Holds::Any, {38, 44}},
    {112, Holds::Any, {39, 45}},
    {150, Holds::Any, {61}},
    {151, Holds::Any, {62}},
    {153, Holds::Any, {106}},
    {155, Holds::Any, {66}},
    {156, Holds::Any, {65}},
    {157, Holds::Any, {67}},
    {170, Holds::Any, {33}},
    {171, Holds::Any, {36}},
    {173, Holds::Any, {40}},
    {174, Holds::Any, {42}},
    {175, Holds::Any, {41}},
    {211, Holds::Any, {68}},
    {212, Holds::Any, {17}},
    {222, Holds::Any, {107}},
    {223, Holds::Any, {74}},
};
// If the list holds any of these codes, add-on mode is nonzero.
constexpr SymbologyCode kAddOnCodes[] = {5, 6, 7, 8, 9, 10, 11, 12, 109, 110};
// If an add-on code is also present, any of these raises add-on mode from 1 to 2.
constexpr SymbologyCode kPlainUpcEanCodes[] = {1, 2, 3, 4, 108};

bool Contains(std::span<const SymbologyCode> codes, SymbologyCode code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool ContainsAny(std::span<const SymbologyCode> codes, std::span<const SymbologyCode> wanted) {
    // Zero entries in `wanted` are skipped, so padding never matches even when the caller's list
    // contains 0.
    return std::any_of(wanted.begin(), wanted.end(), [&](SymbologyCode c) { return c != 0 && Contains(codes, c); });
}

// `wanted` is the row's codes up to the first 0. When all eight slots are filled, as in the row
// for command 26, find returns end and the span covers all eight.
int CommandValue(const CommandRow& row, std::span<const SymbologyCode> codes) {
    std::span<const SymbologyCode> wanted(row.codes.data(),
                                          static_cast<std::size_t>(std::find(row.codes.begin(), row.codes.end(), 0) -
                                                                   row.codes.begin()));
    switch (row.rule) {
        case Holds::All:
            // For example, row 24 with codes {1, 5} gives 0 and with {1, 5, 9, 2} gives 1. An
            // empty `wanted` would give 1, because all_of over nothing is true.
            return std::all_of(wanted.begin(), wanted.end(), [&](SymbologyCode c) { return Contains(codes, c); });
        case Holds::Any:
            return ContainsAny(codes, wanted);
        case Holds::AddOnMode:
            // For example, {1, 5} gives 2, {5} gives 1, and {1} gives 0.
            if (!ContainsAny(codes, kAddOnCodes)) return 0;
            return ContainsAny(codes, kPlainUpcEanCodes) ? 2 : 1;
    }
    // Reached only if the rule holds a value outside the three enumerators.
    return 0;
}

// The codes the driver keeps as enabled; others are dropped.
bool KnownCode(SymbologyCode code) {
    return (code >= 1 && code <= 17) || code == 19 || code == 21 || code == 22 || code == 23 || code == 26 ||
           (code >= 33 && code <= 46) || code == 54 || code == 59 || code == 60 || code == 61 || code == 62 ||
           (code >= 65 && code <= 68) || (code >= 71 && code <= 74) || (code >= 106 && code <= 110);
}

// The one driver the library's callback reaches, and the lock a callback
// holds while it uses it, so the driver cannot go in the middle of one.
std::mutex callbackMutex;
// Set by Initialize and cleared by Detach. Both it and callbackMutex are read only by
// DeviceCallback, which holds the lock while it reads.
ScanApiScanner* callbackTarget = nullptr;

// Finds the family's adapter among the registered scanners. The result may be null, and every
// caller checks for that.
TriggerScanner* Adapter() { return FindDriver<TriggerScanner>(Scanners()); }

}  // namespace

std::unique_ptr<DriverAdapter> MakeScanApiScanner() { return std::make_unique<ScanApiAdapter>(); }

SymbologyCode MapScanApiSymbology(int id) {
    // Id 0 stays 0 rather than becoming -0. An id found in the table gives its row's code, and any
    // other id gives its negative.
    if (id == 0) return 0;
    for (const IdRow& row : kScanApiIds) {
        if (row.id == id) return row.code;
    }
    return -id;
}

std::vector<std::pair<int, int>> ScanApiSymbologyCommands(std::span<const SymbologyCode> codes) {
    std::vector<std::pair<int, int>> commands;
    // Every row yields a pair, including those whose value is 0. Each call therefore sends every
    // setting, switching off whatever the list does not ask for.
    for (const CommandRow& row : kSymbologyCommands) commands.emplace_back(row.command, CommandValue(row, codes));
    return commands;
}

ScanApiScanner& ScanApiScannerOf(ApplicationState& app) { return app.UpperParts.Get<ScanApiScanner>(); }

ScanApiScanner::~ScanApiScanner() {
    // Detach comes first so that no library callback or adapter can reach this driver while it is
    // being destroyed. A nonzero answer from the library only leaves scanning_ as it was.
    Detach();
    if (library_.Loaded()) {
        auto uninitialize = library_.Entry<decltype(&ScanAPI_UnInitialize)>(kUnInitialize);
        if (GuardedCall("ScanAPI_UnInitialize", kCloseFailed, [&] { return uninitialize(); }) == 0) scanning_ = false;
    }
}

void ScanApiScanner::Detach() {
    {
        std::lock_guard<std::mutex> lock(callbackMutex);
        // Taking the lock means any callback already running finishes first, and later callbacks
        // find no driver. The pointer is cleared only if it is this driver.
        if (callbackTarget == this) callbackTarget = nullptr;
    }
    // The adapter is detached only if it points at this driver, so another driver's attachment is
    // left untouched.
    if (TriggerScanner* adapter = Adapter(); adapter && adapter->Attached() == this) adapter->Attach(nullptr);
}

int ScanApiScanner::LoadLibrary() {
    // Detaching first keeps callbacks and the adapter away from this driver while Load unloads the
    // old library and binds the new one. On failure errorText_ receives Load's text.
    Detach();
    int result = library_.Load(Text(u"ScanAPI.dll"), kEntryPoints, Text(u"Error Loading ScanAPI.dll!\r\n"), errorText_);
    if (result == 0) scanning_ = false;
    return result;
}

int ScanApiScanner::UnloadLibrary() {
    Detach();
    library_.Unload();
    scanning_ = false;
    return 0;
}

Text ScanApiScanner::LibraryErrorText() {
    // If the library is not loaded, both entries are null. Anything thrown while reading them is
    // swallowed, leaving the buffer and number as far as they got.
    auto text = library_.Entry<decltype(&ScanAPI_GetLastErrorText)>(kGetLastErrorText);
    auto code = library_.Entry<decltype(&ScanAPI_GetLastErrorCode)>(kGetLastErrorCode);
    char16_t buffer[kErrorTextUnits + 1] = {};
    std::int32_t number = 0;
    try {
        text(buffer, kErrorTextUnits);
        number = code();
    } catch (...) {
    }
    buffer[kErrorTextUnits] = u'\0';
    // For example, the text "No device" with code 5 becomes "No device(5)".
    return TextFromVendorBuffer(buffer, kErrorTextUnits + 1) + u"(" + IntToText(number) + u")";
}

int ScanApiScanner::LibraryFailure(int code) { return Fail(code, LibraryErrorText()); }

int ScanApiScanner::SendCommand(int command, int value) {
    auto send = library_.Entry<decltype(&ScanAPI_SendCommand)>(kSendCommand);
    // The reserved third argument is always 0. The result is the library's own answer, or
    // kConfigureRefused if the call threw.
    return GuardedCall("ScanAPI_SendCommand", kConfigureRefused, [&] { return send(command, value, 0); });
}

int ScanApiScanner::Initialize(ui::WindowHandle window, ui::MessageId message) {
    if (!library_.Loaded()) return NotInitialized();
    scanning_ = false;
    // window_ and message_ are atomic because OnLabel reads them on the library's thread when it
    // posts.
    window_ = static_cast<std::uintptr_t>(window);
    message_ = message;
    {
        std::lock_guard<std::mutex> lock(callbackMutex);
        // The target is set before ScanAPI_Initialize so a callback arriving during or just after
        // the call already finds this driver. A failure undoes this through Detach.
        callbackTarget = this;
    }
    auto initialize = library_.Entry<decltype(&ScanAPI_Initialize)>(kInitialize);
    int result = GuardedCall("ScanAPI_Initialize", kOpenFailed, [&] {
        return initialize(&ScanApiScanner::DeviceCallback, static_cast<std::uintptr_t>(window), message);
    });
    if (result != 0) {
        Detach();
        return LibraryFailure(kOpenFailed);
    }
    // After an open, GetEnabledSymbologies reports an empty list until the next
    // SetEnabledSymbologies.
    enabled_.clear();
    // The message is registered once and kept across later Initialize calls.
    if (triggerMessage_ == 0) triggerMessage_ = ui::RegisterWindowMessage(u"Dev_ScannerMsg");
    if (TriggerScanner* adapter = Adapter()) adapter->Attach(this);
    return 0;
}

int ScanApiScanner::Uninitialize() {
    if (!library_.Loaded()) return NotInitialized();
    auto uninitialize = library_.Entry<decltype(&ScanAPI_UnInitialize)>(kUnInitialize);
    if (GuardedCall("ScanAPI_UnInitialize", kCloseFailed, [&] { return uninitialize(); }) != 0) {
        return LibraryFailure(kCloseFailed);
    }
    scanning_ = false;
    return 0;
}

int ScanApiScanner::StartScan(const ScanReferences& references) {
    if (!library_.Loaded()) return NotInitialized();
    if (SendCommand(kScanningCommand, 1) != 0) return LibraryFailure(kConfigureRefused);
    // The references reach the adapter only after scanning has actually been switched on. On
    // refusal, scanning_ and the references stay unchanged.
    if (TriggerScanner* adapter = Adapter()) adapter->references = references;
    scanning_ = true;
    return 0;
}

int ScanApiScanner::StopScan() {
    if (!library_.Loaded()) return NotInitialized();
    if (SendCommand(kScanningCommand, 0) != 0) return LibraryFailure(kConfigureRefused);
    scanning_ = false;
    return 0;
}

void ScanApiScanner::Trigger(ui::WParam wParam) {
    if (!scanning_ || !library_.Loaded()) return;
    // wParam 1 presses the trigger and 0 releases it. Other values are ignored, as are the command
    // results.
    if (wParam == 1) SendCommand(kTriggerPressCommand, 0);
    else if (wParam == 0) SendCommand(kTriggerReleaseCommand, 0);
}

void ScanApiScanner::OnRegisteredMessage(ui::WParam wParam, ui::LParam) { Trigger(wParam); }

int ScanApiScanner::ReadBarcode(int timeout, bool softTrigger, Text& data, SymbologyCode& code,
                                ui::WindowHandle window) {
    if (!library_.Loaded()) return NotInitialized();
    // Begun before scanning starts, so a label arriving at any point from here on goes to read_
    // rather than being posted to the form.
    read_.Begin();
    // Records the state to restore afterwards. Scanning that was already on stays on after the
    // read.
    const bool wasScanning = scanning_;
    auto fail = [&](int result) {
        read_.End();
        return LibraryFailure(result);
    };
    if (!wasScanning) {
        if (SendCommand(kScanningCommand, 1) != 0) return fail(kConfigureRefused);
        // Without the soft trigger, scanning_ must be true so that Trigger acts on the user's key
        // between rounds. With the soft trigger it stays false, so scanning is switched off again
        // at the end.
        if (!softTrigger) scanning_ = true;
    }
    if (softTrigger && SendCommand(kTriggerPressCommand, 0) != 0) {
        read_.End();
        // The error text is taken before the switch-off command can replace the library's last
        // error.
        Text text = LibraryErrorText();
        if (!scanning_) SendCommand(kScanningCommand, 0);
        return Fail(kConfigureRefused, text);
    }
    // Without the soft trigger the user's trigger key pulls it: its message
    // to the form's window is taken between the rounds.
    auto takeTriggerMessage = [&] {
        ui::Message m;
        if (triggerMessage_ != 0 && ui::PeekMessage(m, window, triggerMessage_, triggerMessage_, ui::PM_REMOVE)) {
            Trigger(m.wParam);
        }
    };
    // This rounds the timeout up to whole rounds, with at least one. For example, 250 ms gives
    // (250 + 99) / 100 = 3 rounds, and 0 or a negative timeout gives 1.
    const int rounds = std::max(1, (std::max(timeout, 0) + static_cast<int>(kReadRoundMs) - 1) /
                                       static_cast<int>(kReadRoundMs));
    int outcome = read_.Wait(rounds, kReadRoundMs, softTrigger ? std::function<void()>() : takeTriggerMessage);
    read_.End();
    // data and code are written only when a label arrived. Otherwise the caller's values are left
    // as they were.
    if (outcome == CallbackRead::kLabel) {
        data = read_.Data();
        code = read_.Code();
    }
    if (!softTrigger) {
        if (!wasScanning) {
            // A refusal to switch off here is returned before, and in place of, the read's own
            // outcome.
            if (SendCommand(kScanningCommand, 0) != 0) return LibraryFailure(kConfigureRefused);
            scanning_ = false;
        }
    } else {
        SendCommand(kTriggerReleaseCommand, 0);
        if (!scanning_ && SendCommand(kScanningCommand, 0) != 0) return LibraryFailure(kConfigureRefused);
    }
    // kWaiting means neither a label nor an end arrived within the rounds. Any other non-label
    // outcome is an end offered by OnScanEnd, reported with its text.
    if (outcome == CallbackRead::kWaiting) return Fail(kReadTimedOut, Text(u"Timeout reading barcode!"));
    if (outcome != CallbackRead::kLabel) return Fail(kScanWaitFailed, read_.EndText());
    return 0;
}

int ScanApiScanner::SetEnabledSymbologies(std::span<const SymbologyCode> codes) {
    if (!library_.Loaded()) return NotInitialized();
    // Commands are sent in table order. The first refusal stops the loop, leaving earlier commands
    // applied and enabled_ unchanged.
    for (const auto& [command, value] : ScanApiSymbologyCommands(codes)) {
        if (SendCommand(command, value) != 0) return LibraryFailure(kConfigureRefused);
    }
    enabled_.clear();
    // Known codes are kept in the caller's order, duplicates included. Unknown codes are dropped
    // even though the commands above have already been sent.
    for (SymbologyCode code : codes) {
        if (KnownCode(code)) enabled_.push_back(code);
    }
    return 0;
}

int ScanApiScanner::GetEnabledSymbologies(std::vector<SymbologyCode>& codes) {
    if (!library_.Loaded()) return NotInitialized();
    // Returns the list the driver stored; the device itself is not asked.
    codes = enabled_;
    return 0;
}

// On the library's thread: a label goes to a waiting read, else to the form
// as a posted message.
void ScanApiScanner::OnLabel(const Text& data, SymbologyCode code) {
    // OfferLabel refuses when no read is waiting. The label is then posted, with the code widened
    // through 32 bits to fit wParam.
    if (!read_.OfferLabel(data, code)) {
        PostFromVendorLibrary(window_.load(), message_.load(),
                              static_cast<std::uintptr_t>(static_cast<std::uint32_t>(code)), 0, data.c_str(),
                              kVendorTextInLParam);
    }
    // Every label, read or delivered, is announced with the program's scan sound.
    PlayResourceSound(kScanSoundResource);
}

void ScanApiScanner::OnScanEnd(int eventType) {
    Text text = LibraryErrorText();
    // Any other event type keeps the library's text alone. The end is offered as -1 in every case.
    if (eventType == kScanApiWrongMessage) text = u"Scanner has received the wrong message!\r\n" + text;
    else if (eventType == kScanApiTimeout) text = u"Scanner timeout!\r\n" + text;
    read_.OfferEnd(-1, text);
}

int ScanApiScanner::DeviceCallback(int eventType, std::uint32_t value, const void* data) {
    // The lock is held for all of the handling, including posting and the sound, so Detach cannot
    // finish while this driver is still in use.
    std::lock_guard<std::mutex> lock(callbackMutex);
    ScanApiScanner* scanner = callbackTarget;
    if (!scanner) return 0;
    if (eventType == kScanApiLabelText) {
        const auto* text = static_cast<const char16_t*>(data);
        scanner->OnLabel(text ? Text(text) : Text(), MapScanApiSymbology(static_cast<int>(value)));
    } else if (eventType == kScanApiLabelBytes) {
        // For example, value 0x000A05 gives a length of 10 and id 5. The bytes are read as
        // Latin-1.
        const auto length = static_cast<std::size_t>((value >> 8) & 0xFFFF);
        const auto* bytes = static_cast<const char*>(data);
        Text text = bytes ? Text::FromLatin1(std::string_view(bytes, length)) : Text();
        scanner->OnLabel(text, MapScanApiSymbology(static_cast<int>(value & 0xFF)));
    } else {
        scanner->OnScanEnd(eventType);
    }
    return 0;
}

}  // namespace wc
