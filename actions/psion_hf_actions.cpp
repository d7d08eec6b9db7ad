// The PSION HF RFID modules' actions: connect 462, disconnect 463, the tag
// list 464, read 465 and write 466, the TagSys tag configuration 467, tag
// information 481 and the WAP4 raw command 501. The connect records which
// module it reached; every other action goes to the WAP4 module when that
// is 2 and to the TagSys module otherwise, also before any connect. A
// module's failure text is the action's message; no reference is written
// then.
#include "actions/action_families.h"
#include "actions/rfid_action_pieces.h"
#include "devices/rfid/psion_hf_reader.h"
#include "foundation/numbers.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// These are the values of PsionModuleKind. Module and the actions that refuse one module compare
// only against kWap4Kind, so 1 or any other value means TagSys.
constexpr int kWap4Kind = 2;
constexpr int kTagSysKind = 1;

// The shared state holds both module objects and the recorded kind. Every action here reads it
// from the application that owns the form.
PsionHfState& State(ActionCallReader& action) { return PsionHfStateOf(ApplicationOf(action.Form())); }

// Routes the call to WAP4 only when the recorded kind is exactly 2. Any other value, whatever the
// state held before the first successful connect, lands on TagSys.
PsionHfModule& Module(ActionCallReader& action) {
    PsionHfState& state = State(action);
    if (state.PsionModuleKind == kWap4Kind) return state.PsionWap4;
    return state.PsionTagSys;
}

// 462: the module (1 TagSys, 2 WAP4, any other: TagSys, else WAP4).
int PsionConnectAction(ActionCallReader& action) {
    int choice = action.NextInt();
    PsionHfState& state = State(action);
    Text message;
    // A choice of 2 tries only WAP4. Its kind is recorded only when Connect returns empty text, so
    // a failure leaves the previous kind in place.
    if (choice == kWap4Kind) {
        message = state.PsionWap4.Connect();
        if (message.IsEmpty()) state.PsionModuleKind = kWap4Kind;
    } else {
        // Any choice other than 2 tries TagSys first.
        message = state.PsionTagSys.Connect();
        if (message.IsEmpty()) {
            state.PsionModuleKind = kTagSysKind;
        } else if (choice != kTagSysKind) {
            Text wap4 = state.PsionWap4.Connect();
            if (wap4.IsEmpty()) state.PsionModuleKind = kWap4Kind;
            message = wap4.IsEmpty() ? wap4 : message + u"\r\n" + wap4;
        }
    }
    // Whatever message is left goes to FinishRfidAction with -910 and 1.1629.
    FinishRfidAction(action, message, -910, u"1.1629");
    return 0;
}

// 463: always succeeds; the module kind stays.
int PsionDisconnectAction(ActionCallReader& action) {
    // Disconnects whichever module the kind selects. The kind is not reset, so later actions still
    // target that module.
    Module(action).Disconnect();
    action.Succeed();
    return 0;
}

