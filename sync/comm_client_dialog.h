// CommClientDialog: one server command word run through a SyncServerLink.
// The caller fills a command request (the link settings, the word and the
// values of that word), RunCommand builds the link, runs the one operation
// the word names and gives its result (0 on success, else the link's code;
// -1 for a word that names no operation). Shown, the command runs inside the
// command dialog ("Synchronization"), whose two status lines and progress
// bar the link writes, and Escape cancels it; hidden, it runs at once
// without any window. The link's last error
// text stays in LastError() for the caller's message.
#pragma once

#include <cstdint>
#include <memory>

#include "comms/sync_server_link.h"
#include "platform/text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/font.h"
#include "platform/ui/progress_control.h"
#include "platform/ui/widgets/static_control.h"

namespace wc {

class ApplicationState;

inline constexpr int kCommStatusLine1Id = 1000;
inline constexpr int kCommStatusLine2Id = 1001;
inline constexpr int kCommProgressBarId = 5;

struct CommandRequest {
    const ApplicationState* app = nullptr;
    Text commandWord;
    // The link's settings; the status-line ids, the folders' trailing
    // backslashes and the word's values are the dialog's to fill.
    link::SyncLinkSettings link;
    int receiveFlag = 0;  // "SINCRONIZE"
    bool shown = false;

    // "ONLINEREQUEST": four request texts and the answer file.
    Text online[4];
    Text onlineAnswerPath;
    // "SENDFILE" and "GETFILE"
    Text fileSource;
    Text fileDestination;
    int transferMode = 0;
    bool fileFlag = false;
    // "LISTFILES"
    Text listMask;
    bool listFlag = false;
    Text* listText = nullptr;
    int* listCount = nullptr;
    // "PRINTPDF"
    Text printText;
    Text pdfPath;
    int printNumber = 0;
    // "PING"
    bool* pingReply = nullptr;
    // "GET_SERVER_INFO"
    link::ServerInfo* serverInfo = nullptr;
    // "HTTP_REQUEST"
    link::RelayedHttpRequest http;
    link::RelayedHttpResponse* httpResponse = nullptr;
};

inline constexpr char16_t kCommDialogTitle[] = u"Synchronization";

// Takes the input that waits while a run blocks the loop: true when it holds
// an Escape key or a tap on the dialog (or one of its children).
bool TakeCancelInput(ui::Window& dialog);

class CommClientDialog : public ui::Dialog, public link::SyncStatusView, public link::SyncProgressView {
public:
    // The command word is taken in upper case ("Sincronize" runs "SINCRONIZE").
    explicit CommClientDialog(const CommandRequest& request);
    ~CommClientDialog() override;

    int RunCommand();
    const Text& LastError() const { return lastError_; }
    const CommandRequest& Request() const { return request_; }

    int DoSincronize();
    int DoOnlineRequest();
    int DoSendFile();
    int DoGetFile();
    int DoListFiles();
    int DoPrintPdf();
    int DoPing();
    int DoGetServerInfo();
    int DoHttpRequest();

    // What the link writes while the dialog is shown.
    void SetStatusLine(int controlId, const Text& text) override;
    // Escape, or a tap on the shown dialog, while the command runs.
    bool CancelRequested() override;
    void SetRange(int low, int high) override;
    void SetPosition(int position) override;
    void Show(bool visible) override;
    Text StatusLine(int controlId) const;
    int ProgressPosition() const { return bar_ ? bar_->GetPos() : 0; }

protected:
    bool OnInitDialog() override;
    void OnTimer(std::uintptr_t id) override;

private:
    int Dispatch();
    // Builds the link (with the dialog's views when shown), runs the
    // operation, keeps the link's last error text.
    template <typename Operation>
    int WithLink(bool folders, Operation operation);

    CommandRequest request_;
    Text lastError_;
    std::uintptr_t timerId_ = 0;
    bool dispatched_ = false;
    bool cancelRequested_ = false;
    ui::FontRef font_;
    ui::StaticControl line1_;
    ui::StaticControl line2_;
    std::unique_ptr<ui::ProgressControl> bar_;
};

}  // namespace wc
