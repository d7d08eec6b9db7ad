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
// only, fills the code and id of a QvxFailure. A wait lasts as long as its
// time-out says (0 or less: no limit); how its time passes is the caller's
// (QvxWait): the actions keep the page answering and end the wait with the
// page. DataState::QvxWaitCancel ends any wait.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "foundation/system_services.h"
#include "platform/text.h"

namespace wc {

class DataState;

inline constexpr char16_t kClientWaitEventName[] = u"WendrelWaitForQVXEventHandle";
inline constexpr char16_t kQvxWaitEventName[] = u"QVXWaitForWendrelEventHandle";

// The nine texts of a request (P1 ... P9) or an answer (A1 ... A9).
using QvxTexts = std::array<Text, 9>;

struct QvxFailure {
    int code = 0;   // -1 events and waits, -101 the QVX database, -103 a field
    Text id;        // "6.N"
};

// The page's side of a wait for QVX.
struct QvxWait {
    // Brings the window of the form that runs the action to the front when a
    // wait has been answered; may be empty.
    std::function<void()> formToFront;
    // Passes the time of a wait: asks `signalled` (which never blocks) until
    // it answers true, for up to `milliseconds` (Clock::kForever: no bound).
    // Empty: the link blocks its thread on the event.
    std::function<WaitEnd(std::uint32_t milliseconds, const std::function<bool()>& signalled)> passTime;
};

// Opens the link (events and the QVX database at the device path) and waits
// for a request of QVX, read into the places given (code and type may be
// null).
Text WaitForQVXRequest(DataState& state, const QvxWait& page, const Text& file,
                       int timeoutMs, int* requestCode, int* requestType, QvxTexts& texts,
                       QvxFailure& failure);

// Writes the answer to QVX's request and signals QVX.
Text AnswerQvxRequest(DataState& state, int answerCode, const QvxTexts& texts, QvxFailure& failure);

// Writes a request and signals QVX (unless waitOnly), then waits for QVX's
// reply: an answer (result code = its answer code, type 0, texts A1 ... A9)
// or a nested request (its code, type and texts P1 ... P9).
Text SendQvxRequest(DataState& state, const QvxWait& page, int timeoutMs,
                    bool waitOnly, int requestCode, const QvxTexts& texts, int* resultCode, int* resultType,
                    QvxTexts& resultTexts, QvxFailure& failure);

// Brings the window of the running QVX program (MSTER QVX_PID) to the front.
void BringQvxWindowToFront(DataState& state);

}  // namespace wc
