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

constexpr int kWap4Kind = 2;
constexpr int kTagSysKind = 1;

PsionHfState& State(ActionCallReader& action) { return PsionHfStateOf(ApplicationOf(action.Form())); }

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
    if (choice == kWap4Kind) {
        message = state.PsionWap4.Connect();
        if (message.IsEmpty()) state.PsionModuleKind = kWap4Kind;
    } else {
        message = state.PsionTagSys.Connect();
        if (message.IsEmpty()) {
            state.PsionModuleKind = kTagSysKind;
        } else if (choice != kTagSysKind) {
            Text wap4 = state.PsionWap4.Connect();
            if (wap4.IsEmpty()) state.PsionModuleKind = kWap4Kind;
            message = wap4.IsEmpty() ? wap4 : message + u"\r\n" + wap4;
        }
    }
    FinishRfidAction(action, message, -910, u"1.1629");
    return 0;
}

// 463: always succeeds; the module kind stays.
int PsionDisconnectAction(ActionCallReader& action) {
    Module(action).Disconnect();
    action.Succeed();
    return 0;
}

// 464: a number not used, first, list and count references, separator,
// mask, second.
int PsionGetTagListAction(ActionCallReader& action) {
    action.NextInt();
    int first = action.NextInt();
    Text listReference = action.NextPiece();
    Text countReference = action.NextPiece();
    Text separator = NextRfidSeparator(action);
    Text mask = action.NextText();
    int second = action.NextInt();
    Text list;
    int count = 0;
    Text result = Module(action).GetTagList(first, second, list, count, separator, mask);
    if (!result.IsEmpty()) {
        action.Fail(-903, result, Text(u"1.1631"));
        return 0;
    }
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
    bool codes = NextRfidFlag(action);
    Text data;
    Text result = Module(action).ReadTag(first, count, data, uid);
    if (!result.IsEmpty()) {
        action.Fail(-903, result, Text(u"1.1632"));
        return 0;
    }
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
    if (NextRfidFlag(action)) data = DecodeCharCodes(data);
    FinishRfidAction(action, Module(action).WriteTag(first, data, uid), -904, u"1.1633");
    return 0;
}

// 467: type code, preset switch, eight values (the sixth a truth value).
int PsionSetTagConfigurationAction(ActionCallReader& action) {
    int typeCode = action.NextInt();
    int preset = action.NextInt();
    int values[8];
    for (int& value : values) value = action.NextInt();
    PsionHfState& state = State(action);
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
    action.NextInt();
    Text uid = action.NextText();
    Text references[5];
    for (Text& reference : references) reference = action.NextPiece();
    PsionHfState& state = State(action);
    Text texts[2];
    int numbers[3] = {0, 0, 0};
    Text result;
    if (state.PsionModuleKind == kWap4Kind) {
        auto asked = [&](int i) { return references[2 + i].IsEmpty() ? nullptr : &numbers[i]; };
        result = state.PsionWap4.GetTagInfo(uid, &texts[1], asked(0), asked(1), asked(2));
    } else {
        result = state.PsionTagSys.GetTagInfo(uid, texts[0], texts[1], numbers[0], numbers[1]);
    }
    if (!result.IsEmpty()) {
        action.Fail(-903, result, Text(u"1.1767"));
        return 0;
    }
    action.Assign(references[0], texts[0], VariableStore::kText);
    action.Assign(references[1], texts[1], VariableStore::kText);
    for (int i = 0; i < 3; ++i) action.Assign(references[2 + i], IntToText(numbers[i]), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 501: command, its character-code flag, answer reference, the answer's
// character-code flag.
int PsionExecuteCommandAction(ActionCallReader& action) {
    Text command = action.NextText();
    if (NextRfidFlag(action)) command = DecodeCharCodes(command);
    Text reference = action.NextPiece();
    bool codes = NextRfidFlag(action);
    PsionHfState& state = State(action);
    if (state.PsionModuleKind != kWap4Kind) {
        action.Fail(-915, Text(u"TagSys reader module does not support this action!"), Text(u"1.1918"));
        return 0;
    }
    Text answer;
    Text result = state.PsionWap4.ExecuteCommand(command, answer);
    if (!result.IsEmpty()) {
        action.Fail(-915, result, Text(u"1.1632"));
        return 0;
    }
    action.Assign(reference, codes ? EncodeCharCodes(answer, false) : answer, VariableStore::kText);
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kPsionHfActions[] = {
    {462, PsionConnectAction, LabelOnly(u"Connect the Psion HF reader")},
    {463, PsionDisconnectAction, LabelOnly(u"Disconnect the Psion HF reader")},
    {464, PsionGetTagListAction, LabelOnly(u"List tags with the Psion HF reader")},
    {465, PsionReadTagAction, LabelOnly(u"Read a tag with the Psion HF reader")},
    {466, PsionWriteTagAction, LabelOnly(u"Write a tag with the Psion HF reader")},
    {467, PsionSetTagConfigurationAction, LabelOnly(u"Set the Psion HF reader's tag configuration")},
    {481, PsionGetTagInfoAction, LabelOnly(u"Read tag information with the Psion HF reader")},
    {501, PsionExecuteCommandAction, LabelOnly(u"Run a command on the Psion HF reader's module")},
};

}  // namespace

void RegisterPsionHfActions() { RegisterActionFamily(kPsionHfActions); }

}  // namespace wc
