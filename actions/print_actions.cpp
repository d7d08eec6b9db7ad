// The print action (4) and the printer-profile actions (332 read a column,
// 159 write one). A print loads the profile PRT(n) from MFPRT into the
// application state, hands the report variables and document texts to a
// print job and turns the job's error text into the action error.
#include <algorithm>
#include <array>
#include <string_view>

#include "actions/action_families.h"
#include "actions/database_actions.h"
#include "actions/print_actions.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "platform/message_box.h"
#include "printing/engine/print_drivers.h"
#include "printing/engine/print_job.h"
#include "printing/engine/template_prompt_dialogs.h"
#include "platform/ui/window.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// Separates the pieces of an action call. It is also counted to choose the print layout and ends
// the device name inside PRTACL.
constexpr char16_t kPieceSeparator = u'\x0002';
// Separates the items of a report-variable list.
constexpr char16_t kItemSeparator = u'\x0004';
// Separates the number, type flag and expression within one report-variable item.
constexpr char16_t kPartSeparator = u'\x0005';
// Exactly fourteen separators means fifteen pieces: the fixed layout with ten MM texts.
constexpr int kFixedLayoutSeparators = 14;
constexpr int kFixedVariables = 10;
constexpr unsigned kOkButton = 0;
constexpr int kLongestPrinterWaitMs = 60 * 1000;

constexpr char16_t kReadFailed[] = u"Error reading printer configuration!\r\n";
constexpr char16_t kProfileMissing[] = u"Printer configuration not found on the data base!";

// Column codes of the profile actions: what 332 selects and 159 sets.
struct ProfileColumn {
    int code;
    std::u16string_view column;
    bool quoted;  // 159 frames the value in apostrophes
};

// Codes 7 to 12 have no entry, so FindProfileColumn returns null for them. Code 17 is handled
// apart, through PRTACL.
constexpr ProfileColumn kProfileColumns[] = {
    {1, u"PRTCOM", false},  {2, u"PRTBDR", false}, {3, u"PRTPAR", false}, {4, u"PRTDTB", false},
    {5, u"PRTSTB", false},  {6, u"PRTSRV", true},  {13, u"PRTTMW", false}, {14, u"PRTPRT", true},
    {15, u"PRTCTP", false}, {16, u"PRTMIS", false},
};
// Element 0 of PRTACL is read with ExtractString and written with SetString, not through a plain
// column.
constexpr int kListElementCode = 17;  // element 0 of PRTACL
constexpr int kServerCode = 6;

const ProfileColumn* FindProfileColumn(int code) {
    for (const ProfileColumn& entry : kProfileColumns) {
        if (entry.code == code) return &entry;
    }
    return nullptr;
}

// Only the server address (6) and the device name (17) are evaluated and stored as text. Code 14
// is quoted in SQL but still evaluated as a number.
bool KeepsText(int code) { return code == kServerCode || code == kListElementCode; }

Text PrinterNumber(const Text& piece) {
    // Anything not written exactly as PRT(...) gives an empty number.
    if (!piece.StartsWith(u"PRT(") || !piece.EndsWith(u")")) return Text();
    // Drops the four leading characters and the closing parenthesis, so "PRT(12)" (length 7) gives
    // Mid(4, 2), that is "12".
    return piece.Mid(4, piece.GetLength() - 5);
}

// Loads the MFPRT row into the state's profile; false after the message box.
// A profile that cannot be read also sets the action error, so a later
// action can tell that nothing printed.
bool LoadPrinterProfile(ActionCallReader& action, ApplicationState& state, const Text& prefix, const Text& number) {
    Query query(state.ProjectConnection.get());
    if (!query.Execute(u"Select PRTPRT, PRTCTP, PRTCOM, PRTBDR, PRTDTB, PRTSTB, PRTPAR, PRTSRV, PRTTMW, PRTMIS, "
                       u"PRTACL From " + prefix + u"MFPRT Where PRTNUM = " + number)) {
        ShowMessageBox(u"Error reading printer configuration!", u"", kOkButton);
        action.Fail(-413, kReadFailed + query.lastError, u"1.1395");
        return false;
    }
    // A missing row shows its own message but calls neither Fail nor Succeed. PrintAction then
    // returns without printing, and the error record stays as it was.
    if (!query.MoveFirst()) {
        ShowMessageBox(u"Printer configuration not found!", u"", kOkButton);
        return false;
    }
    // Field indexes follow the column order of the Select above: 0 is PRTPRT and 10 is PRTACL.
    PrinterProfile& profile = state.CurrentPrinter;
    profile.printerType = TextToInt(query.GetFieldText(0));
    profile.connectionType = TextToInt(query.GetFieldText(1));
    profile.portText = query.GetFieldText(2);
    // The port is kept both as written and as a number.
    profile.port = TextToInt(profile.portText);
    profile.baudCode = TextToInt(query.GetFieldText(3));
    profile.dataBitsCode = TextToInt(query.GetFieldText(4));
    profile.stopBitsCode = TextToInt(query.GetFieldText(5));
    profile.parityCode = TextToInt(query.GetFieldText(6));
    profile.server = query.GetFieldText(7);
    // The pause of the printer link holds the page: one past a minute (a
    // typo in the profile) stands for a minute.
    profile.waitMs = std::min(TextToInt(query.GetFieldText(8)), kLongestPrinterWaitMs);
    profile.rasterOption = TextToInt(query.GetFieldText(9));
    const Text list = query.GetFieldText(10);
    const int separator = list.Find(kPieceSeparator);
    // Only the part of PRTACL before the first U+0002 is used. Without a separator the whole text
    // is the device name.
    profile.deviceName = separator < 0 ? list : list.Left(separator);
    return true;
}

