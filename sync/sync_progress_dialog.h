// SyncProgressDialog: the context of one synchronisation action or server
// command. It holds the synchronisation profile read from MFSYN (passwords
// deciphered), the network connection it brought up, the characters that
// frame the lines of the data files, the parameters of a run and the error
// record the caller reads back. It is also the "Synchronization" dialog
// whose two status lines a run writes; a hidden context shows nothing.
//
// A shown run starts at the dialog's first timer tick and blocks the
// user-interface thread until it ends; between its steps the run asks
// CancelRequested(), which looks at the input waiting for the dialog (the
// Escape key or a tap on the dialog asks to cancel). The context never keeps
// a network connection beyond the call that opened it.
#pragma once

#include <cstdint>

#include "comms/sync_server_link.h"
#include "platform/text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/font.h"
#include "platform/ui/widgets/static_control.h"
#include "platform/network_connection.h"

namespace wc {

class ApplicationState;
class FormHost;
struct ConnectionSettings;

inline constexpr int kSyncStatusLine1Id = 1044;
inline constexpr int kSyncStatusLine2Id = 1045;

// The outcome of a run or command: code 0 means no error.
struct SyncErrorRecord {
    int code = 0;
    Text message;
    Text id;
};

class SyncProgressDialog : public ui::Dialog, public link::SyncStatusView {
public:
    // Run modes: 2 by tables, 3 by files without the exchange, any other by
    // files with the exchange.
    static constexpr int kRunByTables = 2;
    static constexpr int kRunWithoutExchange = 3;
    // The text that stands for an empty link field of the profile.
    static constexpr char16_t kEmptyField[] = u"\"\"";

    SyncProgressDialog();
    ~SyncProgressDialog() override;

    // --- set by the caller
    ApplicationState* app = nullptr;
    bool hidden = false;
    Text profileNumber;
    FormHost* owningForm = nullptr;
    int runMode = 0;
    Text uploadList;    // items separated by U+0004, fields by U+0005
    Text downloadList;

    // --- the profile (ReadSyncProfile)
    Text linkType;
    Text port;
    Text baudRate;
    Text parity;
    Text dataBits;
    Text stopBits;
    Text flow;
    Text timeout;
    Text tries;
    Text waitTime;
    Text server;
    Text phoneNumber;
    Text connectionName;
    Text dialUpUser;
    Text dialUpPassword;   // deciphered
    Text serverPassword;   // deciphered
    Text connectionMode;   // "1" or "2" once a connection was established
    bool receiveFlag = false;
    bool alternativeFlag = false;
    bool encrypted = false;

    // --- the connection it brought up
    NetworkHandle dialUpHandle = 0;
    bool dialUpExisted = false;
    NetworkHandle connectionManagerHandle = 0;

    // --- the characters that frame the data-file lines
    const char16_t fieldSeparator = 0x08;
    const char16_t recordStart = 0x02;
    const char16_t recordEnd = 0x03;
    const Text lineEnd{u"\r\n"};

    // --- the run
    Text runPrefix;
    Text extraText;
    int recordCount = 0;
    SyncErrorRecord error;

    // Reads the profile row SYNNUM = profileNumber of {prefix}MFSYN of the
    // project database; false with the error record set (-403 "3.3" when the
    // statement failed, -404 "3.4" when there is no row).
    bool ReadSyncProfile(const Text& prefix);
    // The profile read, in the form the connection settings keep it.
    ConnectionSettings ProfileSettings() const;
    // Makes sure the network connection the profile names is up.
    bool EstablishSyncConnection();
    // Releases what EstablishSyncConnection opened (a dial-up connection that
    // was up before is left up).
    bool ReleaseSyncConnection();
    // True when an active dial-up connection has the connection name as its
    // entry name (letter case counts) and is connected.
    bool IsDialUpConnected();

    // Runs a synchronisation (by tables for run mode 2, else by files), shown
    // or hidden; the outcome is in the error record, which it clears first.
    // 0, or -1 when the dialog could not be shown.
    int Execute(const Text& prefix, const Text& extraIdentification);

    void SetError(int code, const Text& message, const Text& id);
    // Puts an id of the caller in front of the error id ("3.56;" + id).
    void PrefixErrorId(const Text& callerId);
    void ClearError() { error = SyncErrorRecord(); }

    // A status line (kSyncStatusLine1Id or kSyncStatusLine2Id), shown at
    // once; nothing while hidden.
    void SetStatusLine(int controlId, const Text& text) override;
    void ShowStatus(const Text& line1, const Text& line2);
    Text StatusLine(int controlId) const;

    // True once the user asked to cancel the shown run.
    bool CancelRequested() override;
    void RequestCancel() { cancelRequested_ = true; }

    // The program folder of the application state, without a trailing "\".
    Text ProgramFolder() const;

protected:
    bool OnInitDialog() override;
    void OnTimer(std::uintptr_t id) override;
    void OnCancel() override { RequestCancel(); }

private:
    void Run();
    void CreateStatusLines();
    bool ConnectThroughManager();

    ui::FontRef font_;
    ui::StaticControl title_;
    ui::StaticControl line1_;
    ui::StaticControl line2_;
    std::uintptr_t timerId_ = 0;
    bool ran_ = false;
    bool cancelRequested_ = false;
};

}  // namespace wc