// 464: a number not used, first, list and count references, separator,
// mask, second.
int PsionGetTagListAction(ActionCallReader& action) {
    // The first number is read and dropped so that the later pieces keep their positions.
    action.NextInt();
    int first = action.NextInt();
    Text listReference = action.NextPiece();
    Text countReference = action.NextPiece();
    Text separator = NextRfidSeparator(action);
    Text mask = action.NextText();
    int second = action.NextInt();
    Text list;
    int count = 0;
    // The module receives first and second next to each other, although second is the last piece
    // read.
    Text result = Module(action).GetTagList(first, second, list, count, separator, mask);
    // On failure neither the count nor the list reference is written.
    if (!result.IsEmpty()) {
        action.Fail(-903, result, Text(u"1.1631"));
        return 0;
    }
    // The count is stored as a number and the list as text.
    action.Assign(countReference, IntToText(count), VariableStore::kNumeric);
    action.Assign(listReference, list, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 465: a number not used, first, count, UID, data reference,
// character-code flag.
int PsionReadTagAction(ActionCallReader& action) {
    action.NextInt();
    int first = action.NextInt();
    int count = action.NextInt();
    Text uid = action.NextText();
    Text reference = action.NextPiece();
    // The flag is read with the other pieces before the module is called.
    bool codes = NextRfidFlag(action);
    Text data;
    // When the UID is empty, the module chooses the tag.
    Text result = Module(action).ReadTag(first, count, data, uid);
    if (!result.IsEmpty()) {
        action.Fail(-903, result, Text(u"1.1632"));
        return 0;
    }
    // The data is encoded only when the flag is set; otherwise it is stored exactly as read.
    action.Assign(reference, codes ? EncodeCharCodes(data, false) : data, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 466: a number not used, first, data, UID, character-code flag.
int PsionWriteTagAction(ActionCallReader& action) {
    action.NextInt();
    int first = action.NextInt();
    Text data = action.NextText();
    Text uid = action.NextText();
    // The data is decoded only after all pieces are read and before it reaches the module.
    if (NextRfidFlag(action)) data = DecodeCharCodes(data);
    FinishRfidAction(action, Module(action).WriteTag(first, data, uid), -904, u"1.1633");
    return 0;
}

// 467: type code, preset switch, eight values (the sixth a truth value).
int PsionSetTagConfigurationAction(ActionCallReader& action) {
    // All ten numbers are consumed before the module check, so a refused call still reads every
    // piece.
    int typeCode = action.NextInt();
    int preset = action.NextInt();
    int values[8];
    for (int& value : values) value = action.NextInt();
    PsionHfState& state = State(action);
    // WAP4 is refused here with its own text under 1.1917. Only TagSys has a tag configuration.
    if (state.PsionModuleKind == kWap4Kind) {
        action.Fail(-905, Text(u"PSION WAP4 HF module does not support this operation!"), Text(u"1.1917"));
        return 0;
    }
    FinishRfidAction(action, state.PsionTagSys.SetTagConfiguration(typeCode, preset, values), -905, u"1.1634");
    return 0;
}

// 481: a number not used, UID, five references. The TagSys module fills
// the first four and has no third number: its reference receives 0.
int PsionGetTagInfoAction(ActionCallReader& action) {
    // As in the tag list action, the leading number is read and ignored.
    action.NextInt();
    Text uid = action.NextText();
    Text references[5];
    for (Text& reference : references) reference = action.NextPiece();
    PsionHfState& state = State(action);
    Text texts[2];
    // The numbers start at zero, so any number a module does not fill is stored as 0. TagSys never
    // fills the third one.
    int numbers[3] = {0, 0, 0};
    Text result;
    if (state.PsionModuleKind == kWap4Kind) {
        // A number's pointer is passed only when its reference is not empty. For example, an empty
        // fourth piece makes asked(1) nullptr, and WAP4 is not asked for the second number.
        auto asked = [&](int i) { return references[2 + i].IsEmpty() ? nullptr : &numbers[i]; };
        // WAP4 writes only its answer text into texts[1], so texts[0] stays empty for the first
        // reference.
        result = state.PsionWap4.GetTagInfo(uid, &texts[1], asked(0), asked(1), asked(2));
    } else {
        // TagSys fills both texts and the first two numbers.
        result = state.PsionTagSys.GetTagInfo(uid, texts[0], texts[1], numbers[0], numbers[1]);
    }
    // On failure none of the five references is written.
    if (!result.IsEmpty()) {
        action.Fail(-903, result, Text(u"1.1767"));
        return 0;
    }
    action.Assign(references[0], texts[0], VariableStore::kText);
    action.Assign(references[1], texts[1], VariableStore::kText);
    // The three numbers go into references 3 to 5 as numeric values.
    for (int i = 0; i < 3; ++i) action.Assign(references[2 + i], IntToText(numbers[i]), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 501: command, its character-code flag, answer reference, the answer's
// character-code flag.
int PsionExecuteCommandAction(ActionCallReader& action) {
    Text command = action.NextText();
    // The command is decoded right after it is read, before the module check.
    if (NextRfidFlag(action)) command = DecodeCharCodes(command);
    Text reference = action.NextPiece();
    bool codes = NextRfidFlag(action);
    PsionHfState& state = State(action);
    // TagSys is refused before anything is sent, and the answer reference is left untouched.
    if (state.PsionModuleKind != kWap4Kind) {
        action.Fail(-915, Text(u"TagSys reader module does not support this action!"), Text(u"1.1918"));
        return 0;
    }
    Text answer;
    Text result = state.PsionWap4.ExecuteCommand(command, answer);
    if (!result.IsEmpty()) {
        // A command failure is reported under the same id, 1.1632, that the read action uses.
        action.Fail(-915, result, Text(u"1.1632"));
        return 0;
    }
    action.Assign(reference, codes ? EncodeCharCodes(answer, false) : answer, VariableStore::kText);
    action.Succeed();
    return 0;
}

// These are the help rows and routines for all eight numbers, registered together.
constexpr ActionRoutineEntry kPsionHfActions[] = {
    {462, PsionConnectAction,
     {u"Connect the Psion HF reader",
      u"module (number: 1 TagSys, 2 WAP4, any other TagSys and, when it fails, WAP4)",
      u"connects the module and records which one answered: the other actions go to it",
      u"-910 \"<the module's text>\" 1.1629 (both modules' texts, a line apart, when neither connected)"}},
    {463, PsionDisconnectAction,
     {u"Disconnect the Psion HF reader",
      u"(none)",
      u"disconnects the module connected last",
      u"none"}},
    {464, PsionGetTagListAction,
     {u"List tags with the Psion HF reader",
      u"not used (number) · first (number, as the module takes it) · reference for the list · reference "
      u"for the count (both as written) · separator (text: <n> codes decoded, empty a carriage return) "
      u"· mask (text) · second (number, as the module takes it)",
      u"the number of tags and their UIDs (16 hexadecimal digits each) joined by the separator",
      u"-903 \"<the module's text>\" 1.1631"}},
    {465, PsionReadTagAction,
     {u"Read a tag with the Psion HF reader",
      u"not used (number) · first block (number) · byte count (number) · UID (text: empty the tag in "
      u"the field) · reference for the data (as written) · character codes (flag: 1 writes bytes below "
      u"32, \" and < as <n>)",
      u"the data read into the reference",
      u"-903 \"<the module's text>\" 1.1632"}},
    {466, PsionWriteTagAction,
     {u"Write a tag with the Psion HF reader",
      u"not used (number) · first block (number) · data (text) · UID (text: empty the tag in the field) "
      u"· character codes (flag: 1 turns <n> into the character n)",
      u"the data into the tag",
      u"-904 \"<the module's text>\" 1.1633"}},
    {467, PsionSetTagConfigurationAction,
     {u"Set the Psion HF reader's tag configuration",
      u"tag type (number) · preset (number: 1 the first preset row) · eight values a to h (numbers, the "
      u"sixth a flag)",
      u"the TagSys module's tag configuration: the preset row of the tag type, or the values given for "
      u"a type without one",
      u"-905 \"PSION WAP4 HF module does not support this operation!\" 1.1917; -905 \"<the module's "
      u"text>\" 1.1634"}},
    {481, PsionGetTagInfoAction,
     {u"Read tag information with the Psion HF reader",
      u"not used (number) · UID (text) · references (as written, each may be empty) for: the answer · "
      u"the UID (TagSys) or the answer (WAP4) · first number · second number · third number",
      u"TagSys: the system information answer and the UID in hexadecimal, the block size and the number "
      u"of blocks, and 0; WAP4: the answer in hexadecimal into the fourth reference and the module's "
      u"three numbers",
      u"-903 \"<the module's text>\" 1.1767"}},
    {501, PsionExecuteCommandAction,
     {u"Run a command on the Psion HF reader's module",
      u"command (text) · command character codes (flag: 1 turns <n> into the character n) · reference "
      u"for the answer (as written) · answer character codes (flag: 1 writes bytes below 32, \" and < "
      u"as <n>)",
      u"sends the raw command to the WAP4 module; its answer into the reference",
      u"-915 \"TagSys reader module does not support this action!\" 1.1918; -915 \"<the module's "
      u"text>\" 1.1632"}},
};

}  // namespace

// Registers the whole table in a single call.
void RegisterPsionHfActions() { RegisterActionFamily(kPsionHfActions); }

}  // namespace wc