int CountSeparators(const Text& text) {
    int count = 0;
    for (char16_t unit : text.view()) count += unit == kPieceSeparator ? 1 : 0;
    return count;
}

}  // namespace

void ApplyReportVariables(ActionCallReader& action, const Text& list, PrintJob& job, EmptyReportItem empty) {
    int start = 0;
    // The condition uses <= so that a list ending in U+0004 still yields its trailing empty item.
    // An empty list yields one empty item, then start becomes 1 and the loop ends.
    while (start <= list.GetLength()) {
        int end = list.Find(kItemSeparator, start);
        if (end < 0) end = list.GetLength();
        const Text item = list.Mid(start, end - start);
        if (item.IsEmpty()) {
            // With EndsTheList the first empty item stops the walk, so later items are ignored.
            // Otherwise empty items are skipped.
            if (empty == EmptyReportItem::EndsTheList) break;
            start = end + 1;
            continue;
        }
        const Text number = GetFieldByChar(item, 0, kPartSeparator);
        const Text flag = GetFieldByChar(item, 1, kPartSeparator);
        const Text expression = GetFieldByChar(item, 2, kPartSeparator);
        // For a number part of "RVAR(2)", n is 2.
        const int n = TextToInt(ExtractBetween(u"RVAR(", number, u")", true));
        // A flag of "1" evaluates the expression as text. Any other flag, including an empty one,
        // evaluates it as arithmetic.
        const Text value = flag == u"1" ? action.EvaluateText(expression) : action.EvaluateArithmetic(expression);
        // An n outside 0 to kMemoryVariableCount - 1 drops the item silently.
        if (n >= 0 && n < kMemoryVariableCount) job.mmInitial[n] = value;
        start = end + 1;
    }
}

