// The QVX request interface: opening the link, the waits on the named
// events, and the request and answer rows of MSTER.
#include "data/qvx_link.h"

#include "data/data_state.h"
#include "data/database_connection.h"
#include "data/query.h"
#include "data/qvx_database.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "platform/clock.h"
#include "platform/named_event.h"
#include "platform/process_window.h"

namespace wc {

namespace {

constexpr char16_t kNotInitialised[] =
    u"At least one successful call to WaitForQVXRequest must be made to initialize QVX interface!";
constexpr char16_t kTimedOut[] = u"TimeOut waiting for QVX request";
constexpr char16_t kWaitFailed[] = u"Error waiting for QVX request!\r\n";
constexpr int kQvxBusyTimeoutMs = 1000;

// The error ids of the nine texts of one exchange step: texts 1 to 5 count up
// from `low`, texts 6 to 9 from `high`.
struct TextIds {
    int low;
    int high;
    int For(int index) const { return index < 5 ? low + index : high + index - 5; }
};
constexpr TextIds kRequestReadIds{11, 45};   // WaitForQVXRequest
constexpr TextIds kAnswerWriteIds{20, 49};   // AnswerQvxRequest
constexpr TextIds kRequestWriteIds{30, 53};  // SendQvxRequest, sending
constexpr TextIds kReplyReadIds{40, 57};     // SendQvxRequest, reading the reply

// The three places the link needs, each with the id of its absence, in the
// order they are checked.
struct InitialisedIds {
    int clientEvent;
    int qvxEvent;
    int connection;
};

Text LinkId(int number) { return u"6." + IntToText(number); }

Text Fail(QvxFailure& failure, int code, int idNumber, const Text& text) {
    failure.code = code;
    failure.id = LinkId(idNumber);
    return text;
}

Text FieldName(const char16_t* stem, int index) { return Text(stem) + IntToText(index + 1); }

Text CheckInitialised(const DataState& state, const InitialisedIds& ids, QvxFailure& failure) {
    if (!state.ClientWaitEvent) return Fail(failure, -1, ids.clientEvent, kNotInitialised);
    if (!state.QvxWaitEvent) return Fail(failure, -1, ids.qvxEvent, kNotInitialised);
    if (!state.QvxConnection) return Fail(failure, -1, ids.connection, kNotInitialised);
    return Text();
}

Text MakeEvent(std::unique_ptr<NamedEvent>& event, const char16_t* name, int idNumber, QvxFailure& failure) {
    if (event) return Text();
    event = NamedEvent::Create(name);
    if (event) return Text();
    return Fail(failure, -1, idNumber, u"Error creating event for QVX requests/answers!\r\n" + LastErrorText(false));
}

// Opens the QVX database plain and, when its schema cannot be read that
// way, with the QVX key. Null when neither opens.
std::unique_ptr<DatabaseConnection> OpenQvxDatabase(const Text& file, bool* keyedOpenFailed) {
    auto connection = std::make_unique<DatabaseConnection>();
    *keyedOpenFailed = false;
    if (!connection->Open(file, Text(), kQvxBusyTimeoutMs, false)) return nullptr;
    if (connection->IsSchemaReadable()) return connection;
    connection->Close();
    *keyedOpenFailed = true;
    if (!connection->Open(file, QvxDatabaseKey(), kQvxBusyTimeoutMs, false)) return nullptr;
    return connection;
}

// Events and connection of the link, for a first wait or another file.
Text OpenLink(DataState& state, const Text& file, QvxFailure& failure) {
    Text error = MakeEvent(state.ClientWaitEvent, kClientWaitEventName, 1, failure);
    if (error.IsEmpty()) error = MakeEvent(state.QvxWaitEvent, kQvxWaitEventName, 2, failure);
    if (!error.IsEmpty()) return error;
    if (state.QvxConnection && state.QvxDatabasePath == file) return Text();
    // Ids of the plain and the keyed open: first open, then a changed file.
    bool changedFile = state.QvxConnection != nullptr;
    state.QvxConnection.reset();
    bool keyedOpenFailed = false;
    state.QvxConnection = OpenQvxDatabase(file, &keyedOpenFailed);
    if (!state.QvxConnection) {
        int idNumber = (changedFile ? 5 : 3) + (keyedOpenFailed ? 1 : 0);
        return Fail(failure, -101, idNumber, u"Error connecting to QVX database!\r\n");
    }
    state.QvxDatabasePath = file;
    return Text();
}

// Waits on the client's event; "" when it was set.
Text WaitForSignal(DataState& state, const QvxWait& page, int timeoutMs, int timeoutId, int failedId,
                   QvxFailure& failure) {
    const std::uint32_t bound = timeoutMs <= 0 ? Clock::kForever : static_cast<std::uint32_t>(timeoutMs);
    NamedEvent::WaitResult result = NamedEvent::WaitResult::kTimedOut;
    if (page.passTime) {
        auto signalled = [&state, &result] {
            result = state.QvxWaitCancel ? NamedEvent::WaitResult::kCancelled : state.ClientWaitEvent->Wait(0);
            return result != NamedEvent::WaitResult::kTimedOut;
        };
        if (page.passTime(bound, signalled) == WaitEnd::kStopped) result = NamedEvent::WaitResult::kCancelled;
    } else {
        result = state.ClientWaitEvent->Wait(bound, &state.QvxWaitCancel);
    }
    switch (result) {
        case NamedEvent::WaitResult::kSignalled:
            break;
        case NamedEvent::WaitResult::kTimedOut:
            return Fail(failure, -1, timeoutId, kTimedOut);
        case NamedEvent::WaitResult::kCancelled:
            return Fail(failure, -1, failedId, kWaitFailed + Text(u"The wait was cancelled."));
        case NamedEvent::WaitResult::kFailed:
            return Fail(failure, -1, failedId, kWaitFailed + LastErrorText(false));
    }
    if (page.formToFront) page.formToFront();
    return Text();
}

// Reads one field into *value; on failure the read's text with code -103.
Text ReadField(Query& query, const Text& name, Text* value, int idNumber, QvxFailure& failure) {
    Text error = ReadQvxParameter(query, name, value);
    if (!error.IsEmpty()) return Fail(failure, -103, idNumber, error);
    return Text();
}

Text WriteField(Query& query, const Text& name, const Text& value, int idNumber, QvxFailure& failure) {
    Text error = WriteQvxParameter(query, name, value);
    if (!error.IsEmpty()) return Fail(failure, -103, idNumber, error);
    return Text();
}

Text ReadTexts(Query& query, const char16_t* stem, const TextIds& ids, QvxTexts& texts, QvxFailure& failure) {
    for (int i = 0; i < 9; ++i) {
        Text error = ReadField(query, FieldName(stem, i), &texts[static_cast<std::size_t>(i)], ids.For(i), failure);
        if (!error.IsEmpty()) return error;
    }
    return Text();
}

Text WriteTexts(Query& query, const char16_t* stem, const TextIds& ids, const QvxTexts& texts,
                QvxFailure& failure) {
    for (int i = 0; i < 9; ++i) {
        Text error = WriteField(query, FieldName(stem, i), texts[static_cast<std::size_t>(i)], ids.For(i), failure);
        if (!error.IsEmpty()) return error;
    }
    return Text();
}

// Reads an integer field; the place may be null.
Text ReadNumberField(Query& query, const Text& name, int* number, int idNumber, QvxFailure& failure) {
    if (!number) return Text();
    Text value;
    Text error = ReadField(query, name, &value, idNumber, failure);
    if (error.IsEmpty()) *number = TextToInt(value);
    return error;
}

// The request rows of the client, in one transaction; QVX is signalled only
// when every row is on disk.
Text WriteRequest(DataState& state, int requestCode, const QvxTexts& texts, QvxFailure& failure) {
    Query query(state.QvxConnection.get());
    if (!query.BeginTransaction(Text())) return Fail(failure, -103, 28, query.lastError);
    Text error = WriteField(query, u"WRequestAnswerCode", u"-2", 28, failure);
    if (error.IsEmpty()) error = WriteField(query, u"WRequestCode", IntToText(requestCode), 29, failure);
    if (error.IsEmpty()) error = WriteTexts(query, u"WRequestP", kRequestWriteIds, texts, failure);
    if (error.IsEmpty() && !query.CommitTransaction(Text())) {
        error = Fail(failure, -103, kRequestWriteIds.For(8), query.lastError);
    }
    if (!error.IsEmpty()) {
        Query rollback(state.QvxConnection.get());
        rollback.RollbackTransaction(Text());
        return error;
    }
    state.QvxWaitEvent->Set();
    return Text();
}

// QVX's reply: an answer, or a nested request when the answer code is "-2".
Text ReadReply(DataState& state, int* resultCode, int* resultType, QvxTexts& texts, QvxFailure& failure) {
    Query query(state.QvxConnection.get());
    if (!query.BeginTransaction(Text())) return Fail(failure, -103, 37, query.lastError);
    int answerCode = 0;
    Text error = ReadNumberField(query, u"WRequestAnswerCode", &answerCode, 37, failure);
    QvxTexts read;
    int code = answerCode;
    int type = 0;
    if (error.IsEmpty() && answerCode == -2) {
        error = ReadNumberField(query, u"WRequestCode", &code, 38, failure);
        if (error.IsEmpty()) error = ReadNumberField(query, u"WRequestType", &type, 39, failure);
        if (error.IsEmpty()) error = ReadTexts(query, u"WRequestP", kReplyReadIds, read, failure);
    } else if (error.IsEmpty()) {
        error = ReadTexts(query, u"WRequestA", kReplyReadIds, read, failure);
    }
    if (!error.IsEmpty()) {
        query.RollbackTransaction(Text());
        return error;
    }
    query.CommitTransaction(Text());
    if (resultCode) *resultCode = code;
    if (resultType) *resultType = type;
    texts = read;
    return Text();
}

}  // namespace

Text WaitForQVXRequest(DataState& state, const QvxWait& page, const Text& file,
                       int timeoutMs, int* requestCode, int* requestType, QvxTexts& texts,
                       QvxFailure& failure) {
    Text error = OpenLink(state, file, failure);
    if (!error.IsEmpty()) return error;
    BringQvxWindowToFront(state);
    error = WaitForSignal(state, page, timeoutMs, 7, 8, failure);
    if (!error.IsEmpty()) return error;
    Query query(state.QvxConnection.get());
    error = ReadNumberField(query, u"WRequestCode", requestCode, 9, failure);
    if (error.IsEmpty()) error = ReadNumberField(query, u"WRequestType", requestType, 10, failure);
    if (error.IsEmpty()) error = ReadTexts(query, u"WRequestP", kRequestReadIds, texts, failure);
    return error;
}

Text AnswerQvxRequest(DataState& state, int answerCode, const QvxTexts& texts, QvxFailure& failure) {
    Text error = CheckInitialised(state, {16, 17, 18}, failure);
    if (!error.IsEmpty()) return error;
    Query query(state.QvxConnection.get());
    error = WriteField(query, u"WRequestAnswerCode", IntToText(answerCode), 19, failure);
    if (error.IsEmpty()) error = WriteTexts(query, u"WRequestA", kAnswerWriteIds, texts, failure);
    if (!error.IsEmpty()) return error;
    state.QvxWaitEvent->Set();
    return Text();
}

Text SendQvxRequest(DataState& state, const QvxWait& page, int timeoutMs,
                    bool waitOnly, int requestCode, const QvxTexts& texts, int* resultCode, int* resultType,
                    QvxTexts& resultTexts, QvxFailure& failure) {
    Text error = CheckInitialised(state, {25, 26, 27}, failure);
    if (!error.IsEmpty()) return error;
    if (!waitOnly) {
        // A reply to a request abandoned by an earlier time-out, or QVX's
        // unread signal of it, must not be taken for this request's.
        if (state.QvxExchangeAbandoned) {
            state.ClientWaitEvent->Reset();
            state.QvxWaitEvent->Reset();
            state.QvxExchangeAbandoned = false;
        }
        error = WriteRequest(state, requestCode, texts, failure);
        if (!error.IsEmpty()) return error;
    }
    // Requests 4 and 7 leave the QVX window where it is.
    if (requestCode != 4 && requestCode != 7) BringQvxWindowToFront(state);
    error = WaitForSignal(state, page, timeoutMs, 35, 36, failure);
    if (!error.IsEmpty()) {
        state.QvxExchangeAbandoned = true;
        return error;
    }
    return ReadReply(state, resultCode, resultType, resultTexts, failure);
}

void BringQvxWindowToFront(DataState& state) {
    if (!state.QvxConnection) return;
    Query query(state.QvxConnection.get());
    Text value;
    if (!ReadQvxParameter(query, u"QVX_PID", &value).IsEmpty()) return;
    int processId = TextToInt(value);
    if (processId != 0) BringProcessWindowToFront(processId);
}

}  // namespace wc
