// The form object: construction and destruction, the page's controls seen
// from the interpreter, the repaint list and the bound columns of the page.
#include "forms/form_dialog.h"

#include <algorithm>
#include <typeinfo>

#include "data/query.h"
#include "data/sql_text.h"
#include "forms/control_families.h"
#include "forms/form_flash.h"
#include "forms/form_tables.h"
#include "forms/named_event_watch.h"
#include "foundation/numbers.h"
#include "platform/message_box.h"
#include "shell/application_state.h"

namespace wc {

CMyFormDlg::CMyFormDlg(ApplicationState& app) : m_app(app) {
    SetBackgroundBrush(ui::Brush::Null());
    SetAcceptsDoubleClicks(false);
}

// Own-thread runs stop first, then the named-event watch and the flash. Table slots are cleared
// before the controls are dropped. The application's pointers to this form are cleared so that no
// later lookup reaches a destroyed form.
CMyFormDlg::~CMyFormDlg() {
    m_ownRuns.StopAll();
    StopNamedEventWatch();
    if (m_flash) m_flash->Stop();
    if (m_isMainForm) CloseCaptureDrivers();
    m_tableSlots.clear();
    m_controls.reset();
    if (m_app.CurrentForm == this) m_app.CurrentForm = nullptr;
    if (m_app.TimerForm == this) m_app.TimerForm = nullptr;
    if (m_app.MainForm == this) m_app.MainForm = nullptr;
    if (IsCreated()) DestroyWindow();
}

CMyFormDlg* AsForm(FormHost& host) {
    // Every action asks this: a page, the usual host, is known by its type
    // at once, without the search through the bases of the cast.
    if (typeid(host) == typeid(CMyFormDlg)) return static_cast<CMyFormDlg*>(&host);
    // Any host that is neither a CMyFormDlg nor derived from it gives null.
    return dynamic_cast<CMyFormDlg*>(&host);
}

void CMyFormDlg::FillFromPage(const PageLayout& page) {
    m_pageId = page.pageId;
    m_tablePrefix = page.tablePrefix;
    m_caption = page.caption;
    m_vScroll = page.vScroll;
    m_hScroll = page.hScroll;
    m_left = page.left;
    m_top = page.top;
    m_width = page.width;
    m_height = page.height;
    // Only bit 0 of the page's layout counts, and only when layout1Set is set. Layout 3 with the
    // flag gives 1; without the flag the form uses layout 0.
    m_layout = page.layout1Set ? (page.layout & 1) : 0;
    m_pictureX = page.pictureX;
    m_pictureY = page.pictureY;
    m_fullScreen = page.fullScreen;
    m_showTaskBar = page.showTaskBar;
    m_showMenuBar = page.showMenuBar;
    m_designLowerBar = page.designLowerBar;
    m_centred = page.centred;
    m_backColour = page.backColour;
    m_visible = page.visible;
    m_pictureMode = page.pictureMode;
    m_pictureName = page.pictureName;
    LoadFormEventFlags(page.eventList);
}

int CMyFormDlg::Run(ui::Window* owner) {
    SetDialogTitle(m_caption);
    SetDialogStyle(ui::WS_POPUP | ui::WS_CLIPCHILDREN);
    return RunModal(owner);
}

// --- The page's controls, for the interpreter

ControlInterface* CMyFormDlg::FindControl(int id) { return m_controls ? m_controls->FindControl(id) : nullptr; }

// -1 until the controls are built, the same as for an unknown name.
int CMyFormDlg::FindControlIdByName(const Text& name) { return m_controls ? m_controls->FindControlIdByName(name) : -1; }

bool CMyFormDlg::GetControlValue(int id, Text& value) {
    ControlInterface* c = FindControl(id);
    // The value is emptied on a miss, so the caller never keeps a stale value.
    if (!c) {
        value.Empty();
        return false;
    }
    value = c->GetValue();
    return true;
}

std::vector<const TableControlRows*> CMyFormDlg::TableControls(int id) {
    std::vector<const TableControlRows*> tables;
    if (!m_controls) return tables;
    // Several table controls sharing the id all land in the result. It is empty without controls
    // or without a match.
    for (ControlInterface* c : m_controls->OfType(kControlTable)) {
        auto* rows = c->As<TableControlRows>();
        if (rows && c->id == id) tables.push_back(rows);
    }
    return tables;
}

ControlValueType CMyFormDlg::GetValueType(int id) {
    ControlInterface* c = FindControl(id);
    if (!c) return ControlValueType::None;
    // Only valueType 2 reads as numeric; every other value reads as text.
    return c->valueType == 2 ? ControlValueType::Numeric : ControlValueType::Text;
}

bool CMyFormDlg::SetControlValue(int id, const Text& value) {
    ControlInterface* c = FindControl(id);
    if (!c) return false;
    c->SetValue(value);
    return true;
}

bool CMyFormDlg::CreateControls() {
    // A fresh collection replaces any earlier one. A non-empty error text is shown in a message
    // box and gives false.
    m_controls = std::make_unique<ControlCollection>();
    m_controls->appState = &m_app;
    Text error = m_controls->CreateFromPage(this, 0, this, true, nullptr, nullptr);
    if (error.IsEmpty()) return true;
    ShowMessageBox(error, Text(), kMbOk);
    return false;
}

namespace {

constexpr int kListLikeTypes[] = {kControlList, kControlComboBox, kControlRadioGroup, kControlTable, kControlLooper};

}  // namespace

int CMyFormDlg::GetSelectedIndex(int id, ControlCollection* collection) {
    if (!collection) return -1;
    int result = -1;
    // Every list-like control at this level is checked and a later match overwrites an earlier
    // one. A selection of -1 (none) becomes 0 and selection 2 becomes 3. A control without the
    // list interface also reads 0.
    for (int type : kListLikeTypes) {
        for (ControlInterface* c : collection->OfType(type)) {
            if (c->id != id) continue;
            auto* list = c->As<ListLikeControl>();
            int selection = list ? list->GetSelection() : -1;
            result = selection < 0 ? 0 : selection + 1;
        }
    }
    if (result != -1) return result;
    // Only when this level has no match are the current-row controls of each looper searched,
    // recursively. The first hit wins.
    for (ControlInterface* looper : collection->OfType(kControlLooper)) {
        result = GetSelectedIndex(id, CurrentRowControlsOf(*looper));
        if (result != -1) return result;
    }
    return -1;
}

int CMyFormDlg::GetItemCount(int id, ControlCollection* collection) {
    if (!collection) return -1;
    int result = -1;
    for (int type : kListLikeTypes) {
        for (ControlInterface* c : collection->OfType(type)) {
            // A matching control that reports -1 leaves result at -1, so the search goes on into
            // the loopers.
            if (c->id == id) result = c->GetItemCount();
        }
    }
    if (result != -1) return result;
    for (ControlInterface* looper : collection->OfType(kControlLooper)) {
        result = GetItemCount(id, CurrentRowControlsOf(*looper));
        if (result != -1) return result;
    }
    return -1;
}

// --- The repaint list: the ids in the order they were first marked, each
// once; a set answers "already marked" so marking stays constant time on
// pages of thousands of controls.

void CMyFormDlg::MarkModified(int id) {
    // insert reports false for an id already marked, so each id enters the order once.
    if (m_modifiedIds.insert(id).second) m_modifiedOrder.push_back(id);
}

void CMyFormDlg::UnmarkModified(int id) {
    if (m_modifiedIds.erase(id) == 0) return;
    // The erase from the set succeeded, so the id is in the order as well; find never returns end
    // here.
    m_modifiedOrder.erase(std::find(m_modifiedOrder.begin(), m_modifiedOrder.end(), id));
}

Text CMyFormDlg::ModifiedList() const {
    if (m_modifiedOrder.empty()) return Text();
    // Marks 7 then 3 give "#;7;3;".
    Text list = u"#;";
    for (int id : m_modifiedOrder) list += IntToText(id) + u";";
    return list;
}

void CMyFormDlg::FlushRepaints() {
    std::vector<int> ids;
    // The list is emptied before anything redraws, so marks made during the redraw wait for the
    // next flush. Without controls the marks are simply dropped.
    ids.swap(m_modifiedOrder);
    m_modifiedIds.clear();
    if (!m_controls) return;
    // m_redrawAll starts true. The first flush invalidates the whole window without erasing, still
    // redraws marked loopers, and clears the flag so later flushes go control by control.
    if (m_redrawAll) {
        if (IsCreated()) Invalidate(false);
        m_redrawAll = false;
        for (int id : ids) {
            for (ControlInterface* looper : m_controls->OfType(kControlLooper)) {
                if (looper->id == id) looper->Redraw();
            }
        }
        return;
    }
    for (int id : ids) {
        ControlInterface* c = m_controls->FindControl(id);
        if (!c) continue;
        // Loopers and radio groups redraw themselves. Other controls invalidate their window with
        // erasing, and windowless surfaces invalidate their area.
        if (c->controlType == kControlLooper || c->controlType == kControlRadioGroup) {
            c->Redraw();
        } else if (ui::Window* window = c->GetWindow()) {
            window->Invalidate(true);
        } else if (auto* surface = c->As<SurfaceControl>()) {
            surface->InvalidateArea(false);
        }
    }
}

void CMyFormDlg::CloseForm(int mode) {
    CloseForm(false, ActionCall());
    // Mode 1 ends the modal run with 0; any other mode ends it with 10.
    EndDialog(mode == 1 ? 0 : 10);
}

// --- Bound columns of the page

namespace {

// A control that shows a column of a table slot: bound to the table by its
// source table, with no source field of its own.
bool IsBoundTo(const ControlInterface& c, const Text& table) {
    // A control with an empty source table never counts, even when the table asked for is empty.
    return !c.sourceTable.IsEmpty() && c.sourceTable == table && c.sourceField.IsEmpty();
}

}  // namespace

// Table "T" with bound controls showing A then B, unquoted, with prefix "x", gives "xT.A, xT.B",
// in the collection's order.
Text CMyFormDlg::BuildBoundColumnList(const Text& table, bool quoted, const Text& prefix) {
    Text list;
    if (!m_controls) return list;
    for (ControlInterface* c : m_controls->All()) {
        if (!IsBoundTo(*c, table)) continue;
        if (!list.IsEmpty()) list += u", ";
        if (quoted) list += prefix + QuotedIdentifier(table) + u"." + QuotedIdentifier(c->displayField);
        else list += prefix + table + u"." + c->displayField;
    }
    return list;
}

int CMyFormDlg::FindBoundColumnPosition(const Text& table, const Text& field) {
    if (!m_controls) return -1;
    // The position counts only controls bound to the table, so it matches the column's index in
    // BuildBoundColumnList for the same table.
    int position = 0;
    for (ControlInterface* c : m_controls->All()) {
        if (!IsBoundTo(*c, table)) continue;
        if (c->displayField == field) return position;
        ++position;
    }
    return -1;
}

void CMyFormDlg::GetColumnTypeAndMask(const Text& table, const Text& column, int& type, Text& mask) {
    // Type 1 and an empty mask remain when an argument is empty, the query fails or no row is
    // found.
    type = 1;
    mask.Empty();
    if (table.IsEmpty() || column.IsEmpty()) return;
    Text prefix = FindTableDatabase(m_app, table);
    Query query(m_app.ProjectConnection.get());
    // Apostrophes in the table and column names are doubled inside the quoted literals. The prefix
    // comes from FindTableDatabase for the table.
    Text sql = u"Select TBCTYP, TBCMSK From " + prefix + u"MFTBC, " + prefix + u"MFTAB Where TABTAB = '" +
               DoubleApostrophes(table) + u"' And TBCIDO = TABIDO And TBCCOL = '" + DoubleApostrophes(column) + u"'";
    if (!query.Execute(sql) || !query.MoveFirst()) return;
    // Only the first row is read.
    type = TextToInt(query.GetFieldText(0));
    mask = query.GetFieldText(1);
}

}  // namespace wc