// 4: prints a template with the printer profile PRT(n).
int PrintAction(ActionCallReader& action) {
    ApplicationState& state = ApplicationOf(action.Form());
    PrintJob job(false);
    job.appState = &state;
    const Text number = PrinterNumber(action.NextPiece());
    const Text templateName = action.NextText();
    Text outputFile = action.NextText();
    // The layout is chosen by counting separators in the whole parameter text, not by the pieces
    // read so far.
    if (CountSeparators(action.Parameters()) == kFixedLayoutSeparators) {
        for (int i = 0; i < kFixedVariables; ++i) job.mmInitial[i] = action.NextText();
        // These two reads only move past the two unused pieces of the fixed layout.
        action.NextArithmetic();
        action.NextPiece();
    } else {
        // An empty item ends the list here, so items after a blank one are never applied.
        ApplyReportVariables(action, action.NextPiece(), job, EmptyReportItem::EndsTheList);
    }
    Text documentName;
    bool printToFileOn = false;
    Text printToFile;
    Text projectPiece;
    // The parameter text has not changed, so this takes the same branch as the test above. The
    // fixed layout leaves the document name, print-to-file settings and project piece empty.
    if (CountSeparators(action.Parameters()) != kFixedLayoutSeparators) {
        action.NextArithmetic();
        action.NextPiece();
        documentName = action.NextText();
        printToFileOn = action.NextArithmetic() == u"1";
        printToFile = action.NextText();
        projectPiece = action.NextPiece();
    }
    // In the fixed layout the project piece is empty when the prefix is built.
    const Text prefix = ProjectSelectorPrefix(action, projectPiece);
    if (printToFileOn && printToFile.IsEmpty()) {
        action.Fail(-3, u"Error printing!\r\nSelected print to file option but the file name was not specifyed.",
                    u"1.1451");
        return 0;
    }
    // Clearing the name when the option is off keeps a stray file name from reaching the job.
    if (!printToFileOn) printToFile.Empty();
    // On a failed load the job never runs and 0 is returned.
    if (!LoadPrinterProfile(action, state, prefix, number)) return 0;
    job.printerTypeCode = state.CurrentPrinter.printerType;
    job.drivers = InstalledPrintDrivers();
    // Captures the action by reference, so it is valid only while this call runs, that is during
    // Print.
    job.evaluateExpression = [&action](const Text& expression) { return action.EvaluateText(expression); };
    // Prompts of the template's queries are asked over the printing form.
    auto* window = dynamic_cast<ui::Window*>(&action.Form());
    // The prompts object lives on this stack frame, and the job keeps only its address.
    DialogTemplatePrompts prompts(&state, window);
    job.prompts = &prompts;
    // A template name containing a backslash is taken as a full path. Otherwise it is joined to
    // the project folder.
    const Text path = templateName.Find(u'\\') >= 0 ? templateName : state.ProjectFolder + u"\\" + templateName;
    // The first four report variables go to the job as separate arguments as well. The output file
    // is passed by address.
    job.Print(path, job.mmInitial[0], job.mmInitial[1], job.mmInitial[2], job.mmInitial[3], &outputFile, 0, 0,
              documentName, printToFile, window ? window->Handle() : ui::WindowHandle::None);
    // The outcome is judged only by the job's error text: an empty text is success.
    if (job.errorText.IsEmpty()) {
        action.Succeed();
    } else {
        action.Fail(-3, u"Error printing!\r\nPrint engine message:\r\n" + job.errorText, u"1.146");
    }
    return 1;
}

