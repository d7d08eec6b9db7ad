// The QVX request actions for projects (317 to 320). Every text and number
// piece is evaluated before the operation runs; the results go into the
// reference pieces only when the operation succeeded.
#include "actions/action_families.h"
#include "actions/database_actions.h"
#include "data/qvx_link.h"
#include "foundation/numbers.h"
#include "interpreter/action_waits.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// These are the prefixes that Report places in front of an operation's own id. For example, a send
// failure with id "5" is reported as "1.1124;5".
constexpr char16_t kWaitPrefix[] = u"1.1122;";
constexpr char16_t kAnswerPrefix[] = u"1.1123;";
constexpr char16_t kSendPrefix[] = u"1.1124;";
constexpr char16_t kWaitAnswerPrefix[] = u"1.1202;";

// Nine text pieces from `first`.
QvxTexts EvaluateTexts(ActionCallReader& action, const std::vector<Text>& pieces, std::size_t first) {
    QvxTexts texts;
    // The caller must supply at least first plus the size of QvxTexts pieces. With 10 pieces,
    // answer reads indices 1 to 9.
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = action.EvaluateText(pieces[first + i]);
    return texts;
}

// The result of a wait into its references from `first`: code, type (both
// number values), then the nine texts.
void StoreResults(ActionCallReader& action, const std::vector<Text>& pieces, std::size_t first, int code, int type,
                  const QvxTexts& texts) {
    // Code and type are stored as numbers, followed by the texts as text in the next references.
    action.Assign(pieces[first], IntToText(code), VariableStore::kNumeric);
    action.Assign(pieces[first + 1], IntToText(type), VariableStore::kNumeric);
    for (std::size_t i = 0; i < texts.size(); ++i) action.Assign(pieces[first + 2 + i], texts[i], VariableStore::kText);
}

// Reports the outcome of an operation; true on success.
bool Report(ActionCallReader& action, const char16_t* prefix, const Text& error, const QvxFailure& failure) {
    // An empty error means success, and nothing is reported.
    if (error.IsEmpty()) return true;
    // The failure carries its own code, and its id is appended to the action's prefix.
    action.Fail(failure.code, error, prefix + failure.id);
    return false;
}

// The page's side of a wait: the page keeps answering while it lasts, a
// closing page or the program's end stops it, and the form comes forward
// when QVX has answered.
QvxWait PageWaitOf(ActionCallReader& action) {
    // Both lambdas capture the action by reference, so the wait must be used only while this
    // action call is running.
    QvxWait wait;
    wait.formToFront = [&action] { action.BringFormToFront(); };
    wait.passTime = [&action](std::uint32_t milliseconds, const std::function<bool()>& signalled) {
        // The wait for time is delegated to the form's wait, which signals through the given
        // predicate.
        return WaitForActionReady(action.Form(), milliseconds, signalled);
    };
    return wait;
}

// This is shared by 319 and 320. The 320 path passes waitOnly true, request code 0 and empty
// texts, so it only waits. Results are stored from firstResult on.
void WaitForAnswer(ActionCallReader& action, const std::vector<Text>& pieces, std::size_t firstResult,
                   const char16_t* prefix, bool waitOnly, int requestCode, int timeoutMs,
                   const QvxTexts& requestTexts) {
    int code = 0;
    int type = 0;
    QvxTexts texts;
    QvxFailure failure;
    Text error = SendQvxRequest(ApplicationOf(action.Form()), PageWaitOf(action), timeoutMs, waitOnly, requestCode,
                                requestTexts, &code, &type, texts, failure);
    // On failure no reference is written and the action is not marked as succeeded.
    if (!Report(action, prefix, error, failure)) return;
    StoreResults(action, pieces, firstResult, code, type, texts);
    action.Succeed();
}

}  // namespace

