// The online requests of a SyncServerLink: request "60" with a sub-operation
// (2 list, 3 read values, 4 write values, 5 check), answered by "61". The
// request text is sent enciphered under the server-link key. Each request
// is one connection: identify, ask, end of communication, hang-up.
#include "comms/server_link_key.h"
#include "comms/sync_server_link.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "foundation/text_cipher.h"
#include "foundation/text_fields.h"

namespace wc::link {

namespace {

// The request and answer texts use 0x08 between fields, 0x02 between records and 0x03 between a
// slot code and its value.
constexpr char16_t kSeparator = u'\x08';
constexpr char16_t kRecordSeparator = u'\x02';
constexpr char16_t kValueSeparator = u'\x03';

// Each field carries its own leading separator, so appended fields form "a" 0x08 "b" 0x08 "c".
Text Field(const Text& text) { return Text(1, kSeparator) + text; }

// Only the request text is enciphered; the sub-operation number goes in plain text ahead of it.
// Sub-operation 2 gives "2", then 0x08, then the cipher text.
Text Question(int subOperation, const Text& requestText) {
    return IntText(subOperation) + Field(EncipherText(requestText, ServerLinkKey()));
}

// The second field of a "61" answer, empty when there is none.
Text ResultField(const Text& answer) {
    // For "X" 0x08 "Y" 0x08 "Z" this yields "Y"; it also yields "Y" for "X" 0x08 "Y".
    int separator = answer.Find(kSeparator);
    if (separator < 0) return Text();
    return GetFieldByChar(answer.Mid(separator + 1), 0, kSeparator);
}

// A code not listed in kOnlineSlotCodes gives -1, and its record is then dropped.
int SlotIndexOfCode(int code) {
    for (int i = 0; i < kOnlineSlotCount; ++i) {
        if (kOnlineSlotCodes[i] == code) return i;
    }
    return -1;
}

}  // namespace

// True means refused: the text from index 6 on, past "NOTOK" and one more character, becomes the
// reason, and list and count stay untouched. Otherwise "a" 0x02 "b" 0x02 "c" counts 3 and an empty
// result counts 0.
bool ReadListAnswer(const Text& answer, Text& list, int& count, Text& reason) {
    if (answer.StartsWith(u"NOTOK")) {
        reason = answer.Mid(6);
        return true;
    }
    list = ResultField(answer);
    count = list.IsEmpty() ? 0 : CountChar(list, kRecordSeparator) + 1;
    return false;
}

bool ReadValuesAnswer(const Text& answer, Text (&values)[kOnlineSlotCount], Text& reason) {
    if (answer.StartsWith(u"NOTOK")) {
        reason = answer.Mid(6);
        return true;
    }
    const Text records = ResultField(answer);
    // One pass over the records, up to the first empty one: a long answer
    // costs its length once.
    std::u16string_view rest = records.view();
    // rest views into records, which must stay alive for the whole loop.
    while (!rest.empty()) {
        const std::size_t end = rest.find(kRecordSeparator);
        const Text record(rest.substr(0, end));
        // The first empty record ends the parse, so in "a" 0x02 0x02 "b" the record "b" is never
        // read.
        if (record.IsEmpty()) break;
        // For the record "12" 0x03 "v" 0x03 "w", slot code 12 gets "v" and "w" is ignored. A
        // record with no 0x03 empties its slot. Slots not named keep what the caller put in them.
        int slot = SlotIndexOfCode(TextToInt(GetFieldByChar(record, 0, kValueSeparator)));
        int separator = record.Find(kValueSeparator);
        if (slot >= 0) values[slot] = separator < 0 ? Text() : GetFieldByChar(record.Mid(separator + 1), 0, kValueSeparator);
        if (end == std::u16string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

int SyncServerLink::ConnectAndIdentify() { return Identify(); }

template <typename Handle>
int SyncServerLink::OnlineQuestion(const Text& payload, Handle handle) {
    // A nonzero identification code is returned as it is, before anything is sent.
    if (int identified = Identify()) return identified;
    ResetIdleTimer();
    // Codes 21, 22 and 23 hang up without ending the communication.
    if (!SendRequest("60", payload)) {
        HangUp();
        return 21;
    }
    if (!channel_.ReadAnswer()) {
        HangUp();
        return 22;
    }
    if (!channel_.AnswerIs(u"61")) {
        HangUp();
        return 23;
    }
    // A refusal still ends the communication and hangs up, but -1 then replaces EndCommunication's
    // result.
    bool refused = handle(channel_.AnswerUtf8Text());
    int ended = EndCommunication();
    HangUp();
    return refused ? -1 : ended;
}

int SyncServerLink::OnlineListRequest(const Text& requestText, Text& list, int& count) {
    return OnlineQuestion(Question(2, requestText),
                          [&](const Text& answer) { return ReadListAnswer(answer, list, count, lastError_); });
}

int SyncServerLink::OnlineReadValues(const Text& requestText, const Text& argument,
                                     Text (&values)[kOnlineSlotCount]) {
    return OnlineQuestion(Question(3, requestText) + Field(argument),
                          [&](const Text& answer) { return ReadValuesAnswer(answer, values, lastError_); });
}

int SyncServerLink::OnlineWriteValues(const Text& requestText, const Text& argument,
                                      const OnlineValue (&values)[kOnlineSlotCount]) {
    Text records;
    // Only slots flagged send go out, as code 0x03 value records joined by 0x02. With none
    // flagged, the records field is still sent, empty.
    for (int i = 0; i < kOnlineSlotCount; ++i) {
        if (!values[i].send) continue;
        if (!records.IsEmpty()) records += Text(1, kRecordSeparator);
        records += IntText(kOnlineSlotCodes[i]) + Text(1, kValueSeparator) + values[i].value;
    }
    return OnlineQuestion(Question(4, requestText) + Field(argument) + Field(records), [&](const Text& answer) {
        if (!answer.StartsWith(u"NOTOK")) return false;
        lastError_ = answer.Mid(6);
        return true;
    });
}

int SyncServerLink::OnlineCheck(const Text& requestText, const Text& argument, const Text& valueType,
                                const Text& value, bool& accepted) {
    Text payload = Question(5, requestText) + Field(argument) + Field(settings_.deviceIdentifier) +
                   Field(valueType) + Field(value);
    // A NOTOK answer only clears accepted, so the result stays EndCommunication's and never -1.
    return OnlineQuestion(payload, [&](const Text& answer) {
        accepted = !answer.StartsWith(u"NOTOK");
        return false;
    });
}

}  // namespace wc::link
