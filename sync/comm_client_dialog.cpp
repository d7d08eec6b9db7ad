// The server command dialog: the command word's table, the link each
// handler builds, and the dialog that shows the link's progress. Its title
// is the synchronisation's, not the resource's internal name, which told a
// user nothing.
#include "sync/comm_client_dialog.h"

#include <algorithm>

#include "platform/ui/desktop.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/system.h"
#include "platform/ui/widgets/control_support.h"

namespace wc {

namespace {

// These rectangles are in dialog units, turned into pixels with MapDialogRect and the Courier
// font.
constexpr ui::Rect kDialogUnits{0, 0, 90, 80};
constexpr ui::Rect kLine1Units{1, 2, 1 + 88, 2 + 18};
constexpr ui::Rect kLine2Units{1, 23, 1 + 88, 23 + 22};
// The progress bar is placed in client pixels, below the status lines.
constexpr ui::Rect kBarRect{1, 105, 222, 134};
constexpr std::uintptr_t kCommandTimer = 2;
constexpr std::uint32_t kCommandDelayMs = 250;
constexpr std::uint32_t kSmoothBar = 0x01;

using Handler = int (CommClientDialog::*)();
// Entries are compared with the upper-cased command word, so each word must be upper case.
struct CommandEntry {
    const char16_t* word;
    Handler handler;
};
// A word missing from the table makes Dispatch return -1.
constexpr CommandEntry kCommands[] = {
    {u"SINCRONIZE", &CommClientDialog::DoSincronize},
    {u"ONLINEREQUEST", &CommClientDialog::DoOnlineRequest},
    {u"SENDFILE", &CommClientDialog::DoSendFile},
    {u"GETFILE", &CommClientDialog::DoGetFile},
    {u"LISTFILES", &CommClientDialog::DoListFiles},
    {u"PRINTPDF", &CommClientDialog::DoPrintPdf},
    {u"PING", &CommClientDialog::DoPing},
    {u"GET_SERVER_INFO", &CommClientDialog::DoGetServerInfo},
    {u"HTTP_REQUEST", &CommClientDialog::DoHttpRequest},
};

ui::FontRef CourierFont() {
    ui::LogFont lf;
    lf.faceName = u"Courier New";
    lf.height = ui::PixelHeightFromPoints(12);
    return ui::Font::Create(lf);
}

}  // namespace

// Upper-casing the word makes the table match regardless of case. The two status ids handed to the
// link are the ones SetStatusLine and StatusLine recognise.
CommClientDialog::CommClientDialog(const CommandRequest& request) : request_(request), font_(CourierFont()) {
    request_.commandWord.MakeUpper();
    request_.link.statusLine1Id = kCommStatusLine1Id;
    request_.link.statusLine2Id = kCommStatusLine2Id;
    SetFont(font_, false);
    ui::Rect client = ui::MapDialogRect(kDialogUnits, font_);
    ui::Size screen = ui::ScreenSize();
    // The client area is made at least wide and tall enough for the bar, plus the caption height.
    // It is capped to the screen and centred on it.
    int width = std::min(std::max(client.Width(), kBarRect.right + 1), screen.cx);
    int height = std::min(std::max(client.Height(), kBarRect.bottom + 1) + ui::GetSystemMetrics(ui::SM_CYCAPTION),
                          screen.cy);
    SetDialogRect(ui::Rect::FromSize((screen.cx - width) / 2, (screen.cy - height) / 2, width, height));
    SetDialogStyle(ui::WS_POPUP | ui::WS_CAPTION | ui::WS_BORDER);
    SetDialogTitle(kCommDialogTitle);
}

CommClientDialog::~CommClientDialog() = default;

int CommClientDialog::Dispatch() {
    for (const CommandEntry& entry : kCommands) {
        if (request_.commandWord == entry.word) return (this->*entry.handler)();
    }
    return -1;
}

// Without a shown dialog, the command runs at once with no window, so WithLink makes no bar and
// passes no dialog to the link. Otherwise the modal run starts the command from the timer, and the
// command's result becomes RunModal's result through EndDialog.
int CommClientDialog::RunCommand() {
    if (!request_.shown) return Dispatch();
    dispatched_ = false;
    int result = RunModal(nullptr);
    return result;
}

// The status lines can only be created once the dialog's window exists. The timer lets the dialog
// be painted before the command holds the thread.
bool CommClientDialog::OnInitDialog() {
    auto place = [this](const ui::Rect& units) { return ui::MapDialogRect(units, font_); };
    line1_.CreateControl(this, place(kLine1Units), ui::WS_VISIBLE | ui::SS_LEFT, kCommStatusLine1Id);
    line2_.CreateControl(this, place(kLine2Units), ui::WS_VISIBLE | ui::SS_LEFT, kCommStatusLine2Id);
    line1_.SetFont(font_, false);
    line2_.SetFont(font_, false);
    timerId_ = SetTimer(kCommandTimer, kCommandDelayMs);
    return true;
}

// dispatched_ is set and the timer is killed before the command runs. That way a tick handled
// while it runs does not start the command a second time.
void CommClientDialog::OnTimer(std::uintptr_t id) {
    (void)id;
    if (dispatched_) return;
    KillTimer(timerId_);
    dispatched_ = true;
    EndDialog(Dispatch());
}

// The folder settings are emptied on a copy, so request_.link keeps them. The link's last error is
// taken inside the block, while the link still exists.
template <typename Operation>
int CommClientDialog::WithLink(bool folders, Operation operation) {
    const bool shown = request_.shown && Handle() != ui::WindowHandle::None;
    if (shown) {
        bar_ = std::make_unique<ui::ProgressControl>();
        bar_->CreateControl(this, kBarRect, ui::WS_BORDER | kSmoothBar, kCommProgressBarId);
    }
    link::SyncLinkSettings settings = request_.link;
    if (!folders) {
        settings.receiveFolder.Empty();
        settings.sendFolder.Empty();
    }
    int result = 0;
    {
        link::SyncServerLink link(request_.app, settings, shown ? this : nullptr, shown ? this : nullptr);
        result = operation(link);
        lastError_ = link.LastError();
    }
    if (bar_) {
        bar_->DestroyWindow();
        bar_.reset();
    }
    return result;
}

int CommClientDialog::DoSincronize() {
    return WithLink(true, [this](link::SyncServerLink& link) { return link.Synchronise(request_.receiveFlag); });
}

int CommClientDialog::DoOnlineRequest() {
    return WithLink(false, [this](link::SyncServerLink& link) {
        return link.RunOnlineRequest(request_.online[0], request_.online[1], request_.online[2], request_.online[3],
                                     request_.onlineAnswerPath);
    });
}

int CommClientDialog::DoSendFile() {
    return WithLink(true, [this](link::SyncServerLink& link) {
        return link.SendFile(request_.fileSource, request_.fileDestination, request_.transferMode, request_.fileFlag);
    });
}

int CommClientDialog::DoGetFile() {
    return WithLink(true, [this](link::SyncServerLink& link) {
        return link.GetFile(request_.fileSource, request_.fileDestination, request_.transferMode, request_.fileFlag);
    });
}

// The outputs are written through whichever pointers are set, whatever the result.
int CommClientDialog::DoListFiles() {
    return WithLink(true, [this](link::SyncServerLink& link) {
        Text list;
        int count = 0;
        int result = link.ListFiles(request_.listMask, request_.listFlag, list, count);
        if (request_.listText) *request_.listText = list;
        if (request_.listCount) *request_.listCount = count;
        return result;
    });
}

int CommClientDialog::DoPrintPdf() {
    return WithLink(true, [this](link::SyncServerLink& link) {
        return link.PrintPdf(request_.printText, request_.pdfPath, request_.printNumber);
    });
}

int CommClientDialog::DoPing() {
    return WithLink(true, [this](link::SyncServerLink& link) {
        bool replied = false;
        int result = link.Ping(&replied);
        if (request_.pingReply) *request_.pingReply = replied;
        return result;
    });
}

int CommClientDialog::DoGetServerInfo() {
    return WithLink(true, [this](link::SyncServerLink& link) {
        link::ServerInfo info;
        int result = link.GetServerInfo(info);
        if (request_.serverInfo) *request_.serverInfo = info;
        return result;
    });
}

int CommClientDialog::DoHttpRequest() {
    return WithLink(true, [this](link::SyncServerLink& link) {
        link::RelayedHttpResponse response;
        int result = link.RelayHttpRequest(request_.http, response);
        if (request_.httpResponse) *request_.httpResponse = response;
        return result;
    });
}

// An unknown id, or a line not yet created (as in a run without a window), is ignored. The line
// and the dialog are repainted at once, so the text shows while the command still holds the
// thread.
void CommClientDialog::SetStatusLine(int controlId, const Text& text) {
    ui::StaticControl* line = controlId == kCommStatusLine1Id   ? &line1_
                              : controlId == kCommStatusLine2Id ? &line2_
                                                                : nullptr;
    if (!line || line->Handle() == ui::WindowHandle::None) return;
    line->SetWindowText(text);
    line->UpdateWindow();
    UpdateWindow();
}

// Removes every pending key press and left click from the thread's queue. Escape on any window
// cancels, and so does a click on the dialog or one of its children. Other keys and clicks are
// dropped without cancelling.
bool TakeCancelInput(ui::Window& dialog) {
    bool cancel = false;
    ui::Message message;
    while (ui::PeekMessage(message, ui::WindowHandle::None, ui::WM_KEYDOWN, ui::WM_KEYDOWN, ui::PM_REMOVE)) {
        if (static_cast<int>(message.wParam) == ui::VK_ESCAPE) cancel = true;
    }
    while (ui::PeekMessage(message, ui::WindowHandle::None, ui::WM_LBUTTONDOWN, ui::WM_LBUTTONDOWN, ui::PM_REMOVE)) {
        ui::Window* target = ui::Window::FromHandle(message.window);
        if (target && (target == &dialog || dialog.IsChild(target))) cancel = true;
    }
    return cancel;
}

// Once a cancel has been seen it stays requested. The queue is not inspected in a run without a
// window.
bool CommClientDialog::CancelRequested() {
    if (!cancelRequested_ && request_.shown && Handle() != ui::WindowHandle::None) cancelRequested_ = TakeCancelInput(*this);
    return cancelRequested_;
}

// Returns an empty text for an unknown id or a line not yet created.
Text CommClientDialog::StatusLine(int controlId) const {
    const ui::StaticControl* line = controlId == kCommStatusLine1Id   ? &line1_
                                    : controlId == kCommStatusLine2Id ? &line2_
                                                                      : nullptr;
    return line && line->Handle() != ui::WindowHandle::None ? line->GetWindowText() : Text();
}

// Without a bar, as in a run without a window, the range is not set.
void CommClientDialog::SetRange(int low, int high) {
    if (bar_) ui::SendMessage(bar_->Handle(), ui::PBM_SETRANGE32, static_cast<ui::WParam>(low), high);
}

void CommClientDialog::SetPosition(int position) {
    if (!bar_) return;
    ui::SendMessage(bar_->Handle(), ui::PBM_SETPOS, static_cast<ui::WParam>(position), 0);
    bar_->UpdateWindow();
}

void CommClientDialog::Show(bool visible) {
    if (!bar_) return;
    bar_->ShowWindow(visible ? ui::SW_SHOW : ui::SW_HIDE);
    bar_->UpdateWindow();
}

}  // namespace wc