int WaitForQvxRequestAction(ActionCallReader& action) {
    // There are 13 pieces: the file, the time-out, the code and type references, and nine text
    // references starting at index 4.
    std::vector<Text> pieces = action.Pieces(13);
    Text file = action.EvaluateText(pieces[0]);
    int timeoutMs = action.EvaluateInt(pieces[1]);
    int code = 0;
    int type = 0;
    QvxTexts texts;
    QvxFailure failure;
    Text error = WaitForQVXRequest(ApplicationOf(action.Form()), PageWaitOf(action), file, timeoutMs, &code, &type,
                                   texts, failure);
    if (!Report(action, kWaitPrefix, error, failure)) return 0;
    // The results are stored from piece 2 on, directly after the file and time-out pieces.
    StoreResults(action, pieces, 2, code, type, texts);
    action.Succeed();
    return 0;
}

int AnswerQvxRequestAction(ActionCallReader& action) {
    // There are 10 pieces: the answer code followed by nine answer texts.
    std::vector<Text> pieces = action.Pieces(10);
    int answerCode = action.EvaluateInt(pieces[0]);
    QvxTexts texts = EvaluateTexts(action, pieces, 1);
    QvxFailure failure;
    Text error = AnswerQvxRequest(ApplicationOf(action.Form()), answerCode, texts, failure);
    if (!Report(action, kAnswerPrefix, error, failure)) return 0;
    action.Succeed();
    return 0;
}

int SendQvxRequestAction(ActionCallReader& action) {
    // There are 22 pieces: time-out, code, nine request texts (2 to 10), then code, type and nine
    // result references from index 11.
    std::vector<Text> pieces = action.Pieces(22);
    int timeoutMs = action.EvaluateInt(pieces[0]);
    int requestCode = action.EvaluateInt(pieces[1]);
    QvxTexts texts = EvaluateTexts(action, pieces, 2);
    WaitForAnswer(action, pieces, 11, kSendPrefix, false, requestCode, timeoutMs, texts);
    return 0;
}

int WaitForQvxAnswerAction(ActionCallReader& action) {
    // There are 12 pieces: the time-out, then code, type and nine result references from index 1.
    std::vector<Text> pieces = action.Pieces(12);
    int timeoutMs = action.EvaluateInt(pieces[0]);
    WaitForAnswer(action, pieces, 1, kWaitAnswerPrefix, true, 0, timeoutMs, QvxTexts{});
    return 0;
}

namespace {

constexpr ActionRoutineEntry kQvxActions[] = {
    {317, WaitForQvxRequestAction,
     {u"Wait for a QVX request",
      u"QVX database file (text) · time-out in ms (number; 0 none) · reference for the request code · "
      u"reference for the request type · references for the texts P1 to P9",
      u"waits for a request of QVX; its code, type and texts into the references",
      u"<the operation's code> \"<its message>\" 1.1122;<its id>"}},
    {318, AnswerQvxRequestAction,
     {u"Answer a QVX request",
      u"answer code (number) · answer texts A1 to A9 (texts)",
      u"answers the request that 317 received",
      u"<the operation's code> \"<its message>\" 1.1123;<its id> (before any 317: -1 with 1.1123;6.16)"}},
    {319, SendQvxRequestAction,
     {u"Send a QVX request",
      u"time-out in ms (number; 0 none) · request code (number) · request texts P1 to P9 (texts) · "
      u"reference for the result code · reference for the result type (0 an answer, else QVX's nested "
      u"request) · references for the result texts",
      u"sends the request to QVX and waits; its answer, or the request it asks back, into the references",
      u"<the operation's code> \"<its message>\" 1.1124;<its id>"}},
    {320, WaitForQvxAnswerAction,
     {u"Wait for a QVX answer",
      u"time-out in ms (number; 0 none) · reference for the result code · reference for the result type · "
      u"references for the result texts",
      u"after answering a nested request, waits again for QVX's answer",
      u"<the operation's code> \"<its message>\" 1.1202;<its id>"}},
};

}  // namespace

// Registers all four QVX actions.
void RegisterQvxActions() { RegisterActionFamily(kQvxActions); }

}  // namespace wc
