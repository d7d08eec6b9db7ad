// Reading action lists from MFACT: the list of an event (page, control and
// event code) and the rows of a named action set, each turned into calls and
// action numbers and handed to the interpreter. A list read once is kept
// with the stamp of the definition tables it was read under, and read again
// as soon as the stamp differs, so a list always runs as the project holds
// it at that moment. A reader that gives no stamp is read every time.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/sql_text.h"
#include "interpreter/actions.h"
#include "interpreter/evaluation.h"
#include "interpreter/services.h"

namespace wc {

namespace {

struct ActionList {
    std::vector<ActionCall> calls;
    std::vector<int> numbers;
    // A run writes its context into the calls, so a kept list serves one run
    // at a time (ListForRun).
    std::atomic<bool> lent{false};
};

// The rows of the statement, stepped straight into calls and numbers; null
// when the read failed.
std::shared_ptr<ActionList> ReadList(ProjectTableReader& reader, const Text& statement) {
    auto list = std::make_shared<ActionList>();
    Text error;
    bool read = reader.SelectRows(
        statement,
        [&list](const ProjectRow& row) {
            list->numbers.push_back(row.IntAt(0));
            list->calls.push_back(ActionCall{row.IntAt(3), row.TextAt(1), nullptr});
        },
        error);
    return read ? list : nullptr;
}

// The lists read so far, by their statement, all read from one reader
// under one stamp of the definition tables; a new stamp (or reader) lets
// them all go, so only the open project's current lists stay in memory. A
// project has a bounded number of lists; the bound only guards against a
// caller that makes endless distinct statements.
class KeptLists {
public:
    std::shared_ptr<ActionList> Get(ProjectTableReader& reader, const Text& statement) {
        std::optional<DefinitionStamp> stamp = reader.Stamp();
        if (!stamp) return ReadList(reader, statement);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (reader_ != &reader || stamp_ != *stamp) {
                lists_.clear();
                reader_ = &reader;
                stamp_ = *stamp;
            } else if (auto found = lists_.find(statement.str()); found != lists_.end()) {
                return found->second;
            }
        }
        // Read outside the lock, so a slow read holds up no other thread's
        // lookup. The stamp was taken before the read: a change during it
        // gives the next call a new stamp, so this list is not used again.
        std::shared_ptr<ActionList> list = ReadList(reader, statement);
        if (list) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (reader_ == &reader && stamp_ == *stamp) {
                if (lists_.size() >= kMaxLists) lists_.clear();
                lists_.insert_or_assign(statement.str(), list);
            }
        }
        return list;
    }

private:
    static constexpr std::size_t kMaxLists = 4096;
    std::mutex mutex_;
    const ProjectTableReader* reader_ = nullptr;
    DefinitionStamp stamp_;
    std::unordered_map<std::u16string, std::shared_ptr<ActionList>> lists_;
};

KeptLists& Kept() {
    static KeptLists kept;
    return kept;
}

// The list a run uses: the kept list itself while no other run has it (a
// set that runs itself again, a run on another thread), else a copy of its
// own. The kept list is given back when the run ends.
class ListForRun {
public:
    explicit ListForRun(std::shared_ptr<ActionList> kept) : list_(std::move(kept)) {
        if (!list_->lent.exchange(true)) {
            lent_ = true;
            return;
        }
        auto copy = std::make_shared<ActionList>();
        copy->calls = list_->calls;
        copy->numbers = list_->numbers;
        list_ = std::move(copy);
    }
    ~ListForRun() {
        if (lent_) list_->lent.store(false);
    }
    ListForRun(const ListForRun&) = delete;
    ListForRun& operator=(const ListForRun&) = delete;

    ActionList* operator->() const { return list_.get(); }

private:
    std::shared_ptr<ActionList> list_;
    bool lent_ = false;
};

enum class ReadResult { Rows, NoRows, Failed };

