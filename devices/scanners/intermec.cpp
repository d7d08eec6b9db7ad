// The Intermec scanner: its driver over the wrapper's contract, its label
// queue, and its adapter. Message 1036 names, in its wParam, the key under
// which the wrapper queued the label; a key not queued gives no scan.
#include "devices/scanners/intermec.h"

#include <algorithm>

#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"
#include "shell/application_state.h"

// Called on the wrapper's thread through QueueLabel while GetScanData takes nodes on the message
// thread, so every access goes through the same lock.
void IntermecScanQueue::Add(Node node) {
    std::lock_guard<std::mutex> lock(mutex);
    nodes.push_back(std::move(node));
}

// StartScan empties the queue so a key from an earlier scan cannot match a label left behind.
void IntermecScanQueue::RemoveAll() {
    std::lock_guard<std::mutex> lock(mutex);
    nodes.clear();
}

// Searches from the oldest node, so with a key queued twice the older label is taken. Example:
// keys 5, 6, 7 queued and key 6 asked for gives 6's text and symbology, drops 5 and 6, and leaves
// 7.
bool IntermecScanQueue::RemoveByOwner(std::uint32_t key, wc::Text& text, std::int32_t& symbology) {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = std::find_if(nodes.begin(), nodes.end(), [key](const Node& node) { return node.key == key; });
    if (found == nodes.end()) return false;
    text = std::move(found->text);
    symbology = found->symbology;
    // The text was already moved out, so erasing the found node with the older ones loses nothing
    // that is returned.
    nodes.erase(nodes.begin(), found + 1);
    return true;
}

std::size_t IntermecScanQueue::Size() {
    std::lock_guard<std::mutex> lock(mutex);
    return nodes.size();
}

