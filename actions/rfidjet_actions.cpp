// The RFIDJet label reader's actions 62 to 65: set the label type, read a
// label's id, read and write a label's text, each through one entry point
// of RFIDJetDLL.dll (devices/rfid/rfidjet_contract.h). The library is loaded
// by the first of them and kept by the application state; an entry point it
// lacks releases it, so the next action loads it afresh. Each entry point's
// failure results map to a code, a message and an id; any other result is
// success. A successful type change, text read or write waits 500 ms, as
// the reader needs.
#include <span>

#include "actions/action_families.h"
#include "devices/rfid/reader_library.h"
#include "devices/rfid/rfidjet_contract.h"
#include "foundation/char_codes.h"
#include "foundation/system_services.h"
#include "interpreter/action_call_reader.h"
#include "platform/clock.h"
#include "shell/application_of.h"
#include "shell/application_parts.h"

struct RfidJetText {
    wc::Text text;
};

namespace wc {

namespace {

constexpr char16_t kLibraryName[] = u"RFIDJetDLL.dll";
constexpr std::uint32_t kLabelPauseMs = 500;

struct RfidJetState final : ApplicationPart {
    ReaderLibrary library;
};

void SetRfidJetText(RfidJetText* text, const char16_t* units, int count) {
    text->text = units && count > 0 ? Text(units, static_cast<std::size_t>(count)) : Text();
}

// A failure result of an entry point.
struct Refusal {
    int result;
    int code;
    const char16_t* message;
    const char16_t* errorId;
};

// What an action calls and how it reports: the entry point, the name its
// missing-entry message gives, the ids of its load and lookup failures and
// its failure results.
struct RfidJetCall {
    const char* entryPoint;
    const char16_t* missingName;
    const char16_t* loadId;
    const char16_t* missingId;
    std::span<const Refusal> refusals;
};

constexpr Refusal kSetTypeRefusals[] = {
    {-1, -902, u"Label type not supported!", u"1.179"},
    {-2, -901, u"Invalid label type!", u"1.180"},
    {-3, -901, u"Invalid label type!", u"1.181"},
};
constexpr Refusal kReadIdRefusals[] = {
    {0, -903, u"Error reading id!", u"1.184"},
    {-1, -905, u"Error setting read type!", u"1.185"},
    {-2, -903, u"Error reading id!", u"1.186"},
    {-3, -5, u"Error creating buffer for data!", u"1.187"},
};
constexpr Refusal kReadTextRefusals[] = {
    {0, -903, u"Error reading text from TAG!", u"1.190"},
    {-1, -903, u"Error reading the label type!", u"1.191"},
    {-2, -905, u"Error setting read type!", u"1.192"},
    {-3, -905, u"Error changing addressing mode!", u"1.193"},
    {-4, -905, u"Invalid parameter!", u"1.198"},
    {-5, -905, u"Invalid parameter!", u"1.198"},
    {-6, -905, u"Error setting the address!", u"1.194"},
    {-7, -905, u"Invalid parameter!", u"1.198"},
    {-8, -905, u"Error setting the number of bytes!", u"1.195"},
    {-9, -903, u"Error reading text from TAG!", u"1.196"},
    {-10, -5, u"Error creating buffer for data!", u"1.197"},
};
constexpr Refusal kWriteTextRefusals[] = {
    {0, -904, u"Error writing to TAG!", u"1.201"},
    {-1, -903, u"Error reading the label type!", u"1.202"},
    {-2, -905, u"Error setting read type!", u"1.203"},
    {-3, -905, u"Invalid parameter!", u"1.205"},
    {-4, -905, u"Invalid parameter!", u"1.205"},
    {-5, -903, u"Seek error!", u"1.204"},
};

constexpr RfidJetCall kSetType{"ISetLabelType", u"ISetLabelType", u"1.177", u"1.178", kSetTypeRefusals};
constexpr RfidJetCall kReadId{"IReadIdFromTAG", u"ReadIdFromTAG", u"1.182", u"1.183", kReadIdRefusals};
constexpr RfidJetCall kReadText{"IReadTextFromTAG", u"ReadTextFromTAG", u"1.188", u"1.189", kReadTextRefusals};
constexpr RfidJetCall kWriteText{"IWriteTextToTAG", u"WriteTextToTAG", u"1.199", u"1.200", kWriteTextRefusals};

// The entry point of the call, the library loaded first; null with the
// failure set.
template <class Function>
Function FindEntry(ActionCallReader& action, const RfidJetCall& call) {
    ReaderLibrary& library = ApplicationOf(action.Form()).UpperParts.Get<RfidJetState>().library;
    Text reason;
    if (!library.Load(Text(kLibraryName), reason)) {
        action.Fail(-801, u"Error loading RFIDJetDLL.dll\r\n" + reason, Text(call.loadId));
        return nullptr;
    }
    auto entry = library.Entry<Function>(call.entryPoint);
    if (!entry) {
        action.Fail(-804, u"Error loading " + Text(call.missingName) + u" function from RFIDJetDLL.dll!\r\n" +
                              LastErrorText(false),
                    Text(call.missingId));
        library.Release();
    }
    return entry;
}

// False with the failure set when the result is one of the call's refusals.
bool Accepted(ActionCallReader& action, const RfidJetCall& call, int result) {
    for (const Refusal& refusal : call.refusals) {
        if (refusal.result == result) {
            action.Fail(refusal.code, Text(refusal.message), Text(refusal.errorId));
            return false;
        }
    }
    return true;
}

// The mode piece: exactly "1" is the character-code form.
bool NextCodesMode(ActionCallReader& action) { return action.NextArithmetic() == u"1"; }

// 62: the whole parameter text is the label type.
int RfidJetSetLabelTypeAction(ActionCallReader& action) {
    int type = action.EvaluateInt(action.Parameters());
    auto entry = FindEntry<decltype(&ISetLabelType)>(action, kSetType);
    if (!entry || !Accepted(action, kSetType, entry(0, type))) return 0;
    GetClock().Sleep(kLabelPauseMs);
    action.Succeed();
    return 0;
}

// 63: mode, id reference.
int RfidJetReadIdAction(ActionCallReader& action) {
    bool codes = NextCodesMode(action);
    Text reference = action.NextPiece();
    auto entry = FindEntry<decltype(&IReadIdFromTAG)>(action, kReadId);
    if (!entry) return 0;
    RfidJetText text;
    int result = entry(0, &text, SetRfidJetText);
    if (!Accepted(action, kReadId, result)) return 0;
    action.Assign(reference, codes ? EncodeCharCodes(text.text, false) : text.text, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 64: mode, three numbers, text reference.
int RfidJetReadTextAction(ActionCallReader& action) {
    bool codes = NextCodesMode(action);
    int number1 = action.NextInt();
    int number2 = action.NextInt();
    int number3 = action.NextInt();
    Text reference = action.NextPiece();
    auto entry = FindEntry<decltype(&IReadTextFromTAG)>(action, kReadText);
    if (!entry) return 0;
    RfidJetText text;
    int result = entry(0, number1, number2, number3, &text, SetRfidJetText);
    if (!Accepted(action, kReadText, result)) return 0;
    GetClock().Sleep(kLabelPauseMs);
    action.Assign(reference, codes ? EncodeCharCodes(text.text, false) : text.text, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 65: mode, two numbers, the text to write.
int RfidJetWriteTextAction(ActionCallReader& action) {
    bool codes = NextCodesMode(action);
    int number1 = action.NextInt();
    int number2 = action.NextInt();
    Text text = action.NextText();
    auto entry = FindEntry<decltype(&IWriteTextToTAG)>(action, kWriteText);
    if (!entry) return 0;
    if (codes) text = DecodeCharCodes(text);
    if (!Accepted(action, kWriteText, entry(0, text.c_str(), number1, number2))) return 0;
    GetClock().Sleep(kLabelPauseMs);
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kRfidJetActions[] = {
    {62, RfidJetSetLabelTypeAction,
     {u"Set the RFIDJet reader's label type",
      u"label type (number): the whole parameter",
      u"the label type the reader works with (loads the library the first time), then waits 500 ms",
      u"-801 \"Error loading RFIDJetDLL.dll\\r\\n<system text>\" 1.177; -804 \"Error loading "
      u"ISetLabelType function from RFIDJetDLL.dll!\\r\\n<system text>\" 1.178; -902 \"Label type not "
      u"supported!\" 1.179 (the library answers -1); -901 \"Invalid label type!\" 1.180, 1.181 (the "
      u"library answers -2, -3)"}},
    {63, RfidJetReadIdAction,
     {u"Read a tag id with the RFIDJet reader",
      u"character codes (flag: 1 writes characters 0 to 31, \" and < as <n>) · reference for the id (as "
      u"written)",
      u"the label's id into the reference",
      u"-801 \"Error loading RFIDJetDLL.dll\\r\\n<system text>\" 1.182; -804 \"Error loading "
      u"ReadIdFromTAG function from RFIDJetDLL.dll!\\r\\n<system text>\" 1.183; -903 \"Error reading "
      u"id!\" 1.184, 1.186 (the library answers 0, -2); -905 \"Error setting read type!\" 1.185 (the "
      u"library answers -1); -5 \"Error creating buffer for data!\" 1.187 (the library answers -3)"}},
    {64, RfidJetReadTextAction,
     {u"Read text from a tag with the RFIDJet reader",
      u"character codes (flag: 1 writes characters 0 to 31, \" and < as <n>) · first · second · third "
      u"number (numbers, as the library takes them: its messages name an addressing mode, an address "
      u"and a byte count) · reference for the text (as written)",
      u"the label's text into the reference, after a wait of 500 ms",
      u"-801 \"Error loading RFIDJetDLL.dll\\r\\n<system text>\" 1.188; -804 \"Error loading "
      u"ReadTextFromTAG function from RFIDJetDLL.dll!\\r\\n<system text>\" 1.189; -903 \"Error reading "
      u"text from TAG!\" 1.190, 1.196 (the library answers 0, -9); -903 \"Error reading the label "
      u"type!\" 1.191 (the library answers -1); -905 \"Error setting read type!\" 1.192 (the library "
      u"answers -2); -905 \"Error changing addressing mode!\" 1.193 (the library answers -3); -905 "
      u"\"Invalid parameter!\" 1.198 (the library answers -4, -5, -7); -905 \"Error setting the "
      u"address!\" 1.194 (the library answers -6); -905 \"Error setting the number of bytes!\" 1.195 "
      u"(the library answers -8); -5 \"Error creating buffer for data!\" 1.197 (the library answers -10)"}},
    {65, RfidJetWriteTextAction,
     {u"Write text to a tag with the RFIDJet reader",
      u"character codes (flag: 1 turns <n> into the character n) · first · second number (numbers, as "
      u"the library takes them) · text (text)",
      u"the text into the label, then waits 500 ms",
      u"-801 \"Error loading RFIDJetDLL.dll\\r\\n<system text>\" 1.199; -804 \"Error loading "
      u"WriteTextToTAG function from RFIDJetDLL.dll!\\r\\n<system text>\" 1.200; -904 \"Error writing "
      u"to TAG!\" 1.201 (the library answers 0); -903 \"Error reading the label type!\" 1.202 (the "
      u"library answers -1); -905 \"Error setting read type!\" 1.203 (the library answers -2); -905 "
      u"\"Invalid parameter!\" 1.205 (the library answers -3, -4); -903 \"Seek error!\" 1.204 (the "
      u"library answers -5)"}},
};

}  // namespace

void RegisterRfidJetActions() { RegisterActionFamily(kRfidJetActions); }

}  // namespace wc
