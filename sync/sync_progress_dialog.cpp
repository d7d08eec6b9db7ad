// The synchronisation context: reading the profile, bringing the network
// connection up and down, the "Synchronization" dialog and its status lines.
#include "sync/sync_progress_dialog.h"

#include <algorithm>

#include "data/query.h"
#include "data/sql_text.h"
#include "foundation/numbers.h"
#include "foundation/text_cipher.h"
#include "platform/device_fs.h"
#include "platform/ui/desktop.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/system.h"
#include "platform/ui/widgets/control_support.h"
#include "shell/application_state.h"
#include "sync/comm_client_dialog.h"
#include "sync/connection_settings.h"
#include "sync/sync_run.h"

namespace wc {

namespace {

// The dialog and its three texts, in dialog units.
constexpr ui::Rect kDialogUnits{0, 0, 108, 92};
// Each rectangle is left, top, left plus width and top plus height, in dialog units. MapDialogRect
// turns it into pixels using the dialog's font.
constexpr ui::Rect kTitleUnits{1, 0, 1 + 106, 0 + 15};
constexpr ui::Rect kLine1Units{1, 27, 1 + 106, 27 + 15};
constexpr ui::Rect kLine2Units{1, 52, 1 + 106, 52 + 15};
// OnInitDialog sets this timer and the run starts from OnTimer, so it begins only after the dialog
// exists; the run then blocks the message loop.
constexpr std::uintptr_t kRunTimer = 2;
constexpr std::uint32_t kRunDelayMs = 1000;
// How long the connection manager's Connect may wait for a destination.
constexpr int kConnectionTimeoutMs = 30000;
constexpr char16_t kTitle[] = u"Synchronization";
constexpr char16_t kProfileError[] = u"Error reading synchronization configuration!";

// Connection manager states after which a named destination is not tried
// again by dialling.
bool IsFinalStatus(unsigned status) {
    return status == 0x00 || (status >= 0x20 && status <= 0x26) || (status >= 0x40 && status <= 0x42) ||
           status == 0x80 || status == 0x81;
}

// An 8-point System font held in font_. It sizes the dialog through MapDialogRect and is also
// given to every status line.
ui::FontRef SystemFont() {
    ui::LogFont lf;
    lf.faceName = u"System";
    lf.height = ui::PixelHeightFromPoints(8);
    return ui::Font::Create(lf);
}

// The room the platform's dial parameters give each text; a longer profile
// text is refused rather than cut.
bool FitsDialParameters(const DialParameters& parameters) {
    // A text that is too long makes EstablishSyncConnection fail without dialling. For example, an
    // entry name of 21 characters is never dialled.
    return parameters.entryName.GetLength() <= 20 && parameters.phoneNumber.GetLength() <= 128 &&
           parameters.userName.GetLength() <= 256 && parameters.password.GetLength() <= 256;
}

Text OrEmptyField(const Text& value) {
    // An empty link field becomes the two-character placeholder "" (two quote marks), so later
    // consumers always receive a non-empty value. ReadSyncProfile does not apply this to the
    // connection name, user, passwords or mode.
    return value.IsEmpty() ? Text(SyncProgressDialog::kEmptyField) : value;
}

}  // namespace

SyncProgressDialog::SyncProgressDialog() : font_(SystemFont()) {
    SetFont(font_, false);
    ui::Rect client = ui::MapDialogRect(kDialogUnits, font_);
    ui::Size screen = ui::ScreenSize();
    // The window size is the mapped client size plus the border width and caption height, clamped
    // to the screen, then centred. On a 240-pixel-wide screen, a dialog that would be 250 wide
    // becomes 240 wide and sits at x 0.
    int width = std::min(client.Width() + 2 * ui::GetSystemMetrics(ui::SM_CXBORDER), screen.cx);
    int height = std::min(client.Height() + ui::GetSystemMetrics(ui::SM_CYCAPTION), screen.cy);
    SetDialogRect(ui::Rect::FromSize((screen.cx - width) / 2, (screen.cy - height) / 2, width, height));
    SetDialogStyle(ui::WS_POPUP | ui::WS_CAPTION | ui::WS_BORDER);
    SetDialogTitle(kTitle);
}

SyncProgressDialog::~SyncProgressDialog() = default;

Text SyncProgressDialog::ProgramFolder() const {
    // Without an application state the folder is empty. Trailing backslashes are removed so
    // callers can append "\\ToPC\\...": "\\Program\\" becomes "\\Program".
    Text folder = app ? app->ProgramFolder : Text();
    while (folder.EndsWith(u"\\")) folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

ConnectionSettings SyncProgressDialog::ProfileSettings() const {
    // A field-by-field copy. The texts are kept as read, including kEmptyField placeholders and
    // the deciphered passwords.
    ConnectionSettings profile;
    profile.type = linkType;
    profile.port = port;
    profile.baudrate = baudRate;
    profile.parity = parity;
    profile.databits = dataBits;
    profile.stopbits = stopBits;
    profile.flux = flow;
    profile.timeout = timeout;
    profile.tries = tries;
    profile.timewait = waitTime;
    profile.receive = receiveFlag;
    profile.alternative = alternativeFlag;
    profile.connection = connectionName;
    profile.server = server;
    profile.phone = phoneNumber;
    profile.user = dialUpUser;
    profile.password = dialUpPassword;
    profile.passwordQor = serverPassword;
    profile.useConnectionManager = connectionMode;
    profile.encrypted = encrypted;
    return profile;
}

void SyncProgressDialog::SetError(int code, const Text& message, const Text& id) {
    error.code = code;
    error.message = message;
    error.id = id;
}

// Example: error id "3.3" with the caller id "3.56;" becomes "3.56;3.3".
void SyncProgressDialog::PrefixErrorId(const Text& callerId) { error.id = callerId + error.id; }

bool SyncProgressDialog::ReadSyncProfile(const Text& prefix) {
    Query query(app ? app->ProjectConnection.get() : nullptr);
    // The prefix and the number stand in the statement, so they must be a
    // project alias and a number; anything else fails as a statement would.
    bool ran = IsSafeIdentifier(prefix) && IsSqlNumber(profileNumber) &&
               query.Execute(u"Select SYNTIP, SYNPRT, SYNBDR, SYNPAR, SYNDTB, SYNSTB, SYNFLX, SYNTMO, SYNTNT, SYNTMW, "
                             u"SYNREC, SYNALT, SYNNOM, SYNSRV, SYNTEL, SYNUSR, SYNPWD, SYNMPW, SYNCMG, SYNENC From " +
                             prefix + u"MFSYN Where SYNNUM = " + profileNumber);
    // The checks short-circuit, so an unusable prefix or number never reaches Execute and is
    // reported as -403, the same as a failed statement.
    if (!ran) {
        SetError(-403, kProfileError, u"3.3");
        return false;
    }
    if (!query.MoveFirst()) {
        SetError(-404, kProfileError, u"3.4");
        return false;
    }
    // Column indexes follow the Select list, from 0 (SYNTIP) to 19 (SYNENC).
    auto field = [&query](int column) { return query.GetFieldText(column); };
    linkType = OrEmptyField(field(0));
    port = OrEmptyField(field(1));
    baudRate = OrEmptyField(field(2));
    parity = OrEmptyField(field(3));
    dataBits = OrEmptyField(field(4));
    stopBits = OrEmptyField(field(5));
    flow = OrEmptyField(field(6));
    timeout = OrEmptyField(field(7));
    tries = OrEmptyField(field(8));
    waitTime = OrEmptyField(field(9));
    // Receiving stays on unless the column holds exactly "N", so an empty value counts as on. The
    // alternative flag is on only for exactly "S".
    receiveFlag = field(10) != u"N";
    alternativeFlag = field(11) == u"S";
    connectionName = field(12);
    server = OrEmptyField(field(13));
    phoneNumber = OrEmptyField(field(14));
    dialUpUser = field(15);
    // Both passwords are stored enciphered and are kept here in deciphered form.
    dialUpPassword = DecipherText(field(16), StoredPasswordKey());
    serverPassword = DecipherText(field(17), StoredPasswordKey());
    connectionMode = field(18);
    encrypted = TextToInt(field(19)) == 1;
    return true;
}

bool SyncProgressDialog::ConnectThroughManager() {
    NetworkConnections& network = GetNetworkConnections();
    Text destination;
    // Modes "3" and "4" use the platform's fixed internet and work destinations. Any other mode
    // looks for the connection name among the destination descriptions, ignoring letter case, and
    // fails if nothing matches.
    if (connectionMode == u"3") {
        destination = kDestinationNetworkInternet;
    } else if (connectionMode == u"4") {
        destination = kDestinationNetworkWork;
    } else {
        for (const NetworkDestination& candidate : network.Destinations()) {
            if (candidate.description.CompareNoCase(connectionName) == 0) {
                destination = candidate.network;
                break;
            }
        }
        if (destination.IsEmpty()) return false;
    }
    unsigned status = 0;
    // Success needs both a true return from Connect and the connected status. The mode then
    // becomes "1", which makes ReleaseSyncConnection release the manager handle.
    if (network.Connect(destination, kConnectionTimeoutMs, &connectionManagerHandle, &status) &&
        status == kNetworkStatusConnected) {
        connectionMode = u"1";
        return true;
    }
    // In mode "1", a final status ends the attempt and leaves the mode at "1". Every other failure
    // sets the mode to "2", so EstablishSyncConnection goes on to dial and ReleaseSyncConnection
    // later hangs up instead of releasing.
    if (IsFinalStatus(status) && connectionMode == u"1") return false;
    // Any other outcome falls back to dialling the same name.
    connectionMode = u"2";
    return false;
}

bool SyncProgressDialog::EstablishSyncConnection() {
    // With no connection name, no network connection is needed; ReleaseSyncConnection follows the
    // same rule.
    if (connectionName.IsEmpty()) return true;
    if (connectionMode == u"1" || connectionMode == u"3" || connectionMode == u"4") {
        if (ConnectThroughManager()) return true;
        // The mode is still "1" here only when a final status ended the attempt. Every other
        // failure has already switched to "2" and falls through to dialling.
        if (connectionMode == u"1") return false;
    }
    // Remembered so that ReleaseSyncConnection leaves up a dial-up connection that was already up
    // before this call.
    dialUpExisted = IsDialUpConnected();
    if (dialUpExisted) return true;
    DialParameters parameters;
    parameters.entryName = connectionName;
    parameters.phoneNumber = phoneNumber;
    parameters.userName = dialUpUser;
    parameters.password = dialUpPassword;
    NetworkConnections& network = GetNetworkConnections();
    // Cleared before dialling so that a handle left by a failed Dial can be told apart from an old
    // value.
    dialUpHandle = 0;
    if (FitsDialParameters(parameters) && network.Dial(parameters, &dialUpHandle)) return true;
    // A failed Dial can still leave a handle, and it is hung up here. Parameters that are too long
    // never get this far.
    if (dialUpHandle != 0) network.HangUp(dialUpHandle);
    dialUpHandle = 0;
    return false;
}

bool SyncProgressDialog::ReleaseSyncConnection() {
    if (connectionName.IsEmpty()) return true;
    NetworkConnections& network = GetNetworkConnections();
    if (connectionMode == u"1") {
        // In mode "1" the manager handle is released. In any other mode the dial-up handle is hung
        // up, unless the connection existed before.
        network.Release(connectionManagerHandle, true);
        return true;
    }
    if (dialUpExisted) return true;
    return network.HangUp(dialUpHandle);
}

bool SyncProgressDialog::IsDialUpConnected() {
    for (const DialConnection& connection : GetNetworkConnections().ActiveDialConnections()) {
        // The first entry with this name decides the result. Here letter case counts, unlike the
        // destination lookup in ConnectThroughManager.
        if (connection.entryName == connectionName) return connection.state == DialState::Connected;
    }
    return false;
}

int SyncProgressDialog::Execute(const Text& prefix, const Text& extraIdentification) {
    // Stored for Run, which a shown run calls later from OnTimer.
    runPrefix = prefix;
    extraText = extraIdentification;
    cancelRequested_ = false;
    // A hidden run starts at once on the caller's thread with no window, and always returns 0.
    if (hidden) {
        ClearError();
        Run();
        return 0;
    }
    ran_ = false;
    // RunModal returns once OnTimer calls EndDialog(0). If the run never started, ran_ is still
    // false and RunModal's own result is returned.
    int result = RunModal(nullptr);
    return ran_ ? 0 : result;
}

void SyncProgressDialog::Run() {
    // Only mode 2 runs by tables. Mode 3 and every other mode go by files, and RunSyncByFiles
    // tells them apart itself.
    if (runMode == kRunByTables) {
        RunSyncByTables(*this, runPrefix);
    } else {
        RunSyncByFiles(*this, runPrefix, extraText);
    }
}

void SyncProgressDialog::CreateStatusLines() {
    auto place = [this](const ui::Rect& units) { return ui::MapDialogRect(units, font_); };
    title_.CreateControl(this, place(kTitleUnits), ui::WS_VISIBLE | ui::SS_CENTER, 0, kTitle);
    line1_.CreateControl(this, place(kLine1Units), ui::WS_VISIBLE | ui::SS_CENTER, kSyncStatusLine1Id, u"Status 1");
    line2_.CreateControl(this, place(kLine2Units), ui::WS_VISIBLE | ui::SS_CENTER, kSyncStatusLine2Id, u"Status 2");
    // The three static lines are children of the dialog, and each one gets the dialog's font.
    for (ui::Window* child : ChildrenInCreationOrder()) child->SetFont(font_, false);
}

bool SyncProgressDialog::OnInitDialog() {
    CreateStatusLines();
    ClearError();
    // Blanks the "Status 1" and "Status 2" placeholder texts before the run begins.
    ShowStatus(Text(), Text());
    timerId_ = SetTimer(kRunTimer, kRunDelayMs);
    return true;
}

void SyncProgressDialog::OnTimer(std::uintptr_t id) {
    (void)id;
    // ran_ is set before Run, so a later tick does nothing and Execute reports 0.
    if (ran_) return;
    KillTimer(timerId_);
    ran_ = true;
    Run();
    EndDialog(0);
}

void SyncProgressDialog::SetStatusLine(int controlId, const Text& text) {
    if (hidden) return;
    ui::StaticControl* line = controlId == kSyncStatusLine1Id   ? &line1_
                              : controlId == kSyncStatusLine2Id ? &line2_
                                                                : nullptr;
    // Text is dropped for an unknown control id, or before CreateStatusLines has made the control.
    if (!line || line->Handle() == ui::WindowHandle::None) return;
    line->SetWindowText(text);
    // The line and the dialog are repainted at once, because the running synchronisation blocks
    // the message loop that would normally paint them.
    line->UpdateWindow();
    UpdateWindow();
}

void SyncProgressDialog::ShowStatus(const Text& line1, const Text& line2) {
    SetStatusLine(kSyncStatusLine1Id, line1);
    SetStatusLine(kSyncStatusLine2Id, line2);
}

Text SyncProgressDialog::StatusLine(int controlId) const {
    const ui::StaticControl* line = controlId == kSyncStatusLine1Id   ? &line1_
                                    : controlId == kSyncStatusLine2Id ? &line2_
                                                                      : nullptr;
    return line && line->Handle() != ui::WindowHandle::None ? line->GetWindowText() : Text();
}

bool SyncProgressDialog::CancelRequested() {
    // Once a cancel is set, it stays set. A hidden context, or one with no window, only reports
    // what RequestCancel or OnCancel has set.
    if (cancelRequested_ || hidden || Handle() == ui::WindowHandle::None) return cancelRequested_;
    // The run blocks the loop: look at the input that waits for the dialog.
    cancelRequested_ = TakeCancelInput(*this);
    return cancelRequested_;
}

}  // namespace wc