namespace wc {

namespace {

// Registers for message 1036 alone; the scan source it fetches from is the driver attached by
// StartScan.
class IntermecAdapter final : public VendorScanner<IntermecScanSource> {
public:
    void Register(DeviceDriverRegistry& registry) override { registry.Register(kMsgIntermecScan, *this); }
    MessageTake Take(const DriverMessage&) override { return FetchWhenOpen(); }
    // A key that is not queued still reaches the page, with an empty text
    // and the code 0.
    std::optional<Scan> FetchScan(const DriverMessage& message) override {
        Text data;
        std::int32_t code = 0;
        if (!source_->GetScanData(message.wParam, data, code)) return Scan{Text(), SignedCodeText(0)};
        return Scan{data, SignedCodeText(code)};
    }
};

// Indexes into kEntryPoints, so both lists must keep the same order. The index also sets the code
// of a missing export: 1001 plus the index, from 1001 for IFreeWCharP to 1015 for
// IGetConfigurationCommand.
enum EntryPoint : std::size_t {
    kFreeWCharP,
    kFreeIntP,
    kGetMsgLastErrorBuff,
    kInitialize,
    kUninitialize,
    kEnumDevices,
    kConnect,
    kDisconnect,
    kEnable,
    kDisable,
    kScanBarcode,
    kSetEnabledSymbologies,
    kGetEnabledSymbologies,
    kSendConfigurationCommand,
    kGetConfigurationCommand,
};
constexpr const char* kEntryPoints[] = {
    "IFreeWCharP", "IFreeIntP", "IGetMsgLastErrorBuff", "IInitialize", "IUninitialize", "IEnumDevices",
    "IConnect", "IDisconnect", "IEnable", "IDisable", "IScanBarcode", "ISetEnabledSymbologies",
    "IGetEnabledSymbologies", "ISendConfigurationCommand", "IGetConfigurationCommand",
};

// The driver's own failure code, returned with "Not initialized!" and passed to every GuardedCall
// of an API function.
constexpr int kNotInitializedCode = 1;
constexpr int kLibraryNotLoadableCode = 1000;
// A missing export at index i gives this plus i, e.g. IEnable at 8 gives 1009.
constexpr int kFirstMissingEntryCode = 1001;
// ReadBarcode allocates one unit more than this; QueueLabel clamps labels to the same count.
constexpr int kScanBufferUnits = 8192;
// The most units read of a text the wrapper hands out.
constexpr std::size_t kMaxWrapperTextUnits = 65536;

// The Intermec adapter in the client's scanner set, or null when that set has none.
VendorScanner<IntermecScanSource>* Adapter() { return FindDriver<VendorScanner<IntermecScanSource>>(Scanners()); }

// A zero-ended text of the wrapper, read to its end or the bound.
Text WrapperText(const char16_t* text) { return TextFromVendorBuffer(text, text ? kMaxWrapperTextUnits : 0); }

// The command as the wrapper takes it: each unit's low 8 bits.
std::string NarrowCommand(const Text& command) {
    std::string narrow;
    narrow.reserve(static_cast<std::size_t>(command.GetLength()));
    for (char16_t unit : command.view()) narrow += static_cast<char>(unit & 0xFF);
    return narrow;
}

}  // namespace

// The adapter starts with no driver attached; StartScan attaches one.
std::unique_ptr<DriverAdapter> MakeIntermecScanner() { return std::make_unique<IntermecAdapter>(); }

IntermecScanner& IntermecScannerOf(ApplicationState& app) { return app.UpperParts.Get<IntermecScanner>(); }

// Without an adapter a function-local static set is returned, so callers always get a reference;
// scans written there reach no adapter.
ScanReferences& IntermecScanTargets() {
    static ScanReferences none;
    auto* adapter = FindDriver<VendorScanner<IntermecScanSource>>(Scanners());
    return adapter ? adapter->references : none;
}

// A scan still running is ended first and the wrapper released before the
// queue goes, so the wrapper's thread no longer reaches it.
IntermecScanner::~IntermecScanner() {
    Detach();
    if (library_.Loaded() && enabled_) {
        auto disable = library_.Entry<decltype(&IDisable)>(kDisable);
        GuardedCall("IDisable", kNotInitializedCode, [&] { return disable(api_); });
    }
    library_.Unload();
}

// The same before a library is loaded again or a detection try gives it
// up: a scan still running is ended and an initialised API uninitialised.
void IntermecScanner::ReleaseLibrary() {
    // Both flags are cleared whatever the calls return, so a later LoadLibrary never disables or
    // uninitialises an API it did not start.
    Detach();
    if (library_.Loaded() && enabled_) {
        auto disable = library_.Entry<decltype(&IDisable)>(kDisable);
        GuardedCall("IDisable", kNotInitializedCode, [&] { return disable(api_); });
    }
    enabled_ = false;
    if (library_.Loaded() && initialised_) {
        auto uninitialize = library_.Entry<decltype(&IUninitialize)>(kUninitialize);
        GuardedCall("IUninitialize", kNotInitializedCode, [&] { return uninitialize(api_); });
    }
    initialised_ = false;
    library_.Unload();
}

// Only detaches when this driver is the attached one, so another driver's attachment is left
// alone.
void IntermecScanner::Detach() {
    if (auto* adapter = Adapter(); adapter && adapter->Attached() == this) adapter->Attach(nullptr);
}

int IntermecScanner::NotLoaded() { return Fail(kNotInitializedCode, Text(u"Not initialized!")); }

// Fetches the wrapper's last error text, hands the buffer back through IFreeWCharP and keeps the
// text in errorText_. An exception from either call leaves the text empty. The result comes back
// unchanged so callers can write return WrapperFailure(result).
int IntermecScanner::WrapperFailure(int result) {
    auto lastError = library_.Entry<decltype(&IGetMsgLastErrorBuff)>(kGetMsgLastErrorBuff);
    auto freeText = library_.Entry<decltype(&IFreeWCharP)>(kFreeWCharP);
    Text text;
    try {
        char16_t* owned = lastError(api_);
        text = WrapperText(owned);
        if (owned) freeText(owned);
    } catch (...) {
    }
    errorText_ = text;
    return result;
}

int IntermecScanner::LoadLibrary() {
    // Any earlier library is ended and unloaded first, so a reload starts from nothing.
    ReleaseLibrary();
    int result = library_.Load(Text(u"IntermecDLL.dll"), kEntryPoints, Text(u"Error Loading DLL!\r\n"), errorText_);
    if (result == kLibraryNotLoadable) return kLibraryNotLoadableCode;
    if (result == kEntryPointMissing) {
        const std::size_t missing = library_.MissingEntry();
        // The name skips its first character: a missing "IEnable" (index 8) reads "Error loading
        // function Enable from IntermecDLL.dll" and returns 1009.
        errorText_ = u"Error loading function " + Text::FromUtf8(kEntryPoints[missing] + 1) +
                     u" from IntermecDLL.dll";
        return kFirstMissingEntryCode + static_cast<int>(missing);
    }
    auto initialize = library_.Entry<decltype(&IInitialize)>(kInitialize);
    result = GuardedCall("IInitialize", kNotInitializedCode, [&] { return initialize(&api_); });
    // On failure the library stays loaded but initialised_ stays false, so ReleaseLibrary will not
    // call IUninitialize for it.
    if (result != 0) return Fail(result, Text(u"Error initializing scanner API!"));
    initialised_ = true;
    return 0;
}

int IntermecScanner::Uninitialize() {
    // With no library there is nothing to end, so this reports success.
    if (!library_.Loaded()) return 0;
    // Detached before the wrapper goes so the adapter no longer fetches from a released driver.
    Detach();
    auto uninitialize = library_.Entry<decltype(&IUninitialize)>(kUninitialize);
    int result = GuardedCall("IUninitialize", kNotInitializedCode, [&] { return uninitialize(api_); });
    // The wrapper's error text is fetched before the library is unloaded below; the unload happens
    // whether or not IUninitialize succeeded.
    if (result != 0) WrapperFailure(result);
    library_.Unload();
    enabled_ = false;
    initialised_ = false;
    return result;
}

int IntermecScanner::EnumDevices(Text& first, Text& second, int& count, const Text& separator) {
    // When no library is loaded, one is loaded for this call alone and released at the end, so
    // enumeration works before a scanner is set up.
    const bool loadedHere = !library_.Loaded();
    if (loadedHere) {
        // A load failure returns its own code (1000, 1001 to 1015, or IInitialize's) and leaves
        // the outputs untouched.
        if (int result = LoadLibrary(); result != 0) return result;
    }
    auto enumDevices = library_.Entry<decltype(&IEnumDevices)>(kEnumDevices);
    auto freeText = library_.Entry<decltype(&IFreeWCharP)>(kFreeWCharP);
    char16_t* firstList = nullptr;
    char16_t* secondList = nullptr;
    int devices = 0;
    int result = GuardedCall("IEnumDevices", kNotInitializedCode, [&] {
        return enumDevices(api_, &firstList, &secondList, &devices, separator.c_str());
    });
    // The outputs are written only on success; on failure they keep what the caller had.
    if (result == 0) {
        first = WrapperText(firstList);
        second = WrapperText(secondList);
        count = devices;
    } else {
        WrapperFailure(result);
    }
    // Lists the library handed out go back to it whatever it answered.
    GuardedCall("IFreeWCharP", 0, [&] {
        if (firstList) freeText(firstList);
        if (secondList) freeText(secondList);
        return 0;
    });
    if (loadedHere) {
        // Uninitialize may replace errorText_ with its own failure, so the enumeration's text is
        // put back.
        Text kept = errorText_;
        Uninitialize();
        errorText_ = kept;
    }
    return result;
}

int IntermecScanner::Connect(int first, int second) {
    // Connect and Disconnect report success with no library, unlike the scan calls, which give 1
    // "Not initialized!".
    if (!library_.Loaded()) return 0;
    auto connect = library_.Entry<decltype(&IConnect)>(kConnect);
    int result = GuardedCall("IConnect", kNotInitializedCode, [&] { return connect(api_, first, second); });
    return result == 0 ? 0 : WrapperFailure(result);
}

int IntermecScanner::Disconnect() {
    if (!library_.Loaded()) return 0;
    auto disconnect = library_.Entry<decltype(&IDisconnect)>(kDisconnect);
    int result = GuardedCall("IDisconnect", kNotInitializedCode, [&] { return disconnect(api_); });
    return result == 0 ? 0 : WrapperFailure(result);
}

int IntermecScanner::StartScan(ui::WindowHandle window, ui::MessageId message) {
    if (!library_.Loaded()) return NotLoaded();
    // Labels of an earlier scan are dropped before the wrapper starts queuing new ones.
    queue_.RemoveAll();
    // Attached before IEnable so that a label posted as soon as the wrapper is enabled already
    // finds this driver.
    if (auto* adapter = Adapter()) adapter->Attach(this);
    auto enable = library_.Entry<decltype(&IEnable)>(kEnable);
    int result = GuardedCall("IEnable", kNotInitializedCode, [&] {
        // The wrapper gets the queue, the function that fills it, the poster and the window as an
        // integer with the message number, and it posts 1036 with each label's key.
        return enable(api_, &queue_, &IntermecScanner::QueueLabel, kVendorPoster,
                      static_cast<std::uintptr_t>(window), message);
    });
    if (result != 0) return WrapperFailure(result);
    enabled_ = true;
    return 0;
}

// The queue keeps its labels: their messages may still be on their way.
int IntermecScanner::CancelScan() {
    if (!library_.Loaded()) return NotLoaded();
    auto disable = library_.Entry<decltype(&IDisable)>(kDisable);
    int result = GuardedCall("IDisable", kNotInitializedCode, [&] { return disable(api_); });
    if (result != 0) return WrapperFailure(result);
    enabled_ = false;
    return 0;
}

int IntermecScanner::ReadBarcode(Text& data, SymbologyCode& code, int timeout, bool softTrigger) {
    if (!library_.Loaded()) return NotLoaded();
    // One unit larger than the capacity passed to the wrapper.
    std::vector<char16_t> buffer(kScanBufferUnits + 1);
    int length = 0;
    std::int32_t symbology = 0;
    auto scan = library_.Entry<decltype(&IScanBarcode)>(kScanBarcode);
    int result = GuardedCall("IScanBarcode", kNotInitializedCode, [&] {
        return scan(api_, buffer.data(), kScanBufferUnits, &length, &symbology, timeout, softTrigger ? 1 : 0);
    });
    if (result != 0) return WrapperFailure(result);
    // The length is clamped to 0..8192: a negative length gives an empty text and 9000 gives 8192
    // units.
    data = Text(buffer.data(), static_cast<std::size_t>(std::clamp(length, 0, kScanBufferUnits)));
    code = MapIntermecSymbology(symbology);
    return 0;
}

int IntermecScanner::SetEnabledSymbologies(std::span<const SymbologyCode> codes) {
    if (!library_.Loaded()) return NotLoaded();
    // Each code is mapped to the wrapper's id, in the caller's order; an empty span passes a count
    // of 0.
    std::vector<std::int32_t> ids;
    ids.reserve(codes.size());
    for (SymbologyCode code : codes) ids.push_back(MapToIntermecSymbology(code));
    auto set = library_.Entry<decltype(&ISetEnabledSymbologies)>(kSetEnabledSymbologies);
    int result = GuardedCall("ISetEnabledSymbologies", kNotInitializedCode,
                             [&] { return set(api_, ids.data(), static_cast<int>(ids.size())); });
    return result == 0 ? 0 : WrapperFailure(result);
}

int IntermecScanner::GetEnabledSymbologies(std::vector<SymbologyCode>& codes) {
    if (!library_.Loaded()) return NotLoaded();
    auto get = library_.Entry<decltype(&IGetEnabledSymbologies)>(kGetEnabledSymbologies);
    auto freeArray = library_.Entry<decltype(&IFreeIntP)>(kFreeIntP);
    std::int32_t* ids = nullptr;
    int count = 0;
    int result = GuardedCall("IGetEnabledSymbologies", kNotInitializedCode, [&] { return get(api_, &ids, &count); });
    if (result == 0) {
        // The caller's list is replaced only on success; each id is then mapped back to the
        // client's code.
        codes = CodesFromVendorArray(ids, count);
        for (SymbologyCode& code : codes) code = MapIntermecSymbology(code);
    }
    // The array the library handed out goes back to it whatever it answered.
    if (ids) GuardedCall("IFreeIntP", 0, [&] { return freeArray(ids); });
    return result == 0 ? 0 : WrapperFailure(result);
}

int IntermecScanner::SendConfigurationCommand(const Text& command) {
    if (!library_.Loaded()) return NotLoaded();
    const std::string narrow = NarrowCommand(command);
    auto send = library_.Entry<decltype(&ISendConfigurationCommand)>(kSendConfigurationCommand);
    int result = GuardedCall("ISendConfigurationCommand", kNotInitializedCode,
                             [&] { return send(api_, narrow.c_str(), static_cast<int>(narrow.size())); });
    return result == 0 ? 0 : WrapperFailure(result);
}

int IntermecScanner::GetConfigurationCommand(const Text& command, Text& reply) {
    if (!library_.Loaded()) return NotLoaded();
    const std::string narrow = NarrowCommand(command);
    // The reply may take the command's byte count plus 10, e.g. 16 bytes for a 6-byte command.
    const int capacity = static_cast<int>(narrow.size()) + 10;
    std::vector<char> buffer(static_cast<std::size_t>(capacity));
    int length = 0;
    auto get = library_.Entry<decltype(&IGetConfigurationCommand)>(kGetConfigurationCommand);
    int result = GuardedCall("IGetConfigurationCommand", kNotInitializedCode, [&] {
        return get(api_, narrow.c_str(), static_cast<int>(narrow.size()), buffer.data(), capacity, &length);
    });
    if (result != 0) return WrapperFailure(result);
    // Each reply byte becomes one unit; a length outside 0..capacity is clamped.
    reply = Text::FromLatin1(std::string_view(buffer.data(), static_cast<std::size_t>(std::clamp(length, 0, capacity))));
    return 0;
}

bool IntermecScanner::GetScanData(ui::WParam key, Text& data, std::int32_t& code) {
    std::int32_t symbology = 0;
    // The key is cut to 32 bits to match the queue; the outputs are written only when a label was
    // found.
    if (!queue_.RemoveByOwner(static_cast<std::uint32_t>(key), data, symbology)) return false;
    code = MapIntermecSymbology(symbology);
    return true;
}

// On the wrapper's thread: the label is copied into a node of the queue.
int IntermecScanner::QueueLabel(IntermecScanQueue* queue, std::uint32_t key, const char16_t* label, int length,
                                std::int32_t symbology) {
    // -1 tells the wrapper nothing was queued, for a null queue or a throw such as a failed
    // allocation.
    if (!queue) return -1;
    try {
        // A negative length gives an empty text; more than 8192 units are cut to 8192.
        const auto units = static_cast<std::size_t>(std::clamp(length, 0, kScanBufferUnits));
        // A null label is still queued, as an empty text under its key, so the posted message
        // finds its node.
        queue->Add({key, label ? Text(label, units) : Text(), symbology});
        return 0;
    } catch (...) {
        return -1;
    }
}

}  // namespace wc
