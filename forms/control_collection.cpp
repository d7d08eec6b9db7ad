// Building the collection from MFPGD, its lookups and its repaints.
#include "forms/control_collection.h"

#include <algorithm>
#include <atomic>

#include "data/query.h"
#include "data/statement_cursor.h"
#include "forms/control_families.h"
#include "forms/form_dialog.h"
#include "forms/page_builder.h"
#include "forms/page_row.h"
#include "foundation/numbers.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Window ids of page rows count up from 1000, one per row read; row window ids are handed out from
// 10000 up to below 60000 by TakeFreeWindowId.
constexpr int kFirstPageWindowId = 1000;
constexpr int kFirstRowWindowId = 10000;
constexpr int kRowWindowIdLimit = 60000;
// Longest wait for the blink threads of classes with a blink of their own.
constexpr int kAnimationWaitRounds = 50;

// Controls of these types join the focus order as they are built; every other type is left out of
// it.
bool TakesFocus(int type) {
    switch (type) {
        case kControlInput:
        case kControlCheckBox:
        case kControlRadioGroup:
        case kControlButton:
        case kControlComboBox:
        case kControlList:
        case kControlTable:
        case kControlDataLabel: return true;
        default: return false;
    }
}

const Text kReadError = Text(u"Error reading the controls of the page!\r\n");

// One counter shared by every collection, starting at 1. Each construction, Clear and IndexIds
// takes a fresh value, so two states of a writing list never share a serial within the process.
std::uint64_t NextWritingSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

}  // namespace

ControlCollection::ControlCollection() : writingSerial_(NextWritingSerial()) {}

ControlCollection::~ControlCollection() { Clear(); }

void ControlCollection::Clear() {
    // Destroyed in build order, each with its own destructor.
    for (auto& control : owned_) control.reset();
    // The other lists hold raw pointers into owned_, so they are emptied along with it.
    owned_.clear();
    all_.clear();
    for (auto& list : typed_) list.clear();
    focusOrder_.clear();
    writing_.clear();
    byId_.clear();
    byDenseId_.clear();
    writingSerial_ = NextWritingSerial();
}

