// The request interface between the client and the QVX program on the same
// device. A request or an answer is a set of MSTER rows of the QVX database;
// two named events tell the other side that something is ready: the client
// waits on "WendrelWaitForQVXEventHandle", QVX on
// "QVXWaitForWendrelEventHandle".
//
// QVX asks the client: WaitForQVXRequest, the project works, AnswerQvxRequest.
// The client asks QVX: SendQvxRequest, which brings back QVX's answer or a
// nested request of QVX; the project answers a nested request with
// AnswerQvxRequest and waits again with SendQvxRequest in wait-only mode.
//
// Every operation answers an error text ("" on success) and, on failure
// only, fills the code and id of a QvxFailure. The waits block the calling
// thread, always with a bound: a time-out of 0 (no limit) waits at most
// kQvxLongestWaitMs, and DataState::QvxWaitCancel ends any wait.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/text.h"

namespace wc {

class DataState;

inline constexpr char16_t kClientWaitEventName[] = u"WendrelWaitForQVXEventHandle";
inline constexpr char16_t kQvxWaitEventName[] = u"QVXWaitForWendrelEventHandle";

// The longest a wait "without limit" blocks the form's thread.
constexpr std::uint32_t kQvxLongestWaitMs = 15 * 60 * 1000;

// The nine texts of a request (P1 ... P9) or an answer (A1 ... A9).
using QvxTexts = std::array<Text, 9>;

struct QvxFailure {
    int code = 0;   // -1 events and waits, -101 the QVX database, -103 a field
    Text id;        // "6.N"
};

// Brings the window of the form that runs the action to the front when a
// wait ends; may be empty.
using FormWindowActivator = std::function<void()>;

// Opens the link (events and the QVX database at the device path) and waits
// for a request of QVX, read into the places given (code and type may be
// null).
Text WaitForQVXRequest(DataState& state, const FormWindowActivator& formToFront, const Text& file,
                       int timeoutMs, int* requestCode, int* requestType, QvxTexts& texts,
                       QvxFailure& failure);

// Writes the answer to QVX's request and signals QVX.
Text AnswerQvxRequest(DataState& state, int answerCode, const QvxTexts& texts, QvxFailure& failure);

// Writes a request and signals QVX (unless waitOnly), then waits for QVX's
// reply: an answer (result code = its answer code, type 0, texts A1 ... A9)
// or a nested request (its code, type and texts P1 ... P9).
Text SendQvxRequest(DataState& state, const FormWindowActivator& formToFront, int timeoutMs,
                    bool waitOnly, int requestCode, const QvxTexts& texts, int* resultCode, int* resultType,
                    QvxTexts& resultTexts, QvxFailure& failure);

// Brings the window of the running QVX program (MSTER QVX_PID) to the front.
void BringQvxWindowToFront(DataState& state);

}  // namespace wc
