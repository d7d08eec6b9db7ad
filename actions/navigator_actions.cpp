// The navigator actions: 350 starts the navigator program, 352 and 353 open
// and close the connection to it, and the command actions send it one
// command document each (exit, show, hide, suspend, resume, stop, a
// position query, a destination or location, or a document of the
// project's own) and report its answer. Values put into a document are
// escaped, so a location text cannot add elements of its own.
#include "actions/action_families.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "foundation/xml_text.h"
#include "interpreter/action_call_reader.h"
#include "navigation/navigator_link.h"
#include "shell/application_of.h"
#include "system/program_launch.h"

namespace wc {

namespace {

constexpr char16_t kDefaultNavigator[] = u"\\Program Files\\SatNav\\SatNav.exe";

NavigatorLink& Link(ActionCallReader& action) { return NavigatorLinkOf(ApplicationOf(action.Form())); }

void Report(ActionCallReader& action, const NavigatorFailure& failure) {
    action.Fail(failure.code, failure.message, failure.errorId);
}

// The ids of one command action: S (not connected) and the answer's.
struct CommandIds {
    const char16_t* notConnected;
    AnswerErrorIds answer;
};

// Sends the command lines in a document and checks the answer; true when
// the navigator took the command.
bool SendCommand(ActionCallReader& action, const Text& commandLines, const CommandIds& ids) {
    NavigatorLink& link = Link(action);
    if (!link.IsConnected()) {
        action.Fail(-706, u"Invalid socket or socket not connected!", ids.notConnected);
        return false;
    }
    Text answer;
    if (auto failure = link.Exchange(NavigatorDocument(commandLines), answer)) {
        Report(action, *failure);
        return false;
    }
    if (auto failure = CheckNavigatorAnswer(answer, ids.answer)) {
        Report(action, *failure);
        return false;
    }
    action.Succeed();
    return true;
}

// 350
int StartNavigatorAction(ActionCallReader& action) {
    Text path = action.NextText();
    if (path.IsEmpty()) path = kDefaultNavigator;
    auto started = StartProgram(path, Text());
    if (!started) {
        action.Fail(-4, LastErrorText(false), u"1.1242");
        return 0;
    }
    ReapWhenEnded(*started);
    action.Succeed();
    return 0;
}

// 352
int ConnectNavigatorAction(ActionCallReader& action) {
    int port = action.NextInt();
    if (auto failure = Link(action).Connect(port)) {
        Report(action, *failure);
        return 0;
    }
    action.Succeed();
    return 0;
}

// 353
int DisconnectNavigatorAction(ActionCallReader& action) {
    if (!Link(action).Disconnect()) {
        action.Fail(-705, u"Error closing the socket connection!", u"1.1256");
        return 0;
    }
    action.Succeed();
    return 0;
}

// The commands without parameters, one row each.
struct PlainCommand {
    int number;
    const char16_t* name;
    CommandIds ids;
};

constexpr PlainCommand kPlainCommands[] = {
    {351, u"Exit", {u"1.1251", {u"1.1253", u"1.1254", u"1.1255"}}},
    {354, u"Show", {u"1.1256", {u"1.1258", u"1.1259", u"1.1260"}}},
    {355, u"Hide", {u"1.1261", {u"1.1263", u"1.1264", u"1.1265"}}},
    {441, u"Suspend", {u"1.1523", {u"1.1525", u"1.1526", u"1.1527"}}},
    {442, u"Resume", {u"1.1528", {u"1.1530", u"1.1531", u"1.1532"}}},
    {443, u"Stop", {u"1.1533", {u"1.1535", u"1.1536", u"1.1537"}}},
};

template <int Number>
int PlainCommandAction(ActionCallReader& action) {
    for (const PlainCommand& command : kPlainCommands) {
        if (command.number == Number) {
            SendCommand(action, u"<Command Name=\"" + Text(command.name) + u"\" />\r\n", command.ids);
        }
    }
    return 0;
}

// 366
int NavigatorGetPositionAction(ActionCallReader& action) {
    Text targets[5];
    for (Text& target : targets) target = action.NextPiece();
    NavigatorLink& link = Link(action);
    if (!link.IsConnected()) {
        action.Fail(-706, u"Invalid socket or socket not connected!", u"1.1356");
        return 0;
    }
    Text answer;
    if (auto failure = link.Exchange(NavigatorDocument(u"<Command Name=\"GetPosition\"/>\r\n"), answer)) {
        Report(action, *failure);
        return 0;
    }
    NavigatorPosition position;
    if (auto failure = ReadNavigatorPosition(answer, position)) {
        Report(action, *failure);
        return 0;
    }
    const Text* values[] = {&position.utcTime, &position.location1, &position.location2, &position.speed,
                            &position.heading};
    for (int i = 0; i < 5; ++i) action.Assign(targets[i], *values[i], VariableStore::kText);
    action.Succeed();
    return 0;
}

// Modes of the location commands.
constexpr int kScaledCoordinates = 2;
constexpr int kTextLocation = 3;

// 356 and 357: a location as a text (mode 3) or two coordinates, piece 3
// first; mode 2 takes them in the project's coordinate unit.
int SendLocation(ActionCallReader& action, const char16_t* command, const CommandIds& ids) {
    int mode = action.NextInt();
    Text location;
    Text value2;
    Text value3;
    if (mode == kTextLocation) {
        location = action.NextText();
    } else {
        value2 = action.NextArithmetic();
        value3 = action.NextArithmetic();
    }
    if (!Link(action).IsConnected()) {
        action.Fail(-706, u"Invalid socket or socket not connected!", ids.notConnected);
        return 0;
    }
    Text parameter;
    if (mode == kTextLocation) {
        parameter = u"<Parameter Name=\"Location\" Type=\"System.String\">" + EscapeXmlText(location);
    } else {
        if (mode == kScaledCoordinates) {
            const double scale = ApplicationOf(action.Form()).GpsUnit;
            value2 = DoubleToText(TextToDouble(value2) / scale, 15, 8, false);
            value3 = DoubleToText(TextToDouble(value3) / scale, 15, 8, false);
        }
        parameter = u"<Parameter Name=\"Location\" Type=\"Telogis.GeoBase.LatLon\">" + EscapeXmlText(value3) +
                    u", " + EscapeXmlText(value2);
    }
    Text lines = u"<Command Name=\"" + Text(command) + u"\">\r\n" + parameter + u"</Parameter>\r\n</Command>\r\n";
    SendCommand(action, lines, ids);
    return 0;
}

int NavigatorSetDestinationAction(ActionCallReader& action) {
    static constexpr CommandIds kIds{u"1.1266", {u"1.1268", u"1.1269", u"1.1270"}};
    return SendLocation(action, u"SetDestination", kIds);
}

int NavigatorSetLocationAction(ActionCallReader& action) {
    static constexpr CommandIds kIds{u"1.1271", {u"1.1273", u"1.1274", u"1.1275"}};
    return SendLocation(action, u"SetLocation", kIds);
}

// 367: the project's document as it stands, the answer unparsed.
int NavigatorSendDocumentAction(ActionCallReader& action) {
    Text document = action.NextText();
    Text target = action.NextPiece();
    NavigatorLink& link = Link(action);
    if (!link.IsConnected()) {
        action.Fail(-706, u"Invalid socket or socket not connected!", u"1.1364");
        return 0;
    }
    Text answer;
    if (auto failure = link.Exchange(document, answer)) {
        Report(action, *failure);
        return 0;
    }
    action.Assign(target, answer, VariableStore::kText);
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kNavigatorActions[] = {
    {350, StartNavigatorAction, LabelOnly(u"Start the navigator program")},
    {351, PlainCommandAction<351>, LabelOnly(u"Exit the navigator program")},
    {352, ConnectNavigatorAction, LabelOnly(u"Connect to the navigator program")},
    {353, DisconnectNavigatorAction, LabelOnly(u"Disconnect from the navigator program")},
    {354, PlainCommandAction<354>, LabelOnly(u"Show the navigator program")},
    {355, PlainCommandAction<355>, LabelOnly(u"Hide the navigator program")},
    {356, NavigatorSetDestinationAction, LabelOnly(u"Set the navigator's destination")},
    {357, NavigatorSetLocationAction, LabelOnly(u"Set the navigator's location")},
    {366, NavigatorGetPositionAction, LabelOnly(u"Read the navigator's position")},
    {367, NavigatorSendDocumentAction, LabelOnly(u"Send a command document to the navigator")},
    {441, PlainCommandAction<441>, LabelOnly(u"Suspend the navigator program")},
    {442, PlainCommandAction<442>, LabelOnly(u"Resume the navigator program")},
    {443, PlainCommandAction<443>, LabelOnly(u"Stop the navigator program")},
};

}  // namespace

void RegisterNavigatorActions() { RegisterActionFamily(kNavigatorActions); }

}  // namespace wc
