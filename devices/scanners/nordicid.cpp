// The Nordic ID scanner's driver (nordicid.h), its symbology keys as
// tables, and its adapter: message 1051 carries the label the worker
// parked and its code.
#include "devices/scanners/nordicid.h"

#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"
#include "forms/posted_texts.h"
#include "foundation/numbers.h"
#include "platform/log.h"
#include "platform/ui/message_loop.h"

namespace wc {

namespace {

// Open binds this one library twice, once for the scanner and once for the keyboard.
constexpr char16_t kLibrary[] = u"NordicIDDLL.dll";
// Each ReadBarcode wait round lasts at most this long: a 3,000 ms timeout gives 30 rounds, and one
// under 100 ms gives none, so the read fails at once.
constexpr std::uint32_t kPollStep = 100;
// When Scanner.Module equals this text, the SE955 key column is used.
constexpr char16_t kSe955Module[] = u"Symbol SE955";

// The five codes whose plain form a list can ask for with its supplement
// forms, and their keys in both dialects.
struct BaseKeys {
    // The plain code, then the codes with two-digit and five-digit supplements.
    SymbologyCode base, twoDigit, fiveDigit;
    const char16_t* enableSe955;
    const char16_t* enableOther;
    const char16_t* supplementsSet;    // SE955, number: 0 plain, 1 supplemented only, 2 both
    const char16_t* supplementsRead;
    const char16_t* addendaOnly;       // other modules, booleans
    const char16_t* addenda2;
    const char16_t* addenda5;
};
// The row's index is also its slot in BaseFlags::on. UPC-E0 and UPC-E1 share their non-SE955
// supplement keys, so setting one affects the other.
constexpr BaseKeys kBases[] = {
    {1, 5, 9, u"Code.EAN-13.Enable", u"Code.EAN-13.Enable", u"Code.EAN-13.DecodeSupplementals",
     u"Code.EAN-13.DecodeSupplementals", u"Code.EAN-13.AddendaOnly", u"Code.EAN-13.Addenda2Digit",
     u"Code.EAN-13.Addenda5Digit"},
    {2, 6, 10, u"Code.EAN-8.Enable", u"Code.EAN-8.Enable", u"Code.EAN-8.DecodeSupplementals",
     u"Code.EAN-8.DecodeSupplementals", u"Code.EAN-8.AddendaOnly", u"Code.EAN-8.Addenda2Digit",
     u"Code.EAN-8.Addenda5Digit"},
    {3, 7, 11, u"Code.UPC-A.Enable", u"Code.UPC-A.Enable", u"Code.UPC-A.Supplementals", u"Code.UPC-A.Supplementals",
     u"Code.UPC-A.AddendaOnly", u"Code.UPC-A.Addenda2Digit", u"Code.UPC-A.Addenda5Digit"},
    {4, 8, 12, u"Code.UPC-E0.Enable", u"Code.UPC-E.EnableE0", u"Code.UPC-E0.Supplementals",
     u"Code.UPC-E.Supplementals", u"Code.UPC-E.AddendaOnly", u"Code.UPC-E.Addenda2Digit",
     u"Code.UPC-E.Addenda5Digit"},
    {108, 109, 110, u"Code.UPC-E1.Enable", u"Code.UPC-E.EnableE1", u"Code.UPC-E1.Supplementals",
     u"Code.UPC-E.Supplementals", u"Code.UPC-E.AddendaOnly", u"Code.UPC-E.Addenda2Digit",
     u"Code.UPC-E.Addenda5Digit"},
};
// This is the index of the UPC-E1 row. GetEnabledSymbologies reports the rows before it, then
// kCodes, then this row last.
constexpr std::size_t kUpcE1Keys = 4;

// The other codes, in the order they are read back; nullptr in the other
// dialect's column means the same key.
struct CodeKeys {
    SymbologyCode code;
    const char16_t* se955;
    const char16_t* other;
    bool readBack;
};
// Codes 37 to 39 share one non-SE955 key, so enabling any of them enables all three, and reading
// back reports all three. Code 103 is set but never read back.
constexpr CodeKeys kCodes[] = {
    {13, u"Code.Code39.Enable", nullptr, true},          {15, u"Code.Interleaved25.Enable", nullptr, true},
    {16, u"Code.Discrete25.Enable", nullptr, true},      {17, u"Code.Matrix2of5.Enable", nullptr, true},
    {19, u"Code.Codabar.Enable", nullptr, true},         {21, u"Code.MSI.Enable", nullptr, true},
    {23, u"Code.Code128.Enable", nullptr, true},         {25, u"Code.Code93.Enable", nullptr, true},
    {26, u"Code.Code11.Enable", nullptr, true},          {28, u"Code.Code49.Enable", nullptr, true},
    {31, u"Code.Codablock.Enable", nullptr, true},       {34, u"Code.UccEan128.Enable", nullptr, true},
    {33, u"Code.PDF417.Enable", nullptr, true},          {35, u"Code.ISBT128.Enable", nullptr, true},
    {36, u"Code.MicroPDF.Enable", nullptr, true},        {37, u"Code.RSS14.Enable", u"Code.RSS.Enable", true},
    {38, u"Code.RSSLimited.Enable", u"Code.RSS.Enable", true},
    {39, u"Code.RSSExpanded.Enable", u"Code.RSS.Enable", true},
    {40, u"Code.Datamatrix.Enable", nullptr, true},      {41, u"Code.QR.Enable", nullptr, true},
    {42, u"Code.Maxicode.Enable", nullptr, true},        {60, u"Code.BooklandEAN.Enable", nullptr, true},
    {61, u"Code.Postnet.Enable", nullptr, true},         {62, u"Code.Planet.Enable", nullptr, true},
    {63, u"Code.BPO.Enable", nullptr, true},             {64, u"Code.Canpost.Enable", nullptr, true},
    {65, u"Code.Auspost.Enable", nullptr, true},         {66, u"Code.Japost.Enable", nullptr, true},
    {67, u"Code.Dutchpost.Enable", nullptr, true},       {71, u"Code.TriopticCode39.Enable", nullptr, true},
    {74, u"Code.Aztec.Enable", nullptr, true},           {101, u"Code.IATA25.Enable", nullptr, true},
    {103, u"Code.Code32.Enable", nullptr, false},
};

// For example, code 37 gives "Code.RSS.Enable" when se955 is false and "Code.RSS14.Enable" when it
// is true.
const char16_t* KeyOf(const CodeKeys& row, bool se955) { return se955 || !row.other ? row.se955 : row.other; }

// The keyboard hook gets no context, so it reaches the driver through this pointer. The most
// recently constructed scanner holds it.
std::atomic<NordicIdScanner*> instance{nullptr};

}  // namespace

NordicIdScanner::NordicIdScanner() { instance = this; }

NordicIdScanner::~NordicIdScanner() {
    // The scan source is detached first, so the form stops calling in while the driver tears down.
    DetachScanSource<NordicIdScanSource>(this);
    if (Opened()) Close();
    UnloadLibraries();
    NordicIdScanner* self = this;
    // The pointer is cleared only if it still names this scanner, so a later scanner's
    // registration survives.
    instance.compare_exchange_strong(self, nullptr);
}

int NordicIdScanner::Open() {
    // Reopening first drops the hook, any worker and both earlier bindings.
    UnloadLibraries();
    scannerApi_ = std::make_unique<NordicIdApi>();
    if (int result = scannerApi_->Load(Text(kLibrary), Text(u"Scanner")); result != 0) {
        scannerApi_.reset();
        return Fail(-908, u"Error initializing API!\r\n" + IntToText(result));
    }
    keyboardApi_ = std::make_unique<NordicIdApi>();
    if (int result = keyboardApi_->Load(Text(kLibrary), Text(u"Keyboard")); result != 0) {
        // A keyboard failure also drops the scanner binding, leaving no half-open pair.
        keyboardApi_.reset();
        scannerApi_.reset();
        return Fail(-908, u"Error initializing API!\r\n" + IntToText(result));
    }
    return 0;
}

int NordicIdScanner::SetupTriggerKey(ui::WindowHandle window, ui::MessageId message) {
    if (!Opened()) return NotInitialized();
    notifyWindow_ = window;
    notifyMessage_ = message;
    suppressNotify_ = false;
    hookSuspended_ = false;
    // The current keyboard profile is saved before the scan key is remapped so Close can load it
    // back. Each later failure here reloads it.
    if (keyboardApi_->SaveProfile(Text(kSavedKeyProfile)) != 0) {
        return Fail(kSwitchOnFailed, Text(u"Error saving keyboard profile!"));
    }
    if (keyboardApi_->SetValue(Text(u"SpecialKey.Scan.All.VK"), kNordicIdDword, IntToText(kScanKey)) != 0) {
        keyboardApi_->LoadProfile(Text(kSavedKeyProfile));
        return Fail(kSwitchOnFailed, Text(u"Error configuring scanner key!"));
    }
    if (keyboardApi_->SetValue(Text(u"Keyboard.Reload"), kNordicIdDword, Text(u"1")) != 0) {
        keyboardApi_->LoadProfile(Text(kSavedKeyProfile));
        return Fail(kSwitchOnFailed, Text(u"Error reloading keyboard!"));
    }
    // The flag is set only once both keyboard settings have taken, so Close restores only a
    // profile this call changed.
    keyProfileSaved_ = true;
    const int keys[] = {kScanKey};
    // The hook watches only kScanKey. The scan source is attached only after the hook exists, so
    // the form is not given a source when no trigger can be detected.
    hook_ = ui::SetKeyboardHookForKeys(KeyboardHookProc, keys);
    if (hook_ == ui::HookHandle::None) {
        RestoreKeyboardQuietly();
        return Fail(-1, Text(u"Error creating keyboard hook for trigger key detection!\r\n"));
    }
    AttachScanSource<NordicIdScanSource>(this);
    return 0;
}

int NordicIdScanner::SetScanRequest(bool on) {
    if (!Opened()) return NotInitialized();
    // Only a flag: OnScanKey starts a scan on key-down only while it is set.
    scanRequested_ = on;
    return 0;
}

int NordicIdScanner::Close() {
    if (!Opened()) return NotInitialized();
    DetachScanSource<NordicIdScanSource>(this);
    // Testing Started as well as Running also catches a worker that has been started but is not
    // yet running.
    if (worker_.Started() || worker_.Running()) CancelRunningScan();
    RemoveHook();
    if (keyProfileSaved_) {
        // A failed restore returns with keyProfileSaved_ still set, so a later Close tries again.
        // Close leaves both bindings loaded.
        if (keyboardApi_->LoadProfile(Text(kSavedKeyProfile)) != 0) {
            return Fail(kSwitchOnFailed, Text(u"Error loading keyboard profile!"));
        }
        if (keyboardApi_->SetValue(Text(u"Keyboard.Reload"), kNordicIdDword, Text(u"1")) != 0) {
            return Fail(kSwitchOnFailed, Text(u"Error reloading keyboard!"));
        }
        keyProfileSaved_ = false;
    }
    return 0;
}

int NordicIdScanner::UnloadLibraries() {
    RemoveHook();
    // No worker may outlive the binding it scans through: one that is still
    // inside the library after the cancel keeps that binding loaded for good.
    if ((worker_.Started() || worker_.Running()) && !CancelRunningScan() && scannerApi_) {
        LogLine("scanner", u"the Nordic ID scan is still inside the library; its binding stays loaded");
        (void)scannerApi_.release();
    }
    // After a release, scannerApi_ is null, so only the keyboard binding is unloaded here.
    if (keyboardApi_) keyboardApi_->Unload();
    keyboardApi_.reset();
    if (scannerApi_) scannerApi_->Unload();
    scannerApi_.reset();
    return 0;
}

int NordicIdScanner::ReadBarcode(int timeout, bool direct, Text& data, SymbologyCode& code) {
    if (!Opened()) return NotInitialized();
    // In the waiting mode the request is forced on so a trigger press starts the worker without a
    // prior SetScanRequest. suppressNotify_ keeps the worker from posting a label this call
    // returns; restore undoes all three flags.
    const bool requested = scanRequested_;
    scanRequested_ = !direct;
    suppressNotify_ = true;
    auto restore = [&] {
        scanRequested_ = requested;
        hookSuspended_ = false;
        suppressNotify_ = false;
    };
    if (direct) {
        // A direct read scans on this thread, so the hook must not start a worker meanwhile, and
        // any running scan is cancelled first.
        hookSuspended_ = true;
        CancelRunningScan();
        Text previousTimeout;
        scannerApi_->GetValue(Text(u"Scanner.Timeout"), kNordicIdDword, previousTimeout);
        // The library's timeout is whole seconds: 5,500 ms becomes "5". The caller's setting is
        // read first and put back afterwards.
        SetScanner(u"Scanner.Timeout", kNordicIdDword, IntToText(timeout / 1000));
        cancelRequested_ = false;
        int result = 0;
        // A refused Scanner.Scan is reported as a timeout.
        if (SetScanner(u"Scanner.Scan", kNordicIdDword, Text(u"2")) != 0) {
            result = Fail(kScanWaitFailed, Text(u"Timeout waiting for scan!"));
        } else if (!ReadScanResult()) {
            result = Fail(kSwitchOnFailed, Text(u"Error retrieving scan result!"));
        }
        SetScanner(u"Scanner.Timeout", kNordicIdDword, previousTimeout);
        restore();
        if (result != 0) return result;
        data = LastData();
        code = LastCode();
        return 0;
    }
    // Both are cleared so a previous scan's completion cannot end this wait.
    scanDone_ = false;
    scanDoneEvent_.Reset();
    // Looking at the queue lets the keyboard hook run on this thread; the
    // wait between two looks ends early when the worker has the label.
    for (int round = 0; round < timeout / static_cast<int>(kPollStep) && !scanDone_; ++round) {
        ui::Message peeked;
        ui::PeekMessage(peeked, notifyWindow_, 0, 0, ui::PM_NOREMOVE);
        scanDoneEvent_.Wait(kPollStep);
    }
    restore();
    if (scanDone_) {
        data = LastData();
        code = LastCode();
        return 0;
    }
    // After a timeout, the worker's scan is cancelled and joined before the failure is returned.
    CancelRunningScan();
    return Fail(kScanWaitFailed, Text(u"Timeout waiting for scan!"));
}

// flags.on[i] records a plain code of row i met earlier in the list, so later supplement codes
// keep it. SE955 example: {1, 5} sets EAN-13 supplements to "2" (both), {5} alone to "1", and {5,
// 1} ends at "0", because the plain code resets it.
bool NordicIdScanner::SetSymbology(SymbologyCode code, bool se955, BaseFlags& flags) {
    if (!scannerApi_) return false;
    auto set = [&](const char16_t* key, const char16_t* value, int type = kNordicIdBool) {
        return scannerApi_->SetValue(Text(key), type, Text(value)) == 0;
    };
    for (std::size_t i = 0; i < std::size(kBases); ++i) {
        const BaseKeys& b = kBases[i];
        const char16_t* enable = se955 ? b.enableSe955 : b.enableOther;
        if (code == b.base) {
            flags.on[i] = true;
            if (se955) set(b.supplementsSet, u"0", kNordicIdDword);
            else set(b.addendaOnly, u"0");
            // Only the enable key's result decides success; the supplements setting is not
            // checked.
            return set(enable, u"1");
        }
        if (code == b.twoDigit || code == b.fiveDigit) {
            if (!flags.on[i] && !set(enable, u"1")) return false;
            if (se955) return set(b.supplementsSet, flags.on[i] ? u"2" : u"1", kNordicIdDword);
            if (!flags.on[i] && !set(b.addendaOnly, u"1")) return false;
            return set(code == b.twoDigit ? b.addenda2 : b.addenda5, u"1");
        }
    }
    for (const CodeKeys& row : kCodes) {
        if (row.code != code) continue;
        // Code 39 also gets full ASCII turned on.
        if (code == kCode39) return set(KeyOf(row, se955), u"1") && set(u"Code.Code39.FullAscii", u"1");
        return set(KeyOf(row, se955), u"1");
    }
    // A code found in neither table counts as failed.
    return false;
}

int NordicIdScanner::SetEnabledSymbologies(std::span<const SymbologyCode> codes) {
    if (!Opened()) return NotInitialized();
    // Every code is switched off first so only the listed ones end up enabled. This call's result
    // is not checked.
    scannerApi_->SetValue(Text(u"Codes.Enable"), kNordicIdBool, Text(u"0"));
    const bool se955 = ModuleIsSe955();
    BaseFlags flags;
    Text failed;
    for (SymbologyCode code : codes) {
        if (SetSymbology(code, se955, flags)) continue;
        // Every code is tried, and the failures are joined. For example, 14 and 999, found in
        // neither table, give "Error enabling symbologies(14,999)!".
        failed += (failed.IsEmpty() ? Text() : Text(u",")) + IntToText(code);
    }
    if (!failed.IsEmpty()) return Fail(kConfigureRefused, u"Error enabling symbologies(" + failed + u")!");
    return 0;
}

int NordicIdScanner::GetEnabledSymbologies(std::vector<SymbologyCode>& codes) {
    if (!Opened()) return NotInitialized();
    const bool se955 = ModuleIsSe955();
    // A key that cannot be read is unknown: it counts as off, never as on.
    auto read = [&](const char16_t* key, int type, Text& value) {
        return scannerApi_->GetValue(Text(key), type, value) == 0;
    };
    auto on = [&](const char16_t* key) {
        Text value;
        return read(key, kNordicIdBool, value) && value != u"0";
    };
    // Addenda keys count only when exactly "1", while on accepts any readable value but "0".
    auto exactlyOne = [&](const char16_t* key) {
        Text value;
        return read(key, kNordicIdBool, value) && value == u"1";
    };
    auto base = [&](const BaseKeys& b) {
        if (!on(se955 ? b.enableSe955 : b.enableOther)) return;
        if (se955) {
            Text supplements;
            // An unreadable setting is taken as 0, so only the plain code is reported. 1 reports
            // only the two supplement codes, and 2 reports all three.
            if (!read(b.supplementsRead, kNordicIdDword, supplements)) supplements = u"0";
            if (supplements != u"1") codes.push_back(b.base);
            if (supplements != u"0") codes.insert(codes.end(), {b.twoDigit, b.fiveDigit});
            return;
        }
        if (!exactlyOne(b.addendaOnly)) codes.push_back(b.base);
        if (exactlyOne(b.addenda2)) codes.push_back(b.twoDigit);
        if (exactlyOne(b.addenda5)) codes.push_back(b.fiveDigit);
    };
    codes.clear();
    // This fixes the list's order: the first four base rows, then kCodes, then UPC-E1 last.
    for (std::size_t i = 0; i < kUpcE1Keys; ++i) base(kBases[i]);
    for (const CodeKeys& row : kCodes) {
        if (row.readBack && on(KeyOf(row, se955))) codes.push_back(row.code);
    }
    base(kBases[kUpcE1Keys]);
    return 0;
}

Text NordicIdScanner::LastData() const {
    // The worker writes these under the same lock in ReadScanResult.
    std::lock_guard<std::mutex> lock(scanLock_);
    return scanData_;
}

SymbologyCode NordicIdScanner::LastCode() const {
    std::lock_guard<std::mutex> lock(scanLock_);
    return scanSymbology_;
}

ui::LResult NordicIdScanner::KeyboardHookProc(int code, ui::WParam message, ui::LParam record) {
    NordicIdScanner* self = instance;
    // With no driver registered, the event is not passed to the next hook.
    if (!self) return 0;
    if (code == ui::HC_ACTION &&
        reinterpret_cast<const ui::KeyboardHookRecord*>(record)->vkCode == static_cast<std::uint32_t>(kScanKey)) {
        self->OnScanKey(message);
    }
    // Every event goes on to the next hook, so the scan key still reaches the rest of the system.
    return ui::CallNextHookEx(self->hook_, code, message, record);
}

void NordicIdScanner::OnScanKey(ui::WParam message) {
    // During a direct read, and after the scanner binding is gone, the trigger does nothing.
    if (!scannerApi_ || hookSuspended_) return;
    if (message == ui::WM_KEYDOWN && scanRequested_) {
        // A key held down repeats its press: the scan it started runs on,
        // and the user-interface thread never waits for it here.
        if (worker_.Running()) return;
        // The flag is cleared before the start so ScanOnce does not see the previous release.
        cancelRequested_ = false;
        worker_.Start([this] { ScanOnce(); });
    } else if (message == ui::WM_KEYUP) {
        CancelRunningScan();
    }
}

bool NordicIdScanner::CancelRunningScan() {
    // The flag stops a worker that has not yet reached the library. CancelScan stops a scan
    // already inside it, and the Join result tells UnloadLibraries whether the worker is still in
    // there.
    cancelRequested_ = true;
    SetScanner(u"Scanner.CancelScan", kNordicIdBool, Text(u"1"));
    return worker_.Join();
}

void NordicIdScanner::ScanOnce() {
    // Released before the worker ran: no scan at all.
    if (cancelRequested_) return;
    // The flag is checked again after Scan returns, so a scan cut short by a release posts
    // nothing.
    if (SetScanner(u"Scanner.Scan", kNordicIdDword, Text(u"2")) != 0 || cancelRequested_) return;
    if (!ReadScanResult()) return;
    scanDone_ = true;
    // This wakes ReadBarcode's wait before its round ends.
    scanDoneEvent_.Set();
    if (!suppressNotify_) {
        // The code goes in wParam, to the window and message that SetupTriggerKey stored.
        PostMessageWithText(notifyWindow_, notifyMessage_, static_cast<ui::WParam>(static_cast<std::uint32_t>(LastCode())),
                            LastData());
    }
}

// The label and its code after a scan; false when the label cannot be read.
bool NordicIdScanner::ReadScanResult() {
    Text label;
    if (scannerApi_->GetValue(Text(u"Scanner.ScanResultString"), kNordicIdString, label) != 0) return false;
    SymbologyCode code = 0;
    Text aim;
    // The characters at positions 1 and 2 of the AIM identifier pick the code; for example, "]E0"
    // gives 'E' and '0'. Missing characters pass as '\0', and an unreadable identifier leaves the
    // code at 0.
    if (scannerApi_->GetValue(Text(u"Scanner.ScanAIMSI"), kNordicIdString, aim) == 0) {
        code = MapAimSymbology(aim.GetLength() > 1 ? aim[1] : u'\0', aim.GetLength() > 2 ? aim[2] : u'\0');
    }
    // Label and code are written together under the lock that LastData and LastCode take.
    std::lock_guard<std::mutex> lock(scanLock_);
    scanData_ = label;
    scanSymbology_ = code;
    return true;
}

void NordicIdScanner::RemoveHook() {
    // This can be called repeatedly; the handle is cleared once it is unhooked.
    if (hook_ == ui::HookHandle::None) return;
    ui::UnhookWindowsHookEx(hook_);
    hook_ = ui::HookHandle::None;
}

void NordicIdScanner::RestoreKeyboardQuietly() {
    // Results are ignored: this runs only on a path that is already failing.
    keyboardApi_->LoadProfile(Text(kSavedKeyProfile));
    keyboardApi_->SetValue(Text(u"Keyboard.Reload"), kNordicIdDword, Text(u"1"));
}

int NordicIdScanner::SetScanner(const char16_t* name, int type, const Text& value) {
    // Without a binding, this reports failure (1) instead of calling.
    return scannerApi_ ? scannerApi_->SetValue(Text(name), type, value) : 1;
}

bool NordicIdScanner::ModuleIsSe955() {
    Text module;
    // A module name that cannot be read selects the non-SE955 keys.
    return scannerApi_->GetValue(Text(u"Scanner.Module"), kNordicIdString, module) == 0 && module == kSe955Module;
}

std::unique_ptr<DriverAdapter> MakeNordicIdScanner() {
    // The adapter forwards this source's labels to the form as kMsgNordicIdScan.
    return std::make_unique<PostedScanner<NordicIdScanSource, kMsgNordicIdScan>>();
}

}  // namespace wc