// The list of "Select ACTACT, ACTPAR, ACTORD, ACTIDA From <prefix>MFACT
// Where <condition> Order By ACTORD Asc".
ReadResult FindList(const Text& tablePrefix, const Text& condition, std::shared_ptr<ActionList>& list) {
    ProjectTableReader* reader = GetProjectTableReader();
    if (!reader || !IsSafeIdentifier(tablePrefix)) return ReadResult::Failed;
    Text statement = u"Select ACTACT, ACTPAR, ACTORD, ACTIDA From " + tablePrefix +
                     u"MFACT Where " + condition + u" Order By ACTORD Asc";
    list = Kept().Get(*reader, statement);
    if (!list) return ReadResult::Failed;
    return list->calls.empty() ? ReadResult::NoRows : ReadResult::Rows;
}

// The page id as the decimal number it stands for, so that no text of a
// caller reaches the statement unquoted.
Text PageCondition(const Text& pageId) { return u"ACTIDJ = " + IntToText(TextToInt(pageId)); }

}  // namespace

bool RunEventActions(FormHost& form, const Text& pageId, int controlId, const Text& eventCode,
                     bool* cancelled, bool flushRepaints, const EventTraces& traces) {
    if (!form.IsReady()) return false;
    Text condition = PageCondition(pageId) + u" And ACTIDC = " + IntToText(controlId) +
                     u" And ACTEVN = '" + DoubleApostrophes(eventCode) + u"' COLLATE NOCASE";
    std::shared_ptr<ActionList> kept;
    switch (FindList(form.TablePrefix(), condition, kept)) {
        case ReadResult::Failed:
            ShowInterpreterMessage(Text(u"Error reading the actions of the page!"));
            return false;
        case ReadResult::NoRows: return false;
        case ReadResult::Rows: break;
    }
    ListForRun list(std::move(kept));
    RunningEventScope running(eventCode);
    WriteEventTrace(traces.entry);
    bool ran = ExecuteActions(form, list->calls, list->numbers, controlId, 0, {}, cancelled, nullptr, nullptr,
                              flushRepaints);
    WriteEventTrace(traces.exit);
    return ran;
}

bool RunActionSet(FormHost& form, const Text& setName, const Text& pageId, int controlId,
                  std::unique_ptr<EventContext> context, ActionSetResult* returnValues,
                  bool flushRepaints) {
    if (!context) return false;
    Text condition = PageCondition(pageId) + u" And ACTEVN = '" + DoubleApostrophes(setName) +
                     u"' COLLATE NOCASE";
    std::shared_ptr<ActionList> kept;
    switch (FindList(context->tablePrefix, condition, kept)) {
        case ReadResult::Failed:
            ShowInterpreterMessage(Text(u"Error reading a set of actions!"));
            return false;
        case ReadResult::NoRows: return false;
        case ReadResult::Rows: break;
    }
    ListForRun list(std::move(kept));
    bool cancelled = false;
    RunningEventScope running(setName);
    ExecuteActions(form, list->calls, list->numbers, controlId, 0, {}, &cancelled, std::move(context),
                   returnValues, flushRepaints);
    return cancelled;
}

std::future<bool> RunActionSetOnUiThread(FormHost& form, const Text& setName, const Text& pageId,
                                         int controlId, std::unique_ptr<EventContext> context,
                                         ActionSetResult* returnValues, bool flushRepaints) {
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> result = done->get_future();
    UiThread& ui = GetUiThread();
    if (ui.IsCurrent()) {
        done->set_value(RunActionSet(form, setName, pageId, controlId, std::move(context),
                                     returnValues, flushRepaints));
        return result;
    }
    // std::function needs a copyable task; the context travels in a shared holder.
    auto holder = std::make_shared<std::unique_ptr<EventContext>>(std::move(context));
    ui.Post([&form, setName, pageId, controlId, holder, returnValues, flushRepaints, done] {
        done->set_value(RunActionSet(form, setName, pageId, controlId, std::move(*holder),
                                     returnValues, flushRepaints));
    });
    return result;
}

}  // namespace wc
