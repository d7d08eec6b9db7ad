// How a Looper gets its rows: the row template and the column map, the
// statement from MFPTD or from the page row, local results read in batches
// of 200 rows, the fill thread, and the row operations of the actions.
//
// The fill thread reads each row's texts and appends them whole, so the
// user-interface thread never sees half a row; the row's controls are built
// from the template on the user-interface thread when it first needs them.
// The thread lays nothing out and runs no actions: it posts 1029 and 1030 to
// the looper's window, and the per-row refresh and the X20 actions run
// there. Rows are removed only on the user-interface thread after the fill
// has ended; the destructor cancels and joins the thread.
#include "controls/looper_control.h"

#include "controls/column_source.h"
#include "controls/refresh_controls.h"
#include "controls/table_columns.h"
#include "data/data_source.h"
#include "data/query.h"
#include "forms/form_dialog.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "interpreter/expression.h"
#include "interpreter/services.h"
#include "interpreter/sql_expansion.h"
#include "platform/message_box.h"
#include "platform/ui/message_loop.h"
#include "shell/application_state.h"

namespace wc {

namespace {

constexpr char16_t kColumnsReadFailed[] = u"Error reading the columns from the Looper!";

Text LeadingTrimmed(Text text) {
    text.TrimLeft();
    return text;
}

}  // namespace

bool CMyLooper::LoadLayout() {
    if (!form || !appState || !appState->ProjectConnection) return false;
    DatabaseConnection* project = appState->ProjectConnection.get();
    templateCount_ = std::make_unique<Query>(project);
    templateRows_ = std::make_unique<Query>(project);
    Text error = ControlCollection::ReadPageControls(form, id, *templateCount_, *templateRows_);
    if (!error.IsEmpty()) {
        templateCount_.reset();
        templateRows_.reset();
        ShowMessageBox(error, Text(), kMbOk);
        return false;
    }
    columns_.clear();
    Query query(project);
    if (!query.Execute(u"Select PTDTCT, PTDTPR, PTDIND From " + form->TablePrefix() + u"MFPTD Where PTDIDC = " +
                       IntToText(id) + u" And PTDPAR = 0 Order By PTDORD Asc")) {
        ShowMessageBox(Text(kColumnsReadFailed), Text(), kMbOk);
        return false;
    }
    int j = 0;
    for (bool more = query.MoveFirst(); more && !query.IsEof(); more = query.MoveNext(), ++j) {
        LooperColumn column;
        column.controlId = TextToInt(ExtractBetween(u"CTRL(", query.GetFieldText(0), u")", true));
        column.property = TextToInt(query.GetFieldText(1));
        column.resultColumn = source_.kind == 3 ? TextToInt(query.GetFieldText(2)) - 1 : j;
        columns_.push_back(column);
    }
    return true;
}

Text CMyLooper::PrepareSource() {
    if (prepared_ || source_.kind == 1) return Text();
    if (dataSource_) dataSource_->Close();
    dataSource_ = std::make_unique<DataSource>(*appState);
    fieldList_.Empty();
    fromList_.Empty();
    joinConditions_.Empty();
    Text prefix = form->TablePrefix();
    auto openFailed = [this] {
        Text error = dataSource_->errorText;
        dataSource_.reset();
        return error;
    };
    if (source_.kind != 2) {
        if (!dataSource_->Open(source_.prefix, source_.profileId, Text(), false)) return openFailed();
        prepared_ = true;
        return Text();
    }
    auto fail = [this](const Text& error) {
        if (dataSource_) dataSource_->Close();
        dataSource_.reset();
        return Text(kColumnsReadFailed) + u"\r\n" + error;
    };
    Text table;
    Text error;
    if (!ReadFirstColumnTable(appState->ProjectConnection.get(), prefix, id, table, error)) return fail(error);
    if (!dataSource_->Open(prefix, Text(), table, false)) return openFailed();
    ColumnSourceTexts texts;
    error = ReadColumnSourceTexts(appState->ProjectConnection.get(), prefix, id, dataSource_->profile, texts);
    if (!error.IsEmpty()) return fail(error);
    fieldList_ = texts.fieldList;
    fromList_ = texts.fromList;
    joinConditions_ = texts.joinConditions;
    prepared_ = true;
    return Text();
}

Text CMyLooper::BuildStatement() {
    if (source_.kind != 2) return EvaluateText(*form, source_.sqlText.view(), nullptr);
    const DataSourceProfile& profile = dataSource_->profile;
    Text sql = u"Select " + fieldList_ + u" From " + fromList_;
    bool joined = !joinConditions_.IsEmpty();
    Text filter;
    Text order;
    if (source_.marker == u"2.4") {
        order = ExpandSqlText(*form, source_.order, nullptr, profile.quoteIdentifiers, false, profile.tablePrefix,
                              nullptr);
        filter = ExpandSqlText(*form, source_.filter, nullptr, profile.quoteIdentifiers, false, profile.tablePrefix,
                               nullptr);
        filter = LeadingTrimmed(filter);
        if (joined) sql += u" Where " + joinConditions_;
        if (!filter.IsEmpty()) {
            if (IsClauseFilter(filter)) {
                sql += u" " + filter;
            } else {
                sql += (joined ? u" And " : u" Where ") + filter;
            }
        }
    } else {
        SqlBuildContext build{&sql, profile.quoteIdentifiers, profile.noLock, profile.tablePrefix};
        filter = LeadingTrimmed(EvaluateText(*form, source_.filter.view(), nullptr, 1, ExpressionKind::Text, build));
        order = EvaluateText(*form, source_.order.view(), nullptr);
        if (joined) sql += u" Where " + joinConditions_;
        if (!filter.IsEmpty()) sql += (joined ? u" And " : u" Where ") + filter;
    }
    order = LeadingTrimmed(order);
    if (!order.IsEmpty()) sql += u" Order By " + order;
    return sql;
}

Text CMyLooper::FillRows(int mode) {
    // Only the user-interface thread fills, so a flag is enough against a
    // fill started by an event of the fill before.
    if (fillBusy_ || !form || !appState) return Text();
    if (source_.kind == 0 || source_.kind == 1) return Text();
    fillBusy_ = true;
    baseStatement_.Empty();
    StopFill();
    if (form->FlashUsed()) StopRowAnimations();
    generation_.fetch_add(1);
    Text error = PrepareSource();
    if (!error.IsEmpty()) {
        fillBusy_ = false;
        return error;
    }
    DeleteAllRows();
    if (!dataSource_) {
        fillBusy_ = false;
        return Text();
    }
    baseStatement_ = BuildStatement();
    bool paged = false;
    Text statement = dataSource_->profile.local ? PagedStatement(baseStatement_, kBatchSize, 0, paged)
                                                : baseStatement_;
    auto failed = [this](const Text& heading) {
        Text error = heading + dataSource_->errorText;
        dataSource_->Close();
        fillBusy_ = false;
        return error;
    };
    if (!dataSource_->Connect()) return failed(u"Error connecting to database!\r\n");
    if (!dataSource_->Execute(statement)) return failed(u"Error executing query!\r\n");
    fillBatches_.clear();
    // What the fill needs of the control's settings is read here, on this
    // thread, so the fill thread reads nothing the actions may change.
    rowRefresh_.store(refreshOptionA);
    addedEvent_ = HasEvent(u"X20");
    if (mode == 1) {
        postTarget_ = IsCreated() ? Handle() : ui::WindowHandle::None;
        rows_.ClearCancel();
        rows_.BeginFill();
        fillThread_ = std::thread([this] {
            LoadRows(1);
            rows_.EndFill();
        });
        fillBusy_ = false;
        return Text();
    }
    bool loaded = LoadRows(mode);
    fillBusy_ = false;
    return loaded ? Text() : Text(u"Error adding records to table control!");
}

std::unique_ptr<ControlCollection> CMyLooper::BuildRow(const std::vector<Text>& values) {
    auto row = std::make_unique<ControlCollection>();
    row->appState = appState;
    row->looper = this;
    // The template's two queries are read again from their first row; an
    // error of the build leaves the row without controls.
    (void)row->CreateFromPage(form, id, this, false, templateCount_.get(), templateRows_.get());
    for (std::size_t j = 0; j < columns_.size() && j < values.size(); ++j) {
        const LooperColumn& column = columns_[j];
        if (column.property < 1) {
            row->SetControlValue(column.controlId, values[j]);
        } else {
            row->SetControlProperty(column.controlId, column.property, values[j]);
        }
    }
    return row;
}

std::vector<Text> CMyLooper::ReadRowValues(DataSource& source) const {
    std::vector<Text> values;
    values.reserve(columns_.size());
    for (const LooperColumn& column : columns_) values.push_back(source.GetFieldText(column.resultColumn));
    return values;
}

void CMyLooper::RefreshRow(int row) {
    if (!rowRefresh_.load()) return;
    ControlCollection* controls = GetRowControls(row);
    if (!controls || !form) return;
    // Rows without data-bound controls need no refresh of their own.
    if (row == 0) {
        bool bound = false;
        for (int type : {kControlRadioGroup, kControlComboBox, kControlList, kControlTable}) {
            bound = bound || !controls->OfType(type).empty();
        }
        if (!bound) {
            rowRefresh_.store(false);
            return;
        }
    }
    int current = currentRow_.exchange(row);
    form->SetRefreshModeAll(0, 1, 0, refreshOptionB ? 1 : 0, controls);
    RefreshControls(*form, nullptr, 0, 0, *controls);
    currentRow_.store(current);
}

// Every row's message matters (each runs the row's event): under a flood of
// posts the fill waits for room in the page's queue rather than lose one,
// until it is asked to stop.
void CMyLooper::PostToWindow(ui::MessageId message, int wParam) {
    if (postTarget_ == ui::WindowHandle::None) return;
    ui::PostMessageWhenRoom(postTarget_, message, static_cast<ui::WParam>(wParam),
                            static_cast<ui::LParam>(generation_.load()), [this] { return rows_.CancelRequested(); });
}

bool CMyLooper::LoadRows(int mode) {
    DataSource& source = *dataSource_;
    const bool background = mode == 1;
    int loaded = 0;
    int offset = 0;
    bool ok = true;
    while (!rows_.CancelRequested()) {
        if (!source.MoveFirst() || source.IsEof()) {
            fillBatches_.push_back(0);
            break;
        }
        int batch = 0;
        do {
            if (rows_.CancelRequested()) break;
            rows_.Append(Row{ReadRowValues(source), nullptr});
            int index = loaded++;
            ++batch;
            if (background) {
                if (rowRefresh_.load() || addedEvent_) PostToWindow(kMsgRowAdded, index);
            } else {
                RefreshRow(index);
                ItemAdded(index);
            }
            if (rows_.CancelRequested()) break;
            if (loaded < 10 || loaded % 10 == 0) {
                if (background) {
                    PostToWindow(kMsgLayoutRows, loaded);
                } else if (mode != 3) {
                    LayoutRows(loaded);
                }
            }
        } while (source.MoveNext() && !source.IsEof());
        fillBatches_.push_back(batch);
        if (rows_.CancelRequested() || !source.profile.local || batch < kBatchSize) break;
        offset += kBatchSize;
        bool paged = false;
        Text statement = PagedStatement(baseStatement_, kBatchSize, offset, paged);
        if (!paged) break;
        if (!source.Execute(statement)) {
            // From the fill thread the message goes to the user-interface
            // thread, which shows it.
            Text message(u"Error filling a Looper!");
            if (background) {
                ShowInterpreterMessage(message);
            } else {
                ShowMessageBox(message, Text(), kMbOk);
            }
            ok = false;
            break;
        }
    }
    source.Close();
    if (background) {
        PostToWindow(kMsgLayoutRows, loaded);
    } else {
        LayoutRows(loaded);
    }
    return ok;
}

std::vector<int> CMyLooper::FillBatches() const {
    rows_.WaitFillDone();
    return fillBatches_;
}

void CMyLooper::StopFill() {
    rows_.RequestCancel();
    JoinFillThread();
    rows_.ClearCancel();
}

void CMyLooper::JoinFillThread() {
    if (fillThread_.joinable()) fillThread_.join();
}

void CMyLooper::DeleteAllRows() {
    // Taken out under the lock, destroyed outside it (with their windows).
    auto old = rows_.TakeAll();
    old.clear();
    currentRow_.store(-1);
    windowedRows_.clear();
    firstVisible_ = lastVisible_ = -1;
    scroll_ = 0;
}

void CMyLooper::ShiftWindowedRows(int row, int by) {
    std::vector<int> kept;
    for (int windowed : windowedRows_) {
        if (by < 0 && windowed == row) continue;
        kept.push_back(windowed >= row ? windowed + by : windowed);
    }
    windowedRows_ = std::move(kept);
}

// --- Row operations of the actions

int CMyLooper::GetRowCount() const {
    rows_.WaitFillDone();
    return rows_.LoadedRows();
}

int CMyLooper::AddEmptyRow(int at) {
    rows_.WaitFillDone();
    int count = rows_.LoadedRows();
    int position = at >= 0 && at < count ? at : count;
    if (GetCurrentRow() >= position) currentRow_.fetch_add(1);
    ShiftWindowedRows(position, 1);
    return rows_.Insert(position, Row{std::vector<Text>(), BuildRow({})});
}

bool CMyLooper::SetRowColumn(int row, int column, const Text& text) {
    if (row < 0 || column < 0 || column >= static_cast<int>(columns_.size())) return false;
    ControlCollection* controls = GetRowControls(row);
    if (!controls) return false;
    const LooperColumn& entry = columns_[static_cast<std::size_t>(column)];
    if (entry.property < 1) {
        controls->SetControlValue(entry.controlId, text);
    } else {
        controls->SetControlProperty(entry.controlId, entry.property, text);
    }
    return true;
}

void CMyLooper::RemoveRows(int row) {
    if (row == -1) {
        StopFill();
        // What the stopped fill posted refers to rows that are gone.
        generation_.fetch_add(1);
        if (form && form->FlashUsed()) StopRowAnimations();
        DeleteAllRows();
        return;
    }
    if (row < 0) return;
    rows_.WaitFillDone();
    if (row >= rows_.LoadedRows()) return;
    int current = GetCurrentRow();
    if (current == row) {
        currentRow_.store(-1);
    } else if (current > row) {
        currentRow_.store(current - 1);
    }
    Row removed;
    if (!rows_.Remove(row, removed)) return;
    if (removed.controls && form && form->FlashUsed()) removed.controls->StopAnimations();
    removed.controls.reset();
    ShiftWindowedRows(row, -1);
    firstVisible_ = lastVisible_ = -1;
    ClampScroll();
}

void CMyLooper::LinesFilled() {
    // The form repaints what is marked when the running action list ends.
    if (form) form->MarkModified(id);
}

void CMyLooper::DeleteLine(int row) {
    RemoveRows(row);
    LinesFilled();
}

void CMyLooper::ClampScroll() {
    int count = rows_.LoadedRows();
    if (count == 0) {
        scroll_ = 0;
        return;
    }
    LooperGeometry g = Geometry();
    if (scroll_ > (count / g.cellsPerLine) * g.lineSize) {
        scroll_ = 0;
        EnsureRowVisible(count - 1);
    }
}

}  // namespace wc
