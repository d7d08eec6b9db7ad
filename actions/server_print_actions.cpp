// Printing a template on a printer of the server host (429): an online link
// made from a synchronisation profile identifies the device, and the print
// engine's page output draws through the link's device-context requests
// while the job runs. The link is installed as the page output's remote
// printer for the one print and taken away afterwards; the remote session
// is always ended, also after a print error.
#include <array>
#include <optional>

#include "actions/action_families.h"
#include "actions/database_actions.h"
#include "actions/print_actions.h"
#include "comms/online_server_link.h"
#include "foundation/numbers.h"
#include "printing/engine/print_drivers.h"
#include "printing/engine/print_job.h"
#include "printing/gdi/gdi_output.h"
#include "shell/application_of.h"
#include "sync/sync_profile_table.h"

namespace wc {

namespace {

// The page output's remote printer over an open online link: every call is
// one device-context request; the text of the last failure is kept.
class LinkRemotePrinter final : public GdiRemotePrinter {
public:
    // The link is held by reference, so it must outlive this printer; PrintThroughServerAction
    // creates the printer inside a block that closes before the link's remote session is ended.
    explicit LinkRemotePrinter(link::OnlineServerLink& server) : server_(server) {}

    // Each override forwards to the link's request of the same kind, passing error_ as the out
    // text, and turns the link's integer result into true only when it is 0.
    bool HdcConnect(const Text& documentName) override { return Done(server_.HdcConnect(documentName, error_)); }
    bool HdcGetDeviceCaps(std::array<int, 4>& caps) override { return Done(server_.HdcGetDeviceCaps(caps, error_)); }
    bool HdcNewPage() override { return Done(server_.HdcNewPage(error_)); }
    bool HdcFinishDocument() override { return Done(server_.HdcFinishDocument(error_)); }
    bool HdcSetFont(int height, bool bold, bool italic, bool underline, const Text& face) override {
        return Done(server_.HdcSetFont(height, bold, italic, underline, face, error_));
    }
    bool HdcSetFontSpec(const Text& color) override { return Done(server_.HdcSetFontSpec(color, error_)); }
    bool HdcDrawText(const Text& text, const ui::Rect& box, unsigned format) override {
        return Done(server_.HdcDrawText(text, box.left, box.top, box.right, box.bottom, format, error_));
    }
    // The height arrives through an out parameter. A failed request returns no value instead of 0,
    // so callers can tell a zero height from a failure.
    std::optional<int> HdcGetTextHeight(const Text& text, unsigned format) override {
        int height = 0;
        if (!Done(server_.HdcGetTextHeight(text, format, height, error_))) return std::nullopt;
        return height;
    }
    // The width follows the same pattern: it starts at 0 and is returned only when the request
    // succeeds.
    std::optional<int> HdcGetTextWidth(const Text& text, unsigned format) override {
        int width = 0;
        if (!Done(server_.HdcGetTextHeightEx(text, format, width, error_))) return std::nullopt;
        return width;
    }
    bool HdcFrameRect(const ui::Rect& box) override {
        return Done(server_.HdcFrameRect(box.left, box.top, box.right, box.bottom, error_));
    }
    bool HdcEllipse(const ui::Rect& box) override {
        return Done(server_.HdcEllipse(box.left, box.top, box.right, box.bottom, error_));
    }
    bool HdcDrawLine(int x1, int y1, int x2, int y2, int thickness) override {
        return Done(server_.HdcDrawLine(x1, y1, x2, y2, thickness, error_));
    }
    bool HdcDrawImage(const Text& file, int x, int y, int width, int height) override {
        return Done(server_.HdcDrawImage(file, x, y, width, height, error_));
    }
    Text ErrorText() const override { return error_; }

private:
    // Success is a result of exactly 0; any other result, negative or positive, counts as a
    // failure.
    static bool Done(int result) { return result == 0; }

