// Actions 317 to 320: the QVX request interface for projects. Every text and
// number piece is evaluated before the operation runs; the results go into
// the reference pieces only when the operation succeeded.
#include "data/database_actions.h"

#include "data/data_state.h"
#include "foundation/numbers.h"

namespace wc {

namespace {

// Each prefix is joined to the link's failure id in Report. A wait that times out has id "6.7", so
// the reported id is "1.1122;6.7".
constexpr char16_t kWaitPrefix[] = u"1.1122;";
constexpr char16_t kAnswerPrefix[] = u"1.1123;";
constexpr char16_t kSendPrefix[] = u"1.1124;";
constexpr char16_t kWaitAnswerPrefix[] = u"1.1202;";

int EvaluateNumber(DatabaseActionHost& host, const ActionCall& call, const Text& piece) {
    return TextToInt(host.evaluateArithmetic(piece, call.context));
}

// Nine text pieces from `first`.
QvxTexts EvaluateTexts(DatabaseActionHost& host, const ActionCall& call, const std::vector<Text>& pieces,
                       std::size_t first) {
    QvxTexts texts;
    // This reads pieces first to first+8, so the caller's split must hold at least first+9 pieces.
    // AnswerQvxRequestAction reads pieces 1 to 9 of its 10.
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = host.evaluateText(pieces[first + i], call.context);
    return texts;
}

// The result of a wait into its references from `first`: code, type (both
// number values), then the nine texts.
void StoreResults(DatabaseActionHost& host, const ActionCall& call, const std::vector<Text>& pieces,
                  std::size_t first, int code, int type, const QvxTexts& texts) {
    // The flag is false for the two number results and true for the nine texts.
    host.assign(pieces[first], IntToText(code), false, call.context);
    host.assign(pieces[first + 1], IntToText(type), false, call.context);
    // The texts go to pieces first+2 to first+10. With first = 2 in WaitForQvxRequestAction that
    // is pieces 4 to 12, which is why it splits into exactly 13.
    for (std::size_t i = 0; i < texts.size(); ++i) host.assign(pieces[first + 2 + i], texts[i], true, call.context);
}

// Reports the outcome of an operation; true on success.
bool Report(const ActionCall& call, const char16_t* prefix, const Text& error, const QvxFailure& failure) {
    // An empty error text means success. This function leaves the action error alone then, and its
    // caller clears it after storing.
    if (error.IsEmpty()) return true;
    // The action error's code is failure.code: -1 for events and waits, -101 for the database,
    // -103 for a field.
    ActionError::Set(call.Error(), failure.code, error, prefix + failure.id, call.actionId);
    return false;
}

void WaitForAnswer(DatabaseActionHost& host, const ActionCall& call, const std::vector<Text>& pieces,
                   std::size_t firstResult, const char16_t* prefix, bool waitOnly, int requestCode,
                   int timeoutMs, const QvxTexts& requestTexts) {
    int code = 0;
    int type = 0;
    QvxTexts texts;
    QvxFailure failure;
    // The results land in these locals first, so the reference pieces are written only after the
    // link reports success.
    Text error = SendQvxRequest(host.state, host.bringFormToFront, timeoutMs, waitOnly, requestCode, requestTexts,
                                &code, &type, texts, failure);
    if (!Report(call, prefix, error, failure)) return;
    StoreResults(host, call, pieces, firstResult, code, type, texts);
    // The error is cleared only after every reference has been assigned.
    ActionError::Clear(call.Error());
}

}  // namespace

void WaitForQvxRequestAction(DatabaseActionHost& host, const ActionCall& call) {
    // The 13 pieces are the file, the time-out, then 11 references (code, type and nine texts)
    // from piece 2.
    std::vector<Text> pieces = SplitActionParameters(call.parameters, 13);
    Text file = host.evaluateText(pieces[0], call.context);
    int timeoutMs = EvaluateNumber(host, call, pieces[1]);
    int code = 0;
    int type = 0;
    QvxTexts texts;
    QvxFailure failure;
    // Code and type are passed non-null, so the link always reads both fields.
    Text error = WaitForQVXRequest(host.state, host.bringFormToFront, file, timeoutMs, &code, &type, texts, failure);
    if (!Report(call, kWaitPrefix, error, failure)) return;
    StoreResults(host, call, pieces, 2, code, type, texts);
    ActionError::Clear(call.Error());
}

void AnswerQvxRequestAction(DatabaseActionHost& host, const ActionCall& call) {
    // The 10 pieces are the answer code and nine texts. There are no references, so on success
    // only the error is cleared.
    std::vector<Text> pieces = SplitActionParameters(call.parameters, 10);
    int answerCode = EvaluateNumber(host, call, pieces[0]);
    QvxTexts texts = EvaluateTexts(host, call, pieces, 1);
    QvxFailure failure;
    Text error = AnswerQvxRequest(host.state, answerCode, texts, failure);
    if (!Report(call, kAnswerPrefix, error, failure)) return;
    ActionError::Clear(call.Error());
}

void SendQvxRequestAction(DatabaseActionHost& host, const ActionCall& call) {
    // The 22 pieces are the time-out, the request code, nine request texts (pieces 2 to 10) and 11
    // references from piece 11.
    std::vector<Text> pieces = SplitActionParameters(call.parameters, 22);
    int timeoutMs = EvaluateNumber(host, call, pieces[0]);
    int requestCode = EvaluateNumber(host, call, pieces[1]);
    QvxTexts texts = EvaluateTexts(host, call, pieces, 2);
    // With waitOnly false, the link writes the request and signals QVX before it starts waiting.
    WaitForAnswer(host, call, pieces, 11, kSendPrefix, false, requestCode, timeoutMs, texts);
}

void WaitForQvxAnswerAction(DatabaseActionHost& host, const ActionCall& call) {
    std::vector<Text> pieces = SplitActionParameters(call.parameters, 12);
    int timeoutMs = EvaluateNumber(host, call, pieces[0]);
    // With waitOnly true nothing is written. Because the request code passed is 0, not 4 or 7, the
    // link still brings the QVX window to the front before waiting.
    WaitForAnswer(host, call, pieces, 1, kWaitAnswerPrefix, true, 0, timeoutMs, QvxTexts{});
}

}  // namespace wc
