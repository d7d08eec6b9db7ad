// Reading action lists from MFACT: the list of an event (page, control and
// event code) and the rows of a named action set, each turned into calls and
// action numbers and handed to the interpreter. Every call reads the table
// afresh, so a list always runs as the project holds it at that moment.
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
};

enum class ReadResult { Rows, NoRows, Failed };

// The rows of "Select ACTACT, ACTPAR, ACTORD, ACTIDA From <prefix>MFACT
// Where <condition> Order By ACTORD Asc".
ReadResult ReadList(const Text& tablePrefix, const Text& condition, ActionList& list) {
    ProjectTableReader* reader = GetProjectTableReader();
    if (!reader || !IsSafeIdentifier(tablePrefix)) return ReadResult::Failed;
    Text statement = u"Select ACTACT, ACTPAR, ACTORD, ACTIDA From " + tablePrefix +
                     u"MFACT Where " + condition + u" Order By ACTORD Asc";
    std::vector<std::vector<Text>> rows;
    Text error;
    if (!reader->Select(statement, rows, error)) return ReadResult::Failed;
    if (rows.empty()) return ReadResult::NoRows;
    list.calls.resize(rows.size());
    list.numbers.resize(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<Text>& row = rows[r];
        row.resize(4);
        list.numbers[r] = TextToInt(row[0]);
        list.calls[r].parameters = std::move(row[1]);
        list.calls[r].actionId = TextToInt(row[3]);
    }
    return ReadResult::Rows;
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
    ActionList list;
    switch (ReadList(form.TablePrefix(), condition, list)) {
        case ReadResult::Failed:
            ShowInterpreterMessage(Text(u"Error reading the actions of the page!"));
            return false;
        case ReadResult::NoRows: return false;
        case ReadResult::Rows: break;
    }
    RunningEventScope running(eventCode);
    WriteEventTrace(traces.entry);
    bool ran = ExecuteActions(form, list.calls, list.numbers, controlId, 0, {}, cancelled, nullptr, nullptr,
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
    ActionList list;
    switch (ReadList(context->tablePrefix, condition, list)) {
        case ReadResult::Failed:
            ShowInterpreterMessage(Text(u"Error reading a set of actions!"));
            return false;
        case ReadResult::NoRows: return false;
        case ReadResult::Rows: break;
    }
    bool cancelled = false;
    RunningEventScope running(setName);
    ExecuteActions(form, list.calls, list.numbers, controlId, 0, {}, &cancelled, std::move(context),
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