void ControlCollection::IndexIds() {
    // Run when a build ends: the writing list is complete.
    writingSerial_ = NextWritingSerial();
    byId_.clear();
    byId_.reserve(all_.size());
    // Pairs of id and control in build order. The stable sort keeps build order among equal ids,
    // so lower_bound below finds the first control built with that id.
    for (ControlInterface* c : all_) byId_.emplace_back(c->id, c);
    std::stable_sort(byId_.begin(), byId_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Ids are mostly the numbers 1 to the count of controls: then a table
    // indexed by the id answers without a search. It holds the first
    // control of each id in build order, as the search finds it.
    byDenseId_.clear();
    // The dense table is used only when all ids are nonnegative and the largest is below four
    // times the count plus 64. For example, 100 controls with ids 1 to 100 pass (100 < 464) and
    // get a table of 101 slots; 100 controls with ids up to 1000 fail and use the binary search.
    if (!byId_.empty() && byId_.front().first >= 0 &&
        static_cast<std::size_t>(byId_.back().first) < 4 * byId_.size() + 64) {
        byDenseId_.assign(static_cast<std::size_t>(byId_.back().first) + 1, nullptr);
        // Walking from the back, earlier controls overwrite later ones with the same id. Slots of
        // ids no control has stay null.
        for (auto it = byId_.rbegin(); it != byId_.rend(); ++it) byDenseId_[static_cast<std::size_t>(it->first)] = it->second;
    }
}

ControlInterface* ControlCollection::IndexedControl(int id) const {
    // During a build all_ grows while byId_ stays empty from Clear. The linear search also returns
    // the first control built with the id, as the index would.
    if (byId_.size() != all_.size()) {
        // While the page is being built the index is not made yet.
        for (ControlInterface* c : all_) {
            if (c->id == id) return c;
        }
        return nullptr;
    }
    if (!byDenseId_.empty()) {
        // A negative id or one beyond the table gives null.
        return id >= 0 && static_cast<std::size_t>(id) < byDenseId_.size() ? byDenseId_[static_cast<std::size_t>(id)]
                                                                         : nullptr;
    }
    auto at = std::lower_bound(byId_.begin(), byId_.end(), id,
                               [](const auto& entry, int wanted) { return entry.first < wanted; });
    return at != byId_.end() && at->first == id ? at->second : nullptr;
}

const std::vector<ControlInterface*>& ControlCollection::OfType(int type) const {
    static const std::vector<ControlInterface*> none;
    // An out-of-range type gets a shared empty list rather than an index past typed_.
    if (type < kFirstControlType || type > kLastControlType) return none;
    return typed_[static_cast<std::size_t>(type)];
}

// Runs both statements on the caller's queries. Success gives an empty text; failure gives the
// read error followed by the failing query's last error; a null owner gives the bare read error.
Text ControlCollection::ReadPageControls(CMyFormDlg* owner, int parentId, Query& countQuery, Query& rowsQuery) {
    if (!owner) return kReadError;
    const Text& prefix = owner->TablePrefix();
    if (!countQuery.Execute(PageControlCountStatement(prefix, owner->PageId(), parentId))) {
        return kReadError + countQuery.lastError;
    }
    if (!rowsQuery.Execute(PageControlRowsStatement(prefix, owner->PageId(), parentId))) {
        return kReadError + rowsQuery.lastError;
    }
    return Text();
}

Text ControlCollection::CreateFromPage(CMyFormDlg* owner, int parentId, ui::Window* parent, bool immediate,
                                       Query* countQuery, Query* rowsQuery) {
    form = owner;
    parentWindow = parent;
    createNow = immediate;
    // The application state is taken from the owner only when none was set before.
    if (owner && !appState) appState = &owner->App();
    DatabaseConnection* connection = appState ? appState->ProjectConnection.get() : nullptr;
    std::unique_ptr<Query> ownCount;
    std::unique_ptr<Query> ownRows;
    // Rows read here are walked once, so they are stepped from the database
    // as they are built rather than copied out whole first.
    std::unique_ptr<StatementCursor> stepper;
    // If either query is missing, both are read here, and a query that was given is not used.
    if (!countQuery || !rowsQuery) {
        if (!owner) return kReadError;
        countQuery = (ownCount = std::make_unique<Query>(connection)).get();
        if (!countQuery->Execute(PageControlCountStatement(owner->TablePrefix(), owner->PageId(), parentId))) {
            return kReadError + countQuery->lastError;
        }
        Text rowsStatement = PageControlRowsStatement(owner->TablePrefix(), owner->PageId(), parentId);
        stepper = std::make_unique<StatementCursor>();
        // When the rows cannot be stepped, they are read whole into a query instead.
        if (!stepper->Open(connection, rowsStatement)) {
            // The query reports the failure as every other read does.
            stepper.reset();
            rowsQuery = (ownRows = std::make_unique<Query>(connection)).get();
            if (!rowsQuery->Execute(rowsStatement)) return kReadError + rowsQuery->lastError;
        }
    }

    // First pass: how many of each type.
    std::array<int, kLastControlType + 1> counts{};
    for (bool more = countQuery->MoveFirst(); more; more = countQuery->MoveNext()) {
        int type = TextToInt(countQuery->GetFieldText(0));
        // Each count row holds a type in column 0 and a count in column 1. Rows of the same type
        // add up; types out of range are dropped.
        if (type >= kFirstControlType && type <= kLastControlType) counts[static_cast<std::size_t>(type)] += TextToInt(countQuery->GetFieldText(1));
    }
    // Cleared only after the count has been read, so a failed read above leaves the previous
    // controls in place.
    Clear();
    int total = 0;
    for (int type = kFirstControlType; type <= kLastControlType; ++type) {
        // A negative count reserves nothing here, and in buildRow it lets no control of that type
        // be built.
        typed_[static_cast<std::size_t>(type)].reserve(static_cast<std::size_t>(std::max(counts[static_cast<std::size_t>(type)], 0)));
        total += std::max(counts[static_cast<std::size_t>(type)], 0);
    }
    owned_.reserve(static_cast<std::size_t>(total));
    all_.reserve(static_cast<std::size_t>(total));

    // Second pass: every row in PGDFOR order. One row object serves every
    // row: its cells become texts only as the builders read them.
    ControlInterface* frameShape = nullptr;
    // Incremented once per row read, including rows that build nothing.
    int windowId = kFirstPageWindowId;
    PageControlRow row;
    auto buildRow = [&] {
        int type = row.Int(PGDTIP);
        // A row of a type the count did not list gets no object, which keeps
        // the typed lists as counted.
        if (type < kFirstControlType || type > kLastControlType) return;
        std::vector<ControlInterface*>& list = typed_[static_cast<std::size_t>(type)];
        // Rows beyond the count of their type are skipped: if the count lists 3 inputs, a fourth
        // input row builds nothing.
        if (static_cast<int>(list.size()) >= counts[static_cast<std::size_t>(type)]) return;
        std::unique_ptr<ControlInterface> control = CreateControlOfType(type);
        // A type with no class builds nothing, and nothing is added to any list.
        if (!control) return;
        ControlInterface* c = control.get();
        owned_.push_back(std::move(control));
        all_.push_back(c);
        list.push_back(c);
        // The latest shape built so far is handed to the builder of this row and of every later
        // row.
        if (type == kControlShape) frameShape = c;
        // Without an owner the control is created but not filled from the row, so its id and
        // target field keep their defaults.
        if (owner) BuildControlFromPageRow(*c, row, *owner, *this, immediate, parent, windowId, frameShape);
        // Read after the builder, so the id recorded is the one from the row.
        if (TakesFocus(type)) focusOrder_.push_back(c->id);
        if (!c->targetField.IsEmpty()) writing_.push_back(c);
    };
    if (stepper) {
        for (; stepper->Step(); ++windowId) {
            row.AttachCursor(*stepper);
            buildRow();
        }
        // Step ends the loop both at the last row and on a failure; Failed tells the two apart.
        if (stepper->Failed()) {
            // A read that fails part way leaves no half-built page behind.
            Clear();
            return kReadError + stepper->lastError;
        }
        IndexIds();
        return Text();
    }
    for (bool more = rowsQuery->MoveFirst(); more; more = rowsQuery->MoveNext(), ++windowId) {
        row.AttachQuery(*rowsQuery);
        buildRow();
    }
    IndexIds();
    return Text();
}

// Gives every control the offsets. Controls that already have a window are only laid out again;
// the others get a new window with a free id, which advances the caller's counter. The result is
// always true.
bool ControlCollection::CreateWindows(int x, int y, int& nextWindowId) {
    for (ControlInterface* c : all_) {
        c->offsetX = x;
        c->offsetY = y;
        if (c->GetWindow()) {
            c->Relayout();
            continue;
        }
        c->Create(parentWindow, TakeFreeWindowId(nextWindowId));
    }
    return true;
}

// The loop allows 50000 tries, one full cycle of the range. For example, a counter at 59999 hands
// out 59999 and wraps to 10000. Without a parent window the first id is taken. If every id is in
// use, the counter's value after the full cycle is returned.
int ControlCollection::TakeFreeWindowId(int& nextWindowId) const {
    // After the counter wraps, windows made before it may still hold the ids
    // it hands out again: those are skipped.
    for (int tries = kFirstRowWindowId; tries < kRowWindowIdLimit; ++tries) {
        int windowId = nextWindowId;
        if (++nextWindowId >= kRowWindowIdLimit) nextWindowId = kFirstRowWindowId;
        if (!parentWindow || !parentWindow->GetDlgItem(windowId)) return windowId;
    }
    return nextWindowId;
}

// Destroys the window of every control; the result is always true.
bool ControlCollection::DestroyWindows() {
    for (ControlInterface* c : all_) c->Destroy();
    return true;
}

void ControlCollection::Relayout() {
    for (ControlInterface* c : all_) c->Relayout();
}

template <class Visit>
ControlInterface* ControlCollection::SearchLoopers(Visit visit) {
    // Visits the current row of each looper in build order and returns the first result that is
    // not null.
    for (ControlInterface* looperControl : OfType(kControlLooper)) {
        ControlCollection* row = CurrentRowControlsOf(*looperControl);
        if (!row) continue;
        if (ControlInterface* found = visit(*row)) return found;
    }
    return nullptr;
}

ControlInterface* ControlCollection::FindControl(int id) {
    if (ControlInterface* c = IndexedControl(id)) return c;
    return SearchLoopers([id](ControlCollection& row) { return row.FindControl(id); });
}

// Searched linearly, since the index does not hold the type; the first control built with both the
// id and the type wins.
ControlInterface* ControlCollection::FindControlOfType(int id, int type) {
    for (ControlInterface* c : all_) {
        if (c->id == id && c->controlType == type) return c;
    }
    return SearchLoopers([id, type](ControlCollection& row) { return row.FindControlOfType(id, type); });
}

ControlInterface* ControlCollection::FindDraw(int id) {
    for (ControlInterface* c : OfType(kControlDraw)) {
        if (c->id == id) return c;
    }
    return SearchLoopers([id](ControlCollection& row) { return row.FindDraw(id); });
}

// Looks in this level's controls first. It then looks in each looper's rows: a negative row means
// the looper's current row, any other value that numbered row. Controls of the looper type that
// are not LooperControl are skipped.
ControlInterface* ControlCollection::FindControlInRow(int id, int row) {
    for (ControlInterface* c : all_) {
        if (c->id == id) return c;
    }
    for (ControlInterface* looperControl : OfType(kControlLooper)) {
        auto* looper = looperControl->As<LooperControl>();
        if (!looper) continue;
        ControlCollection* rowControls = row < 0 ? looper->CurrentRowControls() : looper->RowControls(row);
        if (!rowControls) continue;
        if (ControlInterface* found = rowControls->FindControl(id)) return found;
    }
    return nullptr;
}

// Names are compared ignoring case. This level is searched first, then each looper's current row;
// -1 when no control has the name.
int ControlCollection::FindControlIdByName(const Text& controlName) {
    for (ControlInterface* c : all_) {
        if (c->name.EqualsNoCase(controlName.view())) return c->id;
    }
    for (ControlInterface* looperControl : OfType(kControlLooper)) {
        ControlCollection* row = CurrentRowControlsOf(*looperControl);
        if (!row) continue;
        int found = row->FindControlIdByName(controlName);
        if (found != -1) return found;
    }
    return -1;
}

ui::Window* ControlCollection::GetControlWindow(int id) {
    ControlInterface* c = FindControl(id);
    return c ? c->GetWindow() : nullptr;
}

ui::Window* ControlCollection::GetControlWindowByText(const Text& id) { return GetControlWindow(TextToInt(id)); }

ui::WindowHandle ControlCollection::GetControlHandle(const Text& id) {
    ui::Window* window = GetControlWindowByText(id);
    return window ? window->Handle() : ui::WindowHandle::None;
}

// 0 when no control has the id.
int ControlCollection::GetValueType(const Text& id) {
    ControlInterface* c = FindControl(TextToInt(id));
    return c ? c->valueType : 0;
}

Text ControlCollection::GetControlValue(const Text& id) {
    ControlInterface* c = FindControl(TextToInt(id));
    return c ? c->GetValue() : Text();
}

Text ControlCollection::GetControlSqlValue(const Text& id) {
    ControlInterface* c = FindControl(TextToInt(id));
    return c ? c->GetSqlValue(true) : Text();
}

ControlInterface* ControlCollection::FindByWindow(ui::Window* window, int type) {
    if (!window) return nullptr;
    // Type 0 searches every control; any other type searches only that type's list.
    const std::vector<ControlInterface*>& list = type == 0 ? all_ : OfType(type);
    for (ControlInterface* c : list) {
        if (c->GetWindow() == window) return c;
    }
    return nullptr;
}

void ControlCollection::SetControlValue(int id, const Text& value) {
    if (ControlInterface* c = FindControl(id)) c->SetValue(value);
}

// Types are visited in this fixed order; types not listed are never redrawn. With all, every
// listed control is redrawn and unmarked, and looper rows are not visited. Otherwise the first
// control with the id, in this type order, is redrawn, and the search ends there.
void ControlCollection::RedrawModified(int id, bool all) {
    static constexpr int kOrder[] = {kControlInput, kControlButton, kControlCheckBox, kControlComboBox,
                                     kControlImage, kControlLabel,  kControlList,     kControlTable,
                                     kControlLooper, kControlShape, kControlDraw,     kControlRadioGroup,
                                     kControlChart, kControlDataLabel};
    for (int type : kOrder) {
        for (ControlInterface* c : OfType(type)) {
            if (!all && c->id != id) continue;
            c->Redraw();
            // The modified mark is cleared only when the collection has a form.
            if (form) form->UnmarkModified(c->id);
            if (!all) return;
        }
    }
    if (all) return;
    // Reached only when no control here had the id; the current row of each looper is searched
    // next.
    for (ControlInterface* looperControl : OfType(kControlLooper)) {
        if (ControlCollection* row = CurrentRowControlsOf(*looperControl)) row->RedrawModified(id, false);
    }
}

void ControlCollection::StopAnimations() {
    // Every control is asked to stop, and looper rows are stopped, before any thread is joined, so
    // the blinks can end side by side.
    for (ControlInterface* c : all_) c->Animate(false, Text(), Text(), 0, 0);
    for (ControlInterface* looperControl : OfType(kControlLooper)) {
        if (auto* looper = looperControl->As<LooperControl>()) looper->StopRowAnimations();
    }
    for (ControlInterface* c : all_) c->JoinBlink();
    // Classes that blink their own way are polled, within a bound.
    Clock& clock = GetClock();
    for (ControlInterface* c : all_) {
        int rounds = 0;
        while (c->IsBlinkRunning() && rounds++ < kAnimationWaitRounds) clock.Sleep(100);
        if (c->IsBlinkRunning()) LogLine("forms", u"The blink of control " + IntText(c->id) + u" did not end in time.");
    }
}

}  // namespace wc
