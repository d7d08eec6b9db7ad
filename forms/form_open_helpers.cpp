// What a page needs besides its controls when its form opens: its key
// actions, its table slots TBL(n) for the tables its bound controls show, and,
// for the project's first page, the network-capture drivers. Also the lookups
// of the project's table definitions.
#include <filesystem>

#include "data/data_source.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "forms/capture_drivers.h"
#include "forms/form_dialog.h"
#include "forms/form_tables.h"
#include "forms/key_actions.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"
#include "platform/message_box.h"
#include "shell/application_state.h"

namespace wc {

namespace {

constexpr char16_t kActionsReadError[] = u"Error reading the actions of the page!";
constexpr char16_t kControlsReadError[] = u"Error reading the controls of the page!";

Text PageNumber(const Text& pageId) { return IntToText(TextToInt(pageId)); }

}  // namespace

// Returns the column's TBCTYP type code by joining MFTBC to MFTAB on the object id. The table and
// column names go in with their apostrophes doubled, and the prefix goes in as it is. It returns
// -1, after a message box, when the query fails or when no row matches that table and column.
int GetTableColumnType(CMyFormDlg& form, const Text& table, const Text& column, const Text& prefix) {
    Query query(form.App().ProjectConnection.get());
    Text sql = u"Select TBCTYP From " + prefix + u"MFTBC, " + prefix + u"MFTAB Where TABTAB = '" +
               DoubleApostrophes(table) + u"' And TABIDO = TBCIDO And TBCCOL = '" + DoubleApostrophes(column) + u"'";
    if (!query.Execute(sql)) {
        ShowMessageBox(Text(u"Error reading the tables from the Data Base!"), Text(), kMbOk);
        return -1;
    }
    if (!query.MoveFirst()) {
        ShowMessageBox(Text(u"The table doesn\u2019t exist in the Data Base!"), Text(), kMbOk);
        return -1;
    }
    return TextToInt(query.GetFieldText(0));
}

// Reads the actions of one control on one page, in ACTORD order, leaving out events whose codes
// start with X, V or S in either letter case. Each row adds one entry to each of three parallel
// vectors: a call from ACTIDA and ACTPAR, a number from ACTACT and a key from ACTEVN. The function
// returns false, with the list untouched, when the query fails.
bool ReadKeyActions(ApplicationState& app, const Text& tablePrefix, const Text& pageNumber, int controlId,
                    KeyActionList& list) {
    Query query(app.ProjectConnection.get());
    Text sql = u"Select ACTEVN, ACTACT, ACTPAR, ACTORD, ACTIDA From " + tablePrefix + u"MFACT Where ACTIDJ = " +
               pageNumber + u" And ACTIDC = " + IntText(controlId) +
               u" And ACTEVN Not Like 'X%' COLLATE NOCASE And ACTEVN Not Like 'V%' COLLATE NOCASE"
               u" And ACTEVN Not Like 'S%' COLLATE NOCASE Order By ACTORD Asc";
    if (!query.Execute(sql)) {
        ShowMessageBox(Text(kActionsReadError), Text(), kMbOk);
        return false;
    }
    // The list is reset only after the query has run, so a list passed in again does not keep the
    // rows of an earlier read.
    list = KeyActionList();
    for (bool more = query.MoveFirst(); more; more = query.MoveNext()) {
        ActionCall call;
        call.actionId = TextToInt(query.GetFieldText(4));
        call.parameters = query.GetFieldText(2);
        list.calls.push_back(std::move(call));
        list.numbers.push_back(TextToInt(query.GetFieldText(1)));
        list.keys.push_back(TextToInt(query.GetFieldText(0)));
    }
    return true;
}

// The member vectors are emptied first, so a failed read leaves the page with no key actions
// rather than the old ones. Control id -2 selects the page's own actions.
void CMyFormDlg::LoadKeyActions() {
    m_keyActions.clear();
    m_keyActionNumbers.clear();
    m_keyActionKeys.clear();
    KeyActionList list;
    if (!ReadKeyActions(m_app, m_tablePrefix, PageNumber(m_pageId), -2, list)) return;
    m_keyActions = std::move(list.calls);
    m_keyActionNumbers = std::move(list.numbers);
    m_keyActionKeys = std::move(list.keys);
}

// Builds one slot for each distinct table (PGDSID) bound by controls of types 2, 3 or 12 that have
// an empty PGDSFD. Only tables that MFTAB defines are counted.
void CMyFormDlg::CreateTableSlots() {
    Query query(m_app.ProjectConnection.get());
    const Text& p = m_tablePrefix;
    Text sql = u"Select PGDSID, Count(*) From " + p + u"MFPGD, " + p + u"MFTAB Where PGDIDJ = " + PageNumber(m_pageId) +
               u" And (PGDTIP = 2 OR PGDTIP = 3 OR PGDTIP = 12) And PGDSFD = '' And PGDSID <> '' And TABTAB = PGDSID"
               u" Group By PGDSID";
    if (!query.Execute(sql)) {
        ShowMessageBox(Text(kControlsReadError), Text(), kMbOk);
        return;
    }
    // With no matching rows the function returns before the clear, so any slots the page already
    // has are kept.
    if (query.RowCount() == 0) return;
    m_tableSlots.clear();
    // The vector is sized to the row count before the loop. A break partway leaves the later slots
    // default-constructed, with empty table names.
    m_tableSlots.resize(static_cast<std::size_t>(query.RowCount()));
    std::size_t i = 0;
    for (bool more = query.MoveFirst(); more; more = query.MoveNext(), ++i) {
        TableSlot& slot = m_tableSlots[i];
        slot.tableName = query.GetFieldText(0);
        // Where the table lives; a failure leaves this slot and the rest as
        // they are.
        DataSource source(m_app);
        if (!source.Open(m_tablePrefix, Text(), slot.tableName, false)) {
            ShowMessageBox(u"Error reading ODBC configuration from the database!\r\n" + source.errorText, Text(), kMbOk);
            break;
        }
        const DataSourceProfile& profile = source.profile;
        // A remote table is one whose profile is not local. Local tables always get quoted names,
        // and only remote ones can use nolock.
        slot.remote = !profile.local;
        slot.profile = profile;
        slot.quoteNames = profile.local || profile.quoteIdentifiers;
        slot.noLock = !profile.local && profile.noLock;
        slot.prefix = profile.tablePrefix;
        slot.result->remoteRows = slot.remote;
        // The prefix comes from the profile and the name from the page: a
        // prefix must be a plain name, an unquoted table name too, and a
        // quoted one has its own double quotes doubled.
        if (!IsSafeIdentifier(slot.prefix) || (!slot.quoteNames && !IsSafeIdentifier(slot.tableName))) {
            ShowMessageBox(u"Error reading ODBC configuration from the database!\r\nInvalid name: " + slot.prefix +
                               slot.tableName,
                           Text(), kMbOk);
            break;
        }
        Text table = slot.quoteNames ? QuotedIdentifier(slot.tableName) : slot.tableName;
        // For example, with prefix P, table T unquoted and noLock set, the text is "Select <bound
        // columns> From PT (nolock)".
        slot.selectText = u"Select " + BuildBoundColumnList(slot.tableName, slot.quoteNames, slot.prefix) + u" From " +
                          slot.prefix + table + (slot.noLock ? Text(u" (nolock)") : Text());
        source.Close();
    }
}

bool CMyFormDlg::ProjectUsesNetworkCapture() {
    Query query(m_app.ProjectConnection.get());
    // The project is scanned for any action with ACTACT 97. A query failure shows a message and
    // counts as not using capture.
    if (!query.Execute(u"Select ACTACT From " + m_tablePrefix + u"MFACT Where ACTACT = 97")) {
        ShowMessageBox(Text(kActionsReadError), Text(), kMbOk);
        return false;
    }
    return query.RowCount() > 0;
}

void CMyFormDlg::OpenCaptureDrivers() {
    // netlog.dll travels among the installed files as netlog.dl_ and goes
    // into the Windows folder before use.
    std::error_code ec;
    std::filesystem::path windows = ToHostPath(Text(u"\\Windows"));
    std::filesystem::create_directories(windows, ec);
    std::filesystem::copy_file(ToHostPath(m_app.ProgramFolder + u"\\netlog.dl_"), windows / "netlog.dll",
                               std::filesystem::copy_options::overwrite_existing, ec);
    // The flag is set before the libraries load, so CloseCaptureDrivers still sends its unload
    // commands after a failed load.
    m_captureStarted = true;
    Text error;
    if (!LoadCxportLibrary(1000, error)) return;
    if (!LoadNetlogLibrary(1, {}, error)) return;
    // The window handle is cut to 32 bits and passed low byte first with command 101. For example,
    // 0x00012345 becomes {0x45, 0x23, 0x01, 0x00}.
    auto handle = static_cast<std::uint32_t>(static_cast<std::uintptr_t>(Handle()));
    std::uint8_t input[4] = {static_cast<std::uint8_t>(handle), static_cast<std::uint8_t>(handle >> 8),
                             static_cast<std::uint8_t>(handle >> 16), static_cast<std::uint8_t>(handle >> 24)};
    LoadNetlogLibrary(101, input, error);
}

void CMyFormDlg::CloseCaptureDrivers() {
    // The flag makes a second close, or a close without an open, do nothing. Unloading runs in the
    // reverse order of loading: netlog first, then cxport.
    if (!m_captureStarted) return;
    m_captureStarted = false;
    Text error;
    LoadNetlogLibrary(2, {}, error);
    LoadCxportLibrary(1001, error);
}

}  // namespace wc