// 332: one column of a printer profile into a reference.
int PrinterProfileAction(ActionCallReader& action) {
    const std::vector<Text> pieces = action.Pieces(4);
    // Unlike PrintAction, the number is taken with ExtractBetween rather than an exact PRT(...)
    // check.
    const Text number = ExtractBetween(u"PRT(", pieces[0], u")", true);
    const int code = TextToInt(pieces[1]);
    const Text prefix = ProjectSelectorPrefix(action, pieces[3]);
    Text column;
    // An unknown code leaves the column empty unless it is 17.
    if (const ProfileColumn* entry = FindProfileColumn(code)) column = Text(entry->column);
    if (code == kListElementCode) column = u"ExtractString(PRTACL,0,2)";
    Query query(ApplicationOf(action.Form()).ProjectConnection.get());
    if (!query.Execute(u"Select PRTNOM, " + column + u" From " + prefix + u"MFPRT Where PRTNUM = " + number)) {
        action.Fail(-413, kReadFailed + query.lastError, u"1.1174");
        return 0;
    }
    if (!query.MoveFirst()) {
        action.Fail(-414, kProfileMissing, u"1.1175");
        return 0;
    }
    // Field 1 is the chosen column, since PRTNOM fills field 0.
    action.Assign(pieces[2], query.GetFieldText(1), KeepsText(code) ? VariableStore::kText : VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 159: writes one column of a printer profile and commits it.
int SetPrinterProfileFieldAction(ActionCallReader& action) {
    const std::vector<Text> pieces = action.Pieces(4);
    const Text number = ExtractBetween(u"PRT(", pieces[0], u")", true);
    const int code = TextToInt(pieces[1]);
    const Text prefix = ProjectSelectorPrefix(action, pieces[3]);
    // Codes 6 and 17 are evaluated as text, every other code as arithmetic.
    Text value = KeepsText(code) ? action.EvaluateText(pieces[2]) : action.EvaluateArithmetic(pieces[2]);
    // An empty result is stored as 0, for text codes too.
    if (value.IsEmpty()) value = u"0";
    Query query(ApplicationOf(action.Form()).ProjectConnection.get());
    // The row is looked up first, so an unknown printer number gives -414 instead of an update
    // that changes nothing.
    if (!query.Execute(u"Select PRTNOM From " + prefix + u"MFPRT Where PRTNUM = " + number)) {
        action.Fail(-413, kReadFailed + query.lastError, u"1.509");
        return 0;
    }
    if (!query.MoveFirst()) {
        action.Fail(-414, kProfileMissing, u"1.510");
        return 0;
    }
    // A value framed in apostrophes has its own apostrophes doubled, so it
    // is stored as typed and cannot end the literal.
    Text assignment;
    if (code == kListElementCode) {
        // Only element 0 of PRTACL is replaced. The rest of the list is left as it was.
        assignment = u"PRTACL=SetString(PRTACL,0,'" + DoubleApostrophes(value) + u"',2)";
    } else {
        const ProfileColumn* entry = FindProfileColumn(code);
        const Text column = entry ? Text(entry->column) : Text();
        const bool quoted = entry != nullptr && entry->quoted;
        // Codes 6 and 14 are framed in apostrophes. For example, a server of O'Neil becomes
        // PRTSRV='O''Neil', while code 13 with 500 becomes PRTTMW=500.
        assignment = column + u"=" + (quoted ? u"'" + DoubleApostrophes(value) + u"'" : value);
    }
    if (!query.Execute(u"Update " + prefix + u"MFPRT Set " + assignment + u" Where PRTNUM = " + number)) {
        action.Fail(-103, u"Error updating printer configuration!\r\n" + query.lastError, u"1.511");
        return 0;
    }
    // The update is committed at once, so a later failure here does not undo it.
    if (!query.CommitExclusiveTransaction()) {
        action.Fail(-106, u"Error commiting transaction!\r\n" + query.lastError, u"1.512");
        return 0;
    }
    // After the commit a new exclusive transaction is opened on the same connection. If that fails
    // the action reports -105 even though the value was already saved.
    if (!query.BeginExclusiveTransaction()) {
        action.Fail(-105, u"Error initializing exclusive transaction on project database!\r\n" + query.lastError,
                    u"1.513");
        return 0;
    }
    action.Succeed();
    return 0;
}

namespace {

// Each entry pairs an action number with its routine and the texts describing its pieces, result
// and errors.
constexpr ActionRoutineEntry kPrintActions[] = {
    {4, PrintAction,
     {u"Print a template",
      u"PRT(printer number) (as written; a row of MFPRT) · template file (text) · output file (text: the "
      u"PDF or page-image file) · report variables (items separated by U+0004, each RVAR(n), type (1 a "
      u"text, else a number) and expression, separated by U+0005; RVAR(0) to RVAR(3) also fill [<EXR>], "
      u"[<TIP>], [<SER>], [<NUM>]) · not used (number) · not used · document name (text) · print to file "
      u"(number: 1 on) · print-to-file name (text) · PRJ(alias). With exactly 15 pieces: template pieces 1 "
      u"to 3, then MM0 to MM9 (texts), then two unused pieces",
      u"prints the template with the printer profile (its driver, port and options)",
      u"-3 \"Error printing!\\r\\nSelected print to file option but the file name was not specifyed.\" "
      u"1.1451; -413 \"Error reading printer configuration!\\r\\n<error>\" 1.1395 (also shown in a message box); "
      u"-3 \"Error printing!\\r\\nPrint engine message:\\r\\n<the engine's messages>\" 1.146 (an "
      u"unknown printer number shows \"Printer configuration not found!\" in a message box and sets nothing)"}},
    {159, SetPrinterProfileFieldAction,
     {u"Write a field of a printer profile",
      u"PRT(printer number) (as written) · column code (as written: 1 port, 2 baud code, 3 parity code, 4 "
      u"data-bits code, 5 stop-bits code, 6 address, 13 pause in ms, 14 printer type, 15 connection type, "
      u"16 raster option, 17 serial device name) · value (text for 6 and 17, else number) · PRJ(alias)",
      u"the column of the MFPRT row, committed at once",
      u"-413 \"Error reading printer configuration!\\r\\n<error>\" 1.509; -414 \"Printer configuration not "
      u"found on the data base!\" 1.510; -103 \"Error updating printer configuration!\\r\\n<error>\" 1.511; "
      u"-106 \"Error commiting transaction!\\r\\n<error>\" 1.512; -105 \"Error initializing exclusive "
      u"transaction on project database!\\r\\n<error>\" 1.513"}},
    {332, PrinterProfileAction,
     {u"Read a field of a printer profile",
      u"PRT(printer number) (as written) · column code (as written: 1 port, 2 baud code, 3 parity code, 4 "
      u"data-bits code, 5 stop-bits code, 6 address, 13 pause in ms, 14 printer type, 15 connection type, "
      u"16 raster option, 17 serial device name) · reference · PRJ(alias)",
      u"the column's value into the reference",
      u"-413 \"Error reading printer configuration!\\r\\n<error>\" 1.1174; -414 \"Printer configuration not "
      u"found on the data base!\" 1.1175"}},
};

}  // namespace

void RegisterPrintActions() { RegisterActionFamily(kPrintActions); }

}  // namespace wc
