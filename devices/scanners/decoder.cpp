// The decoder.dll scanner's driver (decoder.h) and its adapter: message
// 1038 carries the label the decode thread parked and its code.
#include "devices/scanners/decoder.h"

#include <algorithm>

#include "devices/device_messages.h"
#include "devices/scanners/decoder_contract.h"
#include "devices/scanners/scanners.h"
#include "forms/posted_texts.h"
#include "foundation/numbers.h"
#include "platform/sound.h"
#include "platform/ui/message_loop.h"

namespace wc {

namespace {

// Indices into kEntryPoints, which library_.Entry takes, so this order must match the names in the
// array one for one; a new entry point goes at the same position in both.
enum EntryPoint : std::size_t {
    kConnect,
    kDisconnect,
    kInitAsyncDecode,
    kAsyncDecode,
    kCancelAsyncDecode,
    kGetAsyncDecodeResult,
    kGetMaxMessageChars,
    kEnableDisableSymbology,
    kReadSymbologyConfig,
    kWriteSymbologyConfig,
};
// The exported names library_.Load binds when LoadLibrary runs, each found again through its
// EntryPoint index.
constexpr const char* kEntryPoints[] = {
    "decConnect",           "decDisconnect",           "decInitAsyncDecode",     "decAsyncDecode",
    "decCancelAsyncDecode", "decGetAsyncDecodeResult", "decGetMaxMessageChars",  "decEnableDisableSymbology",
    "decReadSymbologyConfig", "decWriteSymbologyConfig",
};

constexpr std::int32_t kDecodeTimeout = 2000000000;
// Passed to decEnableDisableSymbology with 0 to disable every symbology at once before the chosen
// ones are enabled again.
constexpr std::int32_t kAllSymbologies = 100;
// The answer of decReadSymbologyConfig that makes ReadConfig read again into the five-word record.
constexpr int kLongRecordNeeded = 15;
// A read result GetEnabledSymbologies skips instead of failing the whole list.
constexpr int kNoSuchSymbology = 10;
// Used when decGetMaxMessageChars fails; the decode buffer then holds 4097 bytes.
constexpr std::uint16_t kDefaultMaxChars = 4096;
// One wait of the decode thread on event_ before it looks at stop_ again.
constexpr std::uint32_t kThreadWait = 2000;
// One polling round of ReadBarcode, and the pause between a soft-trigger cancel and the next
// decode.
constexpr std::uint32_t kPollStep = 100;

// The driver the static hook procedure reaches. Each constructor sets it; the destructor clears it
// only if it still points at that object, so a newer driver's registration outlives an older one's
// destruction.
std::atomic<DecoderScanner*> instance{nullptr};

// For example, 5 gives "(5)!", appended to the error texts below.
Text CodeInParentheses(int code) { return u"(" + IntToText(code) + u")!"; }

}  // namespace

DecoderScanner::DecoderScanner() { instance = this; }

// The scan source is detached and the hook removed before the thread and library go, so no trigger
// key or page call reaches a half-destroyed driver.
DecoderScanner::~DecoderScanner() {
    DetachScanSource<DecoderScanSource>(this);
    RemoveHook();
    ReleaseLibrary();
    DecoderScanner* self = this;
    instance.compare_exchange_strong(self, nullptr);
}

// The hook and thread both call the library's entry points, so both are ended before the library
// is replaced. A failed load returns its code and leaves scanRequested_ as it was.
int DecoderScanner::LoadLibrary() {
    RemoveHook();
    ReleaseLibrary();
    int result = library_.Load(Text(u"decoder.dll"), kEntryPoints, Text(u"Error Loading DLL!\r\n"), errorText_);
    if (result != 0) return result;
    scanRequested_ = false;
    return 0;
}

int DecoderScanner::UnloadLibraries() {
    RemoveHook();
    ReleaseLibrary();
    return 0;
}

// Order: connect, arm asynchronous decoding with SignalEvent on event_, install the hook, start
// the thread, attach the scan source. A failing step undoes those before it, and the first
// failure's code is what returns.
int DecoderScanner::Open(ui::WindowHandle window, ui::MessageId message) {
    if (!library_.Loaded()) return NotInitialized();
    // A decode thread let go inside the library keeps its stop flag.
    if (!StopThread()) return Fail(-1, Text(u"Error creating scanner decoding thread!"));
    blockingRead_ = false;
    hookBypass_ = false;
    window_ = window;
    message_ = message;
    auto disconnect = [&] {
        auto call = library_.Entry<decltype(&decDisconnect)>(kDisconnect);
        GuardedCall("decDisconnect", kCloseFailed, [&] { return call(); });
    };
    auto connect = library_.Entry<decltype(&decConnect)>(kConnect);
    if (int code = GuardedCall("decConnect", kOpenFailed, [&] { return connect(); }); code != 0) {
        return Fail(kOpenFailed, u"Error opening scanner device " + CodeInParentheses(code));
    }
    event_.Reset();
    auto init = library_.Entry<decltype(&decInitAsyncDecode)>(kInitAsyncDecode);
    if (int code = GuardedCall("decInitAsyncDecode", kConfigureRefused, [&] { return init(SignalEvent, &event_); });
        code != 0) {
        disconnect();
        return Fail(kConfigureRefused, u"Error initializing scanner async decode " + CodeInParentheses(code));
    }
    // From here on, trigger keys reach OnTriggerKey through HookProcedure and the instance
    // pointer.
    hook_ = ui::SetKeyboardHookForKeys(HookProcedure, kTriggerKeys);
    if (hook_ == ui::HookHandle::None) {
        disconnect();
        return Fail(-1, Text(u"Error creating keyboard hook for trigger key detection!\r\n"));
    }
    stop_ = false;
    // Reset here, not on the thread: a decode that ends before the thread
    // runs keeps its signal.
    event_.Reset();
    if (!thread_.Start([this] { DecodeLoop(); })) {
        disconnect();
        RemoveHook();
        return Fail(-1, Text(u"Error creating scanner decoding thread!"));
    }
    AttachScanSource<DecoderScanSource>(this);
    return 0;
}

// The thread and hook end before decDisconnect, so neither calls into a disconnected device. The
// library stays loaded until UnloadLibraries or the destructor.
int DecoderScanner::Close() {
    if (!library_.Loaded()) return NotInitialized();
    StopThread();
    RemoveHook();
    DetachScanSource<DecoderScanSource>(this);
    auto disconnect = library_.Entry<decltype(&decDisconnect)>(kDisconnect);
    if (int code = GuardedCall("decDisconnect", kCloseFailed, [&] { return disconnect(); }); code != 0) {
        return Fail(kCloseFailed, u"Error closing scanner device " + CodeInParentheses(code));
    }
    return 0;
}

// Gates only trigger-key presses in OnTriggerKey; a release cancels whatever this flag holds.
int DecoderScanner::SetScanRequest(bool on) {
    if (!library_.Loaded()) return NotInitialized();
    scanRequested_ = on;
    return 0;
}

// The page's scan request is saved and restored around the read. While it runs, a physical trigger
// starts decodes only when softTrigger is false; with softTrigger the hook is bypassed and the
// driver cancels any decode and starts its own.
int DecoderScanner::ReadBarcode(int timeout, bool softTrigger, Text& data, SymbologyCode& code) {
    if (!library_.Loaded()) return NotInitialized();
    const bool requested = scanRequested_;
    scanRequested_ = !softTrigger;
    // Cleared before the decode starts: a decode that ends before the wait
    // below begins keeps its label.
    resultReady_ = false;
    resultEvent_.Reset();
    blockingRead_ = true;
    if (softTrigger) {
        hookBypass_ = true;
        // While this is true the decode thread resets the event without fetching, so the cancelled
        // decode's signal yields no label.
        decodeCancelled_ = true;
        CancelDecode();
        // The library needs a moment between a cancel and the next decode.
        GetClock().Sleep(kPollStep);
        decodeCancelled_ = false;
        StartDecode();
    }
    // Rounds of 100 ms; each looks at the queue, so the trigger key's hook
    // runs, and ends as soon as the decode thread has a label.
    for (int round = 0; round < timeout / static_cast<int>(kPollStep); ++round) {
        if (resultReady_) break;
        ui::Message peeked;
        // PM_NOREMOVE leaves every message queued for the page's own loop.
        ui::PeekMessage(peeked, window_, 0, 0, ui::PM_NOREMOVE);
        resultEvent_.Wait(kPollStep);
    }
    hookBypass_ = false;
    scanRequested_ = requested;
    {
        // A label that comes after this goes to the page as a scan.
        std::lock_guard<std::mutex> lock(scanLock_);
        blockingRead_ = false;
        if (resultReady_) {
            data = data_;
            code = symbology_;
            return 0;
        }
    }
    // decodeCancelled_ stays true, so a late signal of the abandoned decode is not fetched into
    // data_ or posted.
    decodeCancelled_ = true;
    CancelDecode();
    return Fail(kScanWaitFailed, Text(u"Timeout waiting for scan!"));
}

// Codes without a decoder id (negative) are dropped and duplicates enabled once. Everything is
// then disabled and the list enabled, so the enabled set is exactly the mapped ids.
int DecoderScanner::SetEnabledSymbologies(std::span<const SymbologyCode> codes) {
    if (!library_.Loaded()) return NotInitialized();
    std::vector<int> ids;
    for (SymbologyCode code : codes) {
        int id = MapToDecoderSymbology(code);
        if (id >= 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    auto enable = library_.Entry<decltype(&decEnableDisableSymbology)>(kEnableDisableSymbology);
    if (int result = GuardedCall("decEnableDisableSymbology", kConfigureRefused,
                                 [&] { return enable(kAllSymbologies, 0); });
        result != 0) {
        return Fail(kConfigureRefused, u"Error disabling all symbologies" + CodeInParentheses(result));
    }
    for (int id : ids) {
        if (int result = GuardedCall("decEnableDisableSymbology", kConfigureRefused, [&] { return enable(id, 1); });
            result != 0) {
            return Fail(kConfigureRefused, u"Error enabling symbology" + CodeInParentheses(result));
        }
    }
    // Supplementals: the add-on forms set flag bits of their base's record.
    auto write = library_.Entry<decltype(&decWriteSymbologyConfig)>(kWriteSymbologyConfig);
    ShortRecord shortRecord{12, 1, 0};
    LongRecord longRecord{20, 1, 0, 0, 0};
    // For example, code 6 gives base 2 with bits 0x80, code 10 gives base 2 with 0x100, and codes
    // 1 to 4 set 0x6 on their own record. Codes outside 1 to 12 touch no record, and write results
    // are not checked.
    for (SymbologyCode code : codes) {
        int base = 0;
        std::uint32_t bits = 0;
        if (code >= 1 && code <= 4) base = code, bits = 0x6;
        else if (code >= 5 && code <= 8) base = code - 4, bits = 0x80;
        else if (code >= 9 && code <= 12) base = code - 8, bits = 0x100;
        else continue;
        int id = MapToDecoderSymbology(base);
        if (id < 0) continue;
        bool usedLong = false;
        // A record that cannot be read is skipped, not reported.
        if (ReadConfig(id, shortRecord, longRecord, usedLong) != 0) continue;
        if (usedLong) {
            longRecord[2] |= bits;
            GuardedCall("decWriteSymbologyConfig", kConfigureRefused, [&] { return write(id, longRecord.data()); });
        } else {
            shortRecord[2] |= bits;
            GuardedCall("decWriteSymbologyConfig", kConfigureRefused, [&] { return write(id, shortRecord.data()); });
        }
    }
    return 0;
}

// A symbology counts as enabled when bit 0 of word 2 of its record is set. Codes without a decoder
// id, or answered with 10, are skipped; any other failure empties the list.
int DecoderScanner::GetEnabledSymbologies(std::vector<SymbologyCode>& codes) {
    if (!library_.Loaded()) return NotInitialized();
    codes.clear();
    ShortRecord shortRecord{12, 1, 0};
    LongRecord longRecord{20, 1, 0, 0, 0};
    for (SymbologyCode code = 1; code <= static_cast<SymbologyCode>(kMaxSymbologyCodes); ++code) {
        int id = MapToDecoderSymbology(code);
        if (id < 0) continue;
        bool usedLong = false;
        int result = ReadConfig(id, shortRecord, longRecord, usedLong);
        if (result == kNoSuchSymbology) continue;
        if (result != 0) {
            codes.clear();
            return Fail(kConfigureRefused, u"Error reading symbology configuration" + CodeInParentheses(result));
        }
        if (((usedLong ? longRecord[2] : shortRecord[2]) & 1) != 0) codes.push_back(code);
    }
    return 0;
}

// Under scanLock_, because FetchResult writes these on the decode thread.
Text DecoderScanner::LastData() const {
    std::lock_guard<std::mutex> lock(scanLock_);
    return data_;
}

SymbologyCode DecoderScanner::LastCode() const {
    std::lock_guard<std::mutex> lock(scanLock_);
    return symbology_;
}

// The short record is always tried first; only an answer of 15 leads to a second read into the
// long record, whose result is returned.
int DecoderScanner::ReadConfig(int id, ShortRecord& shortRecord, LongRecord& longRecord, bool& usedLong) {
    auto read = library_.Entry<decltype(&decReadSymbologyConfig)>(kReadSymbologyConfig);
    usedLong = false;
    int result = GuardedCall("decReadSymbologyConfig", kConfigureRefused,
                             [&] { return read(1, id, shortRecord.data()); });
    if (result != kLongRecordNeeded) return result;
    usedLong = true;
    return GuardedCall("decReadSymbologyConfig", kConfigureRefused, [&] { return read(1, id, longRecord.data()); });
}

// Static because the hook takes a plain function. With no driver it returns 0 without calling the
// next hook; otherwise every key is handed on after OnTriggerKey.
ui::LResult DecoderScanner::HookProcedure(int code, ui::WParam message, ui::LParam record) {
    DecoderScanner* self = instance;
    if (!self) return 0;
    if (code == ui::HC_ACTION && !self->hookBypass_) {
        self->OnTriggerKey(message, static_cast<int>(reinterpret_cast<const ui::KeyboardHookRecord*>(record)->vkCode));
    }
    return ui::CallNextHookEx(self->hook_, code, message, record);
}

// Only the two trigger keys act. A press starts a decode only while a scan is requested; a release
// always cancels and sets decodeCancelled_ so the thread skips the cancel's signal.
void DecoderScanner::OnTriggerKey(ui::WParam message, int key) {
    if (key != kTriggerKeys[0] && key != kTriggerKeys[1]) return;
    if (message == ui::WM_KEYDOWN && scanRequested_) {
        decodeCancelled_ = false;
        StartDecode();
    } else if (message == ui::WM_KEYUP) {
        decodeCancelled_ = true;
        CancelDecode();
    }
}

// Given to decInitAsyncDecode with &event_ as its context; a null context is ignored.
void DecoderScanner::SignalEvent(void* event) {
    if (event) static_cast<SyncEvent*>(event)->Set();
}

// Both look up the bound entry first and do nothing when it is absent.
void DecoderScanner::StartDecode() {
    auto decode = library_.Entry<decltype(&decAsyncDecode)>(kAsyncDecode);
    if (decode) GuardedCall("decAsyncDecode", kConfigureRefused, [&] { return decode(kDecodeTimeout, 0); });
}

void DecoderScanner::CancelDecode() {
    auto cancel = library_.Entry<decltype(&decCancelAsyncDecode)>(kCancelAsyncDecode);
    if (cancel) GuardedCall("decCancelAsyncDecode", kConfigureRefused, [&] { return cancel(); });
}

// Runs on thread_. The buffer is sized once, the library's maximum plus one byte. Each signal of
// event_ leads to at most one fetch; stop_ is checked right after the wait, so StopThread's Set
// ends the loop at once.
void DecoderScanner::DecodeLoop() {
    std::uint16_t maxChars = 0;
    auto getMax = library_.Entry<decltype(&decGetMaxMessageChars)>(kGetMaxMessageChars);
    if (GuardedCall("decGetMaxMessageChars", kScanWaitFailed, [&] { return getMax(&maxChars); }) != 0) {
        maxChars = kDefaultMaxChars;
    }
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(maxChars) + 1);
    while (!stop_) {
        if (!event_.Wait(kThreadWait)) continue;
        if (stop_) break;
        // Reset before the fetch: a decode that ends while this one's label
        // is fetched and announced keeps its signal.
        event_.Reset();
        if (!decodeCancelled_) FetchResult(buffer);
    }
}

// For example, a maximum of 4096 makes a 4097-byte buffer, and a reported length of 5000 is cut to
// 4096. A failed fetch still stores an empty label and code 0, but sets no ready flag, no event
// and no sound.
void DecoderScanner::FetchResult(std::vector<std::uint8_t>& buffer) {
    auto fetch = library_.Entry<decltype(&decGetAsyncDecodeResult)>(kGetAsyncDecodeResult);
    std::uint8_t codeId = 0, aimId = 0, aimModifier = 0;
    std::uint16_t length = 0;
    int result = GuardedCall("decGetAsyncDecodeResult", kScanWaitFailed,
                             [&] { return fetch(buffer.data(), &codeId, &aimId, &aimModifier, &length); });
    Text label;
    SymbologyCode code = 0;
    if (result == 0) {
        // A length beyond the buffer the library was sized for is cut to it.
        const int count = std::min<int>(length, static_cast<int>(buffer.size()) - 1);
        label = Text::FromLatin1(std::string_view(reinterpret_cast<const char*>(buffer.data()), count));
        code = MapDecoderScanSymbology(codeId);
    }
    bool deliver = false;
    {
        // Under the lock the blocking read ends under: a label is either
        // the read's (it is still waiting) or the page's, never both.
        std::lock_guard<std::mutex> lock(scanLock_);
        data_ = label;
        symbology_ = code;
        if (result != 0) return;
        resultReady_ = true;
        // Decided under the lock the blocking read ends under: a waiting read takes the label,
        // otherwise it is posted.
        deliver = !blockingRead_;
    }
    resultEvent_.Set();
    // Every result, read or delivered, is announced with the program's scan sound.
    PlayResourceSound(kScanSoundResource);
    if (deliver) {
        // The local label is posted, not data_, so a later fetch cannot change what the page
        // receives; the code rides in wParam.
        PostMessageWithText(window_, message_, static_cast<ui::WParam>(static_cast<std::uint32_t>(code)), label);
    }
}

// A thread never started counts as stopped. Otherwise the flag and event wake the loop, and Join's
// answer decides whether ReleaseLibrary may unload.
bool DecoderScanner::StopThread() {
    if (!thread_.Started() && !thread_.Running()) return true;
    stop_ = true;
    event_.Set();
    return thread_.Join();
}

void DecoderScanner::ReleaseLibrary() {
    // A thread that could not be joined may still run library code, so the library is then kept
    // loaded and forgotten, never unloaded.
    if (StopThread()) library_.Unload();
    else library_.KeepLoadedAndForget();
}

// The handle is cleared, so Close, LoadLibrary, UnloadLibraries and the destructor may each call
// this again.
void DecoderScanner::RemoveHook() {
    if (hook_ == ui::HookHandle::None) return;
    ui::UnhookWindowsHookEx(hook_);
    hook_ = ui::HookHandle::None;
}

// The adapter the registry builds: a PostedScanner over DecoderScanSource that answers
// kMsgDecoderScan.
std::unique_ptr<DriverAdapter> MakeDecoderScanner() {
    return std::make_unique<PostedScanner<DecoderScanSource, kMsgDecoderScan>>();
}

}  // namespace wc
