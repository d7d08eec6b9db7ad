// The server data request actions: 404 a list request, 405 a record read,
// 406 a record write and 407 a check of a value, each one exchange with the
// synchronisation server through the profile that its first piece names,
// without any window. The request piece is kept enciphered in the project
// and deciphered before it is evaluated.
#include "actions/action_families.h"
#include "actions/server_request_pieces.h"
#include "foundation/numbers.h"
#include "foundation/text_cipher.h"
#include "foundation/variable_store.h"
#include "sync/data_requests.h"

namespace wc {

namespace {

constexpr char16_t kListItemSeparator = u'\x02';
constexpr int kFirstRecordPiece = 3;  // pieces 4 to 20 hold the 17 fields

// What every data request reads first: the profile, the request deciphered
// and evaluated, and for all but the list the argument.
struct RequestPieces {
    Text profileNumber;
    Text request;
    Text argument;
};

RequestPieces ReadRequestPieces(ActionCallReader& action, bool withArgument) {
    RequestPieces pieces;
    pieces.profileNumber = SyncProfileNumber(action.NextPiece());
    pieces.request = action.EvaluateText(DecipherText(action.NextPiece(), StoredPasswordKey()));
    if (withArgument) pieces.argument = action.NextText();
    return pieces;
}

// Data requests never show a window.
constexpr bool kHidden = true;

std::uint8_t StoreType(int position) {
    return kServerRecordNumberFields[position] ? VariableStore::kNumeric : VariableStore::kText;
}

// 404: the list the server answers, its items joined by the separator, and
// their count.
int ServerListRequestAction(ActionCallReader& action) {
    RequestPieces pieces = ReadRequestPieces(action, false);
    Text listReference = action.NextPiece();
    Text countReference = action.NextPiece();
    Text separator = ListSeparator(action, action.NextPiece());
    Text project = action.NextPiece();
    auto request = [&](SyncProgressDialog& context, const Text& prefix) {
        Text list;
        int count = 0;
        if (!RunServerListRequest(context, pieces.request, list, count, prefix)) return false;
        list.Replace(std::u16string_view(&kListItemSeparator, 1), separator);
        action.Assign(listReference, list, VariableStore::kText);
        action.Assign(countReference, IntText(count), VariableStore::kNumeric);
        return true;
    };
    RunWithSyncContext(action, pieces.profileNumber, project, kHidden, u"1.1447;", request);
    return 0;
}

// 405: the 17 fields of the record the server answers, each into the
// reference of its position; a field the answer lacks empties its reference.
int ServerRecordReadAction(ActionCallReader& action) {
    RequestPieces pieces = ReadRequestPieces(action, true);
    std::vector<Text> all = action.Pieces(kFirstRecordPiece + kServerRecordFields + 1);
    const Text& project = all[kFirstRecordPiece + kServerRecordFields];
    auto request = [&](SyncProgressDialog& context, const Text& prefix) {
        Text values[kServerRecordFields];
        if (!RunServerRecordRead(context, pieces.request, pieces.argument, values, prefix)) return false;
        for (int i = 0; i < kServerRecordFields; ++i) {
            action.Assign(all[kFirstRecordPiece + i], values[i], StoreType(i));
        }
        return true;
    };
    RunWithSyncContext(action, pieces.profileNumber, project, kHidden, u"1.1448;", request);
    return 0;
}

// 406: a record to the server; a field whose piece is empty is left out, any
// other is sent with its value, even an empty one.
int ServerRecordWriteAction(ActionCallReader& action) {
    RequestPieces pieces = ReadRequestPieces(action, true);
    std::vector<Text> all = action.Pieces(kFirstRecordPiece + kServerRecordFields + 1);
    const Text& project = all[kFirstRecordPiece + kServerRecordFields];
    auto request = [&](SyncProgressDialog& context, const Text& prefix) {
        link::OnlineValue values[kServerRecordFields];
        for (int i = 0; i < kServerRecordFields; ++i) {
            const Text& piece = all[kFirstRecordPiece + i];
            if (piece.IsEmpty()) continue;
            values[i].send = true;
            values[i].value =
                kServerRecordNumberFields[i] ? action.EvaluateArithmetic(piece) : action.EvaluateText(piece);
        }
        return RunServerRecordWrite(context, pieces.request, pieces.argument, values, prefix);
    };
    RunWithSyncContext(action, pieces.profileNumber, project, kHidden, u"1.1449;", request);
    return 0;
}

// 407: whether the server accepts a value: a number (piece 4) or, when that
// piece is empty, a text (piece 5); "1" or "0" into the answer reference.
int ServerCheckAction(ActionCallReader& action) {
    RequestPieces pieces = ReadRequestPieces(action, true);
    Text numberPiece = action.NextPiece();
    Text textPiece = action.NextPiece();
    Text answerReference = action.NextPiece();
    Text project = action.NextPiece();
    auto request = [&](SyncProgressDialog& context, const Text& prefix) {
        bool number = !numberPiece.IsEmpty();
        Text value = number ? action.EvaluateArithmetic(numberPiece) : action.EvaluateText(textPiece);
        bool accepted = false;
        if (!RunServerCheck(context, pieces.request, pieces.argument, number ? u"T" : u"S", value, accepted, prefix)) {
            return false;
        }
        action.Assign(answerReference, accepted ? u"1" : u"0", VariableStore::kNumeric);
        return true;
    };
    RunWithSyncContext(action, pieces.profileNumber, project, kHidden, u"1.1450;", request);
    return 0;
}

constexpr ActionRoutineEntry kDataRequestActions[] = {
    {404, ServerListRequestAction,
     {u"Ask the server for a list",
      u"SYN(profile) (as written) · request (stored enciphered in the project, then text) · reference for "
      u"the list · reference for the count · separator (text; <n> codes decoded; empty a carriage return) · "
      u"PRJ(alias)",
      u"asks the server for a list, without a window; its items joined by the separator, and their number",
      u"<the request's code> \"<its message>\" 1.1447;<its id>"}},
    {405, ServerRecordReadAction,
     {u"Read a record from the server",
      u"SYN(profile) (as written) · request (stored enciphered in the project, then text) · argument (text) "
      u"· 17 references, one per field of the record (numbers for the number fields) · PRJ(alias)",
      u"reads a record from the server; each field into its reference (a field the answer lacks empties it)",
      u"<the request's code> \"<its message>\" 1.1448;<its id>"}},
    {406, ServerRecordWriteAction,
     {u"Write a record on the server",
      u"SYN(profile) (as written) · request (stored enciphered in the project, then text) · argument (text) "
      u"· 17 values, one per field (numbers for the number fields; an empty piece leaves the field out) · "
      u"PRJ(alias)",
      u"writes the record on the server",
      u"<the request's code> \"<its message>\" 1.1449;<its id>"}},
    {407, ServerCheckAction,
     {u"Ask the server for a check",
      u"SYN(profile) (as written) · request (stored enciphered in the project, then text) · argument (text) "
      u"· number to check (number; when empty the next piece counts) · text to check (text) · reference for "
      u"the answer · PRJ(alias)",
      u"1 into the reference when the server accepts the value, else 0",
      u"<the request's code> \"<its message>\" 1.1450;<its id>"}},
};

}  // namespace

void RegisterDataRequestActions() { RegisterActionFamily(kDataRequestActions); }

}  // namespace wc