    // The link is not owned: this class neither opens nor closes the session.
    link::OnlineServerLink& server_;
    Text error_;
};

// The remote printer is the page output's only while this lives.
class InstalledRemotePrinter {
public:
    // The printer is installed by pointer, so it must outlive this object. The destructor clears
    // the pointer even when Print leaves by an exception, so the page output is left with no
    // pointer to a destroyed printer.
    explicit InstalledRemotePrinter(GdiRemotePrinter& printer) { InstallGdiRemotePrinter(&printer); }
    ~InstalledRemotePrinter() { InstallGdiRemotePrinter(nullptr); }
    // Copying is deleted so that exactly one object uninstalls the printer.
    InstalledRemotePrinter(const InstalledRemotePrinter&) = delete;
    InstalledRemotePrinter& operator=(const InstalledRemotePrinter&) = delete;
};

// 429: a template printed on the server's printer.
int PrintThroughServerAction(ActionCallReader& action) {
    // The pieces are read in a fixed order: profile, template, printer, report variables, project.
    // This order must match the description in the action's table entry.
    const Text number = SyncProfileNumberOf(action.NextPiece());
    const Text templateText = action.NextText();
    const Text printer = action.NextText();
    const Text reportVariables = action.NextPiece();
    const Text prefix = ProjectSelectorPrefix(action, action.NextPiece());
    ApplicationState& state = ApplicationOf(action.Form());
    // A template containing any backslash is used as written. Otherwise the project folder is
    // prefixed; for example, "label.tpl" becomes ProjectFolder + "\label.tpl".
    const Text path = templateText.Find(u'\\') >= 0 ? templateText : state.ProjectFolder + u"\\" + templateText;

    link::OnlineLinkSettings settings;
    Text reason;
    // Only the two failure results end the action here. Any other result falls through with
    // settings filled from the profile.
    switch (ReadProfileLinkParameters(state, prefix, number, settings, reason)) {
        case kSyncProfileReadFailed:
            action.Fail(-403, u"Error reading synchronization configuration!", u"1.1487");
            return 0;
        case kSyncProfileMissing:
            action.Fail(-404, u"Synchronization configuration not found on the data base!", u"1.1488");
            return 0;
    }
    // These two fields are set after the profile is read, so they replace anything the profile
    // supplied.
    settings.productCode = u"WC40";
    settings.deviceIdentifier = link::LinkIdentifierOf(state.DeviceIdentifier);

    link::OnlineServerLink server;
    Text linkError;
    // A nonzero result means the connection failed. That number starts the message, and the link's
    // own text follows it.
    if (const int connected = server.PrintThroughServer(settings, linkError)) {
        action.Fail(-206, IntText(connected) + u":Error connetcting tom QORCommunicator!\r\n" + linkError, u"1.1489");
        return 0;
    }
    PrintJob job(false);
    job.appState = &state;
    job.serverLinked = true;
    job.drivers = InstalledPrintDrivers();
    // The expression callback captures the action by reference, so it is valid only while this
    // call runs.
    job.evaluateExpression = [&action](const Text& expression) { return action.EvaluateText(expression); };
    ApplyReportVariables(action, reportVariables, job, EmptyReportItem::Skipped);
    {
        LinkRemotePrinter remote(server);
        InstalledRemotePrinter installed(remote);
        job.Print(path, Text(), Text(), Text(), Text(), nullptr, 0, 0, printer, Text(), ui::WindowHandle::None);
    }
    // The remote session is ended whether or not the print succeeded. Success is then decided only
    // by whether job.errorText is empty.
    server.EndRemotePrinting();
    if (job.errorText.IsEmpty()) {
        action.Succeed();
    } else {
        action.Fail(-3, u"Error printing!\r\nPrint engine message:\r\n" + job.errorText, u"1.1490");
    }
    return 0;
}

// This table has a single entry, 429. Its texts describe the pieces and the error messages that
// the action above produces.
constexpr ActionRoutineEntry kServerPrintActions[] = {
    {429, PrintThroughServerAction,
     {u"Print a template through the server",
      u"SYN(profile) (as written) · template (text; without a folder, the project's folder) · printer name "
      u"on the server (text) · report variables (items separated by U+0004, each RVAR(n), type (1 a text, "
      u"else a number) and expression, separated by U+0005) · PRJ(alias)",
      u"prints the template on the server's printer through the server link",
      u"-403 \"Error reading synchronization configuration!\" 1.1487; -404 \"Synchronization configuration "
      u"not found on the data base!\" 1.1488; -206 \"<the result>:Error connetcting tom "
      u"QORCommunicator!\\r\\n<the link's text>\" 1.1489; -3 \"Error printing!\\r\\nPrint engine "
      u"message:\\r\\n<the engine's messages>\" 1.1490"}},
};

}  // namespace

// Registers the table above with the action families.
void RegisterServerPrintActions() { RegisterActionFamily(kServerPrintActions); }

}  // namespace wc
