// SyncServerLink: construction, the status lines and progress bar of the
// owner dialog, the small file helpers of the sessions, the identification
// forms and the keep-alive. The sessions are in sync_session.cpp,
// function_files.cpp and sync_commands.cpp.
#include "comms/sync_server_link.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "comms/identification.h"
#include "foundation/code_pages.h"
#include "foundation/files.h"
#include "platform/clock.h"
#include "platform/device_fs.h"
#include "platform/message_box.h"
#include "shell/application_state.h"

namespace wc::link {

namespace {

// The pause between attempts to open the COM port or connect the socket.
constexpr std::uint32_t kOpenRetryMs = 3000;

// Only one trailing backslash is removed, so that later joins such as folder + "\TempR" do not
// double it.
Text WithoutTrailingBackslash(Text folder) {
    if (folder.EndsWith(u"\\")) folder.Delete(folder.GetLength() - 1);
    return folder;
}

}  // namespace

SyncServerLink::SyncServerLink(const ApplicationState* app, const SyncLinkSettings& settings,
                               SyncProgressView* progress, SyncStatusView* owner)
    : app_(app), settings_(settings), progress_(progress), owner_(owner) {
    settings_.receiveFolder = WithoutTrailingBackslash(settings_.receiveFolder);
    settings_.sendFolder = WithoutTrailingBackslash(settings_.sendFolder);
    // The connection values are assigned into the channel's parameters once, here; later changes
    // to settings_ are not copied over.
    LinkParameters& p = channel_.Parameters();
    p.linkType = settings_.linkType;
    p.port = settings_.port;
    p.server = settings_.server;
    p.phone = settings_.phone;
    p.timeout = settings_.timeout;
    p.tries = settings_.tries;
    p.waitTime = settings_.waitTime;
    p.serial.baudRate = BaudRateFromCode(settings_.baudCode);
    p.serial.dataBits = DataBitsFromCode(settings_.dataBitsCode);
    p.serial.parity = settings_.parity;
    p.serial.stopBits = settings_.stopBitsCode;
    p.flow = settings_.flow;
    channel_.encrypted = settings_.encrypted;
    // The one password serves as both the send key and the receive key.
    channel_.sendKey = settings_.password;
    channel_.receiveKey = settings_.password;
    channel_.ResetSequences();
    if (owner_) {
        owner_->SetStatusLine(settings_.statusLine1Id, Text());
        owner_->SetStatusLine(settings_.statusLine2Id, Text());
        // Only the owner's thread asks: the keep-alive thread's frames are
        // not the user's to cancel, and the owner's input is not its to take.
        channel_.SetCancelCheck([owner = owner_, thread = std::this_thread::get_id()] {
            // The check captures the constructing thread's id, so calls from any other thread,
            // such as the keep-alive's, never report a cancel.
            return std::this_thread::get_id() == thread && owner->CancelRequested();
        });
    }
    // The range 0 to 100 matches the percentages PlaceProgress computes.
    if (progress_) progress_->SetRange(0, 100);
}

// The keep-alive is stopped before the members go, because its callback uses this object's
// channel.
SyncServerLink::~SyncServerLink() { StopKeepAlive(); }

Text SyncServerLink::StatusText(int index) const {
    // An out-of-range index or a missing application state gives an empty text and no lookup.
    if (!app_ || index < 0 || index >= ApplicationState::kSlotTextCount) return Text();
    return app_->GetSlotText(index);
}

// A failure's text with why it happened, when the channel knows:
// "Unable to connect to 10.0.0.5:8210 (connection refused)".
Text SyncServerLink::WithCause(const Text& text) const {
    Text cause = channel_.FailureCause();
    return cause.IsEmpty() ? text : text + u" (" + cause + u")";
}

void SyncServerLink::ShowStatus(int line, const Text& text, bool keep) {
    if (owner_ && (line == 1 || line == 2)) {
        owner_->SetStatusLine(line == 1 ? settings_.statusLine1Id : settings_.statusLine2Id, text);
    }
    // A kept text is a failure's text: it is shown in a message box when showMessages is set, and
    // it becomes LastError().
    if (!keep) return;
    if (settings_.showMessages) ShowMessageBox(text, Text(), kMbOk | kMbIconError);
    lastError_ = text;
}

void SyncServerLink::SetProgress(int position) {
    if (progress_) progress_->SetPosition(position);
}

void SyncServerLink::ShowProgress(bool visible) {
    if (!progress_) return;
    progress_->Show(visible);
    // Showing the bar always restarts it at zero.
    if (visible) progress_->SetPosition(0);
}

// A size of 0 leaves the bar where it is rather than dividing by it.
void SyncServerLink::PlaceProgress(long long done, long long total) {
    if (!progress_ || total <= 0) return;
    // Example: done 250 of total 1000 places 25; a count past the total is held at 100.
    SetProgress(static_cast<int>(std::min<long long>(done * 100 / total, 100)));
}

bool SyncServerLink::AppendTextFile(const Text& path, const Text& text) {
    // "a+" creates the file when it is missing and writes at its end.
    std::FILE* file = std::fopen(ToHostPath(path).c_str(), "a+");
    if (!file) return false;
    std::string bytes = text.ToTruncatedBytes();
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even when the write fell short; the result is false when either step
    // failed.
    return std::fclose(file) == 0 && written;
}

bool SyncServerLink::CreateEmptyFile(const Text& path) {
    // "w" truncates an existing file to empty.
    std::FILE* file = std::fopen(ToHostPath(path).c_str(), "w");
    if (!file) return false;
    return std::fclose(file) == 0;
}

Text SyncServerLink::ReadTextFile(const Text& path) {
    auto bytes = ReadWholeFile(path);
    // A missing file and an empty file both give an empty text.
    if (!bytes || bytes->empty()) return Text();
    return AnsiToText(reinterpret_cast<const char*>(bytes->data()), static_cast<int>(bytes->size()), true);
}

// Entries are taken in name order, so that a session is the same on every
// file system.
Text SyncServerLink::FindFirstFileName(const Text& pattern) {
    int slash = pattern.ReverseFind(u'\\');
    // Without a backslash the pattern is a bare wildcard and the folder part is empty.
    Text folder = slash >= 0 ? pattern.Left(slash) : Text();
    Text wildcard = slash >= 0 ? pattern.Mid(slash + 1) : pattern;
    std::error_code ec;
    std::vector<Text> names;
    // A folder that cannot be read yields no entries through ec and throws nothing; subfolders are
    // skipped.
    for (const auto& entry : std::filesystem::directory_iterator(ToHostPath(folder), ec)) {
        if (entry.is_directory(ec)) continue;
        Text name = TextFromHostPath(entry.path().filename());
        if (WildcardMatch(wildcard.view(), name.view())) names.push_back(name);
    }
    if (names.empty()) return Text();
    // The smallest name wins, e.g. "A.WDF" before "B.WDF", whatever order the directory lists them
    // in.
    return *std::min_element(names.begin(), names.end());
}

// --- identification ---

int SyncServerLink::Identify() {
    switch (settings_.linkType) {
        case kLinkCom: return IdentifyCom();
        case kLinkGsm: return IdentifyGsm();
        case kLinkTcp: return IdentifySocket(false);
        case kLinkBluetooth: return IdentifySocket(true);
        // Link types 1 to 4 each have a form; any other value fails with 1 before anything is
        // opened.
        default: return 1;
    }
}

// Opens the COM port with up to tries repeats, 3000 ms apart, then sleeps
// the wait time: 0, or 9 with its texts when the port stays closed.
int SyncServerLink::OpenComPort(int connectingText) {
    ShowStatus(1, StatusText(connectingText), false);
    ShowStatus(2, StatusText(1) + IntText(settings_.port), false);
    bool opened = channel_.OpenLinkComPort();
    // tries counts repeats after the first attempt: tries 2 gives up to three openings with 6000
    // ms of pauses.
    for (int repeat = 0; !opened && repeat < settings_.tries; ++repeat) {
        GetClock().Sleep(kOpenRetryMs);
        opened = channel_.OpenLinkComPort();
    }
    // The wait time is slept whether or not the port opened; a negative value counts as 0.
    GetClock().Sleep(static_cast<std::uint32_t>(std::max(settings_.waitTime, 0)));
    if (opened) return 0;
    // The channel is closed before the failure is reported on both lines, and 9 is returned.
    channel_.CloseTransport();
    ShowStatus(1, StatusText(8), false);
    ShowStatus(2, StatusText(9) + IntText(settings_.port), true);
    return 9;
}

int SyncServerLink::IdentifyCom() {
    if (int opened = OpenComPort(0)) return opened;
    ShowStatus(2, StatusText(2) + IntText(settings_.port), false);
    return IdentifyOnOpenTransport();
}

int SyncServerLink::IdentifyGsm() {
    if (int opened = OpenComPort(10)) return opened;
    ShowStatus(2, StatusText(11) + settings_.phone, false);
    int dial = channel_.DialGsmModem();
    // A dial result of 0 goes on to identification. Results 10, 11 and 12 have their own texts,
    // and any other value gets the text with the phone number. Each failure is returned as the
    // result.
    switch (dial) {
        case 0: break;
        case 10: ShowStatus(2, StatusText(14), true); return dial;
        case 11: ShowStatus(2, StatusText(17) + IntText(settings_.port), true); return dial;
        case 12: ShowStatus(2, StatusText(15), true); return dial;
        default: ShowStatus(2, StatusText(16) + settings_.phone, true); return dial;
    }
    ShowStatus(2, StatusText(12), false);
    return IdentifyOnOpenTransport();
}

int SyncServerLink::IdentifySocket(bool bluetooth) {
    // A Bluetooth connection has no port, so its texts carry none.
    Text portText = bluetooth ? Text() : IntText(settings_.port);
    ShowStatus(1, StatusText(bluetooth ? 47 : 18), false);
    ShowStatus(2, StatusText(19) + portText, false);
    bool connected = channel_.ConnectLinkSocket(bluetooth);
    // The same repeat rule as the COM port: up to tries more attempts, 3000 ms apart.
    for (int repeat = 0; !connected && repeat < settings_.tries; ++repeat) {
        GetClock().Sleep(kOpenRetryMs);
        connected = channel_.ConnectLinkSocket(bluetooth);
    }
    if (!connected) {
        ShowStatus(1, StatusText(21), false);
        ShowStatus(2, WithCause(StatusText(22) + settings_.server + (bluetooth ? Text() : u":" + portText)), true);
        return 14;
    }
    ShowStatus(2, StatusText(20) + portText, false);
    return IdentifyOnOpenTransport();
}

// Steps shared by every form once the transport is open: request "01",
// answer "02", session keys.
int SyncServerLink::IdentifyOnOpenTransport() {
    IdentificationFields fields{settings_.productCode, settings_.terminalNumber,
                                settings_.deviceIdentifier, settings_.clientText,
                                settings_.password, settings_.timeout, settings_.tries,
                                settings_.extraText};
    Text reason;  // the server's reason is not shown to the user
    int result = ExchangeIdentification(channel_, fields, reason);
    // Indexed by result minus 5, so it covers results 5 to 8 only.
    static constexpr int kFailureTexts[] = {3, 4, 5, 7};  // results 5 to 8
    if (result != 0) {
        channel_.CloseTransport();
        // Only result 6 adds the channel's cause to its text.
        ShowStatus(2, result == 6 ? WithCause(StatusText(kFailureTexts[result - 5])) : StatusText(kFailureTexts[result - 5]),
                   true);
        return result;
    }
    ShowStatus(2, StatusText(6), false);
    return 0;
}

void SyncServerLink::HangUp() { channel_.HangUp(); }

// Passes 0 as the third argument, while the command sessions call SendServerRequest with 1
// directly.
bool SyncServerLink::SendRequest(std::string_view code, const Text& payload) {
    return channel_.SendServerRequest(code, payload, 0);
}

void SyncServerLink::StartKeepAlive() {
    // Each tick sends an empty "96" request on the channel, on a schedule taken from the timeout.
    keepAlive_.Start(KeepAliveSchedule::Sync(settings_.timeout),
                     [this] { return channel_.SendServerRequest("96", Text(), 0); });
}

// Waits without limit for the keep-alive to stop.
void SyncServerLink::StopKeepAlive() { keepAlive_.Stop(Clock::kForever); }

// --- names ---

Text FunctionLetterOfKind(int fileKind) {
    if (fileKind == 1) return u"R";
    if (fileKind == 2) return u"A";
    return u"C";
}

Text FunctionLetterOfOutgoing(const Text& fileName) {
    Text name = fileName;
    name.Trim().MakeUpper();
    // The name is trimmed and upper-cased first. " x.wdf " gives "A", as does "TRF_B_A.TXT", while
    // "DATA.TXT" gives "R".
    return name == u"TRF_B_A.TXT" || name.EndsWith(u"WDF") ? Text(u"A") : Text(u"R");
}

bool IsPlaceableReceivedName(const Text& plainName) {
    // The name must first pass ReceivedFileName. Trailing blanks are then trimmed, so "Temp " is
    // refused like "Temp".
    if (ReceivedFileName(plainName).IsEmpty()) return false;
    Text name = plainName;
    name.TrimRight();
    return !name.EqualsNoCase(u"Temp") && !name.EqualsNoCase(u"TempR") && !name.Right(4).EqualsNoCase(u".FUN");
}

Text ReceivedFileName(const Text& serverName) {
    // Any backslash, slash or colon refuses the name at once, which excludes paths and drive
    // letters.
    if (serverName.IsEmpty() || serverName.FindOneOf(u"\\/:") >= 0) return Text();
    if (serverName == u"." || serverName == u"..") return Text();
    // The reduced name serves only as a test: any name SafeFileName would alter is refused, not
    // replaced.
    Text safe = SafeFileName(serverName);
    // Anything the reduction had to change was not a plain name.
    if (safe != serverName) return Text();
    // Names the device reserves for its ports and devices.
    Text stem = serverName.Left(serverName.Find(u'.') >= 0 ? serverName.Find(u'.') : serverName.GetLength());
    stem.TrimRight().MakeUpper();
    static constexpr std::u16string_view kDeviceNames[] = {u"CON", u"PRN", u"AUX", u"NUL", u"CLOCK$"};
    for (std::u16string_view device : kDeviceNames) {
        if (stem == Text(device)) return Text();
    }
    // Only four-character stems are checked here: "COM1" and "LPT9" are refused, while "COM10"
    // passes.
    if (stem.GetLength() == 4 && (stem.StartsWith(u"COM") || stem.StartsWith(u"LPT")) &&
        IsDigitUnit(stem[3])) {
        return Text();
    }
    // An accepted name comes back unchanged.
    return serverName;
}

}  // namespace wc::link
