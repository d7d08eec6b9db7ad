// The modal file dialog.
#include "platform/ui/file_dialog.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/device_fs.h"
#include "platform/message_box.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/system.h"
#include "platform/ui/widgets/button.h"
#include "platform/ui/widgets/edit.h"
#include "platform/ui/widgets/static_control.h"

namespace wc::ui {

namespace {

constexpr int kNameField = 100;
constexpr int kTypesLine = 101;

// Guards openRequest, the request of the file dialog currently running, which other threads read
// through OpenFileDialogRequest.
std::mutex openMutex;
std::optional<FileDialogRequest> openRequest;

// A typed name as a full device path: a name without a leading "\" lies in
// the root folder.
Text FullPath(const Text& name) { return name.StartsWith(u"\\") ? name : Text(u"\\") + name; }

class FileDialogWindow final : public Dialog {
public:
    // The dialog is screen width minus 8 scaled pixels on each side, but at least 160, and tall
    // enough for the caption, four paddings and three rows. It is centred; on a 240-wide screen at
    // scale 1 it is 224 wide at x=8.
    explicit FileDialogWindow(const FileDialogRequest& request) : request_(request) {
        SetDialogTitle(request.save ? Text(u"Save As") : Text(u"Open"));
        SetDialogStyle(WS_POPUP | WS_CAPTION);
        Size screen = ScreenSize();
        int width = std::max(screen.cx - 2 * ScaleToDpi(8), ScaleToDpi(160));
        int height = GetSystemMetrics(SM_CYCAPTION) + ScaleToDpi(8 * 4 + 22 * 3);
        SetDialogRect(Rect::FromSize((screen.cx - width) / 2, (screen.cy - height) / 2, width, height));
    }

    // Stays empty unless OK accepted a name.
    std::optional<Text> chosen;

protected:
    bool OnInitDialog() override {
        Rect client = GetClientRect();
        int pad = ScaleToDpi(8);
        int row = ScaleToDpi(22);
        int buttonWidth = ScaleToDpi(60);
        // The name edit fills row one, the first file type description fills row two, and OK and
        // Cancel sit right-aligned on row three.
        name_.CreateControl(this, Rect::FromSize(pad, pad, client.Width() - 2 * pad, row),
                            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kNameField,
                            request_.initialName);
        std::vector<Text> types = FileTypeDescriptions(request_.filter);
        types_.CreateControl(this, Rect::FromSize(pad, 2 * pad + row, client.Width() - 2 * pad, row),
                             WS_CHILD | WS_VISIBLE, kTypesLine, types.empty() ? Text() : types.front());
        int y = 3 * pad + 2 * row;
        ok_.CreateControl(this, Rect::FromSize(client.Width() - 2 * (buttonWidth + pad), y, buttonWidth, row),
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, Text(u"OK"));
        cancel_.CreateControl(this, Rect::FromSize(client.Width() - buttonWidth - pad, y, buttonWidth, row),
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP, IDCANCEL, Text(u"Cancel"));
        name_.SetFocus();
        // False because the name field already has the focus, so RunModal does not move it to the
        // first tab stop.
        return false;
    }

    bool OnCommand(WParam wParam, LParam lParam) override {
        (void)lParam;
        int id = LowWord(wParam);
        if (HighWord(wParam) != BN_CLICKED) return false;
        if (id == IDCANCEL) {
            EndDialog(IDCANCEL);
            return true;
        }
        if (id != IDOK) return false;
        Text name = name_.GetWindowText();
        name.TrimLeft();
        name.TrimRight();
        // A blank name is handled without ending the dialog, so it stays open.
        if (name.IsEmpty()) return true;
        Text path = FullPath(name);
        // When overwritePrompt is set and the file exists, any answer but Yes keeps the dialog
        // open so the name can be changed.
        if (request_.overwritePrompt && Exists(path) &&
            ShowMessageBox(name + u" already exists.\r\nDo you want to replace it?", GetWindowText(),
                           kMbYesNo | kMbIconWarning) != kIdYes) {
            return true;
        }
        chosen = path;
        EndDialog(IDOK);
        return true;
    }

private:
    // The error_code overload makes a failing check count as not existing instead of throwing.
    static bool Exists(const Text& path) {
        std::error_code ec;
        return std::filesystem::exists(ToHostPath(path), ec);
    }

    FileDialogRequest request_;
    Edit name_;
    StaticControl types_;
    Button ok_;
    Button cancel_;
};

}  // namespace

// The filter alternates description and pattern pieces separated by "|", and only the descriptions
// are kept. Parsing stops at the first empty piece. For example, "Text|*.txt|All|*.*" gives
// {"Text", "All"}.
std::vector<Text> FileTypeDescriptions(const Text& filter) {
    std::vector<Text> out;
    int start = 0;
    bool description = true;
    while (start < filter.GetLength()) {
        int bar = filter.Find(u'|', start);
        if (bar < 0) bar = filter.GetLength();
        Text piece = filter.Mid(start, bar - start);
        if (piece.IsEmpty()) break;
        if (description) out.push_back(piece);
        description = !description;
        start = bar + 1;
    }
    return out;
}

// The request is published before the run and cleared after it, so OpenFileDialogRequest sees it
// only while the dialog runs. The result is the chosen full path, or nothing after Cancel or a
// failed run.
std::optional<Text> RunFileDialog(Window* owner, const FileDialogRequest& request) {
    {
        std::lock_guard<std::mutex> lock(openMutex);
        openRequest = request;
    }
    auto dialog = std::make_unique<FileDialogWindow>(request);
    dialog->RunModal(owner);
    {
        std::lock_guard<std::mutex> lock(openMutex);
        openRequest.reset();
    }
    return dialog->chosen;
}

// A copy of the running request, or nothing when no file dialog is open.
std::optional<FileDialogRequest> OpenFileDialogRequest() {
    std::lock_guard<std::mutex> lock(openMutex);
    return openRequest;
}

}  // namespace wc::ui
