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

// This program path is used when the first piece of 350 is empty.
constexpr char16_t kDefaultNavigator[] = u"\\Program Files\\SatNav\\SatNav.exe";

// The link is held per application and reached through the action's form, so one connection opened
// by 352 serves every later command action until 353 closes it.
NavigatorLink& Link(ActionCallReader& action) { return NavigatorLinkOf(ApplicationOf(action.Form())); }

// Copies the failure's code, message and id unchanged into the action's failure.
void Report(ActionCallReader& action, const NavigatorFailure& failure) {
    action.Fail(failure.code, failure.message, failure.errorId);
}

// The ids of one command action: S (not connected) and the answer's.
struct CommandIds {
    // Id used when no connection is open, before anything is sent.
    const char16_t* notConnected;
    // Ids handed to CheckNavigatorAnswer for the ways an answer can be rejected.
    AnswerErrorIds answer;
};

// Sends the command lines in a document and checks the answer; true when
// the navigator took the command.
bool SendCommand(ActionCallReader& action, const Text& commandLines, const CommandIds& ids) {
    // The connection is checked first, so nothing is built or sent without one.
    NavigatorLink& link = Link(action);
    if (!link.IsConnected()) {
        action.Fail(-706, u"Invalid socket or socket not connected!", ids.notConnected);
        return false;
    }
    Text answer;
    // Exchange wraps the lines in a NavigatorDocument, sends it and fills answer; an empty
    // optional means the exchange worked.
    if (auto failure = link.Exchange(NavigatorDocument(commandLines), answer)) {
        Report(action, *failure);
        return false;
    }
    // Only a transported answer reaches this check, which uses the command's own answer ids to
    // reject it.
    if (auto failure = CheckNavigatorAnswer(answer, ids.answer)) {
        Report(action, *failure);
        return false;
    }
    // Succeed is called only after every check has passed; each failure path calls Fail once and
    // returns.
    action.Succeed();
    return true;
}

// 350
int StartNavigatorAction(ActionCallReader& action) {
    Text path = action.NextText();
    // Example: an empty piece starts \Program Files\SatNav\SatNav.exe.
    if (path.IsEmpty()) path = kDefaultNavigator;
    // The program is started with an empty command line; an empty result means it could not be
    // started.
    auto started = StartProgram(path, Text());
    if (!started) {
        // On failure the message is the system's text for the last error.
        action.Fail(-4, LastErrorText(false), u"1.1242");
        return 0;
    }
    // The started program is handed to ReapWhenEnded, so the action returns at once instead of
    // waiting for it to end.
    ReapWhenEnded(*started);
    action.Succeed();
    return 0;
}

// 352
int ConnectNavigatorAction(ActionCallReader& action) {
    // The port is read as a whole number and passed to Connect unchanged.
    int port = action.NextInt();
    // Connect returns a failure to report, or nothing when the connection is open.
    if (auto failure = Link(action).Connect(port)) {
        Report(action, *failure);
        return 0;
    }
    action.Succeed();
    return 0;
}

// 353
int DisconnectNavigatorAction(ActionCallReader& action) {
    // Disconnect's false is reported as -705; the connection state is kept by the link, not by
    // this action.
    if (!Link(action).Disconnect()) {
        action.Fail(-705, u"Error closing the socket connection!", u"1.1256");
        return 0;
    }
    action.Succeed();
    return 0;
}

// The commands without parameters, one row each.
struct PlainCommand {
    // Action number that selects this row in PlainCommandAction.
    int number;
    // Command name written into the Name attribute.
    const char16_t* name;
    // Ids for this command's not-connected and answer failures.
    CommandIds ids;
};

// Each row gives one parameterless command and its failure ids.
constexpr PlainCommand kPlainCommands[] = {
    {351, u"Exit", {u"1.1251", {u"1.1253", u"1.1254", u"1.1255"}}},
    {354, u"Show", {u"1.1256", {u"1.1258", u"1.1259", u"1.1260"}}},
    {355, u"Hide", {u"1.1261", {u"1.1263", u"1.1264", u"1.1265"}}},
    {441, u"Suspend", {u"1.1523", {u"1.1525", u"1.1526", u"1.1527"}}},
    {442, u"Resume", {u"1.1528", {u"1.1530", u"1.1531", u"1.1532"}}},
    {443, u"Stop", {u"1.1533", {u"1.1535", u"1.1536", u"1.1537"}}},
};

// The template gives a separate routine for each action number, so each table entry can point at
// its own function while they all share one body.
template <int Number>
int PlainCommandAction(ActionCallReader& action) {
    // The row whose number matches the template argument is sent; a number with no row sends
    // nothing and calls neither Fail nor Succeed.
    for (const PlainCommand& command : kPlainCommands) {
        if (command.number == Number) {
            // Example: for 354 the lines are <Command Name="Show" />\r\n, and SendCommand reports
            // the outcome itself, so its result is not needed.
            SendCommand(action, u"<Command Name=\"" + Text(command.name) + u"\" />\r\n", command.ids);
        }
    }
    return 0;
}

// 366
int NavigatorGetPositionAction(ActionCallReader& action) {
    Text targets[5];
    // All five references are read before the connection is checked, so the pieces are taken in
    // order even on failure.
    for (Text& target : targets) target = action.NextPiece();
    NavigatorLink& link = Link(action);
    if (!link.IsConnected()) {
        action.Fail(-706, u"Invalid socket or socket not connected!", u"1.1356");
        return 0;
    }
    Text answer;
    // The position query is sent directly rather than through SendCommand, because its answer is
    // read for values instead of only being checked.
    if (auto failure = link.Exchange(NavigatorDocument(u"<Command Name=\"GetPosition\"/>\r\n"), answer)) {
        Report(action, *failure);
        return 0;
    }
    NavigatorPosition position;
    // ReadNavigatorPosition fills position or returns a failure; since nothing is assigned before
    // it succeeds, either all five references are set or none is.
    if (auto failure = ReadNavigatorPosition(answer, position)) {
        Report(action, *failure);
        return 0;
    }
    // The order matches the references: time, the two location fields, speed, heading.
    const Text* values[] = {&position.utcTime, &position.location1, &position.location2, &position.speed,
                            &position.heading};
    for (int i = 0; i < 5; ++i) action.Assign(targets[i], *values[i], VariableStore::kText);
    action.Succeed();
    return 0;
}

// Modes of the location commands.
constexpr int kScaledCoordinates = 2;
// Mode 3 takes one text location; every other mode takes two numbers.
constexpr int kTextLocation = 3;

// 356 and 357: a location as a text (mode 3) or two coordinates, piece 3
// first; mode 2 takes them in the project's coordinate unit.
int SendLocation(ActionCallReader& action, const char16_t* command, const CommandIds& ids) {
    // The mode decides which pieces follow: one text in mode 3, two arithmetic pieces otherwise.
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
    // The connection is checked only after the pieces are read, so a missing connection still
    // consumes them.
    if (!Link(action).IsConnected()) {
        action.Fail(-706, u"Invalid socket or socket not connected!", ids.notConnected);
        return 0;
    }
    Text parameter;
    if (mode == kTextLocation) {
        // The location text is escaped, so markup inside it stays text rather than adding elements
        // to the document.
        parameter = u"<Parameter Name=\"Location\" Type=\"System.String\">" + EscapeXmlText(location);
    } else {
        if (mode == kScaledCoordinates) {
            // Mode 2 divides both values by the project's coordinate unit; with a unit of 100000,
            // a value of 5123456 becomes 51.23456.
            const double scale = ApplicationOf(action.Form()).GpsUnit;
            value2 = DoubleToText(TextToDouble(value2) / scale, 15, 8, false);
            value3 = DoubleToText(TextToDouble(value3) / scale, 15, 8, false);
        }
        // Value 3 comes first: value 2 of 51.5 and value 3 of -0.12 give "-0.12, 51.5".
        parameter = u"<Parameter Name=\"Location\" Type=\"Telogis.GeoBase.LatLon\">" + EscapeXmlText(value3) +
                    u", " + EscapeXmlText(value2);
    }
    // The Parameter element is closed here for both branches, giving for example <Command
    // Name="SetLocation">\r\n<Parameter ...>text</Parameter>\r\n</Command>\r\n.
    Text lines = u"<Command Name=\"" + Text(command) + u"\">\r\n" + parameter + u"</Parameter>\r\n</Command>\r\n";
    // SendCommand reports success or failure itself, so its result is not used.
    SendCommand(action, lines, ids);
    return 0;
}

int NavigatorSetDestinationAction(ActionCallReader& action) {
    // Ids for SetDestination: not connected, then the three answer ids.
    static constexpr CommandIds kIds{u"1.1266", {u"1.1268", u"1.1269", u"1.1270"}};
    // Passes the command name and ids; SendLocation reads every piece.
    return SendLocation(action, u"SetDestination", kIds);
}

int NavigatorSetLocationAction(ActionCallReader& action) {
    // Ids for SetLocation, in the same layout as those of SetDestination.
    static constexpr CommandIds kIds{u"1.1271", {u"1.1273", u"1.1274", u"1.1275"}};
    return SendLocation(action, u"SetLocation", kIds);
}

// 367: the project's document as it stands, the answer unparsed.
int NavigatorSendDocumentAction(ActionCallReader& action) {
    // The document is sent exactly as written, without NavigatorDocument around it, and the answer
    // is never checked, so only connection and transport failures are reported.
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
    // The whole raw answer goes into the reference as text.
    action.Assign(target, answer, VariableStore::kText);
    action.Succeed();
    return 0;
}

// Each entry pairs an action number with its routine and the texts describing its pieces, result
// and errors; the plain commands share one template body.
constexpr ActionRoutineEntry kNavigatorActions[] = {
    {350, StartNavigatorAction,
     {u"Start the navigator program",
      u"program path (text; empty for \\Program Files\\SatNav\\SatNav.exe)",
      u"starts the program without a command line; the client neither waits for it nor keeps track of it",
      u"-4 \"<system text>\" 1.1242"}},
    {351, PlainCommandAction<351>,
     {u"Exit the navigator program",
      u"(none)",
      u"sends the navigator the Exit command over the open connection; the connection stays open",
      u"-706 \"Invalid socket or socket not connected!\" 1.1251; -707 \"Error writing to the socket!\" 1.1248 "
      u"(the send failed), 1.1249 (the document went out in part); -708 \"Error reading answer from SatNav!\" "
      u"1.1250 (no answer came); -1002 \"Error reading answer from SatNav!\" 1.1253 (the answer is no XML "
      u"document); -1004 \"Error reading answer from SatNav!\" 1.1254 (its root has no Error attribute); -1 "
      u"\"Error executing command on SatNav!\\r\\n<the navigator's text>\" 1.1255 (the root's Error attribute is "
      u"TRUE, in any case)"}},
    {352, ConnectNavigatorAction,
     {u"Connect to the navigator program",
      u"port (number; 0 for 3000)",
      u"opens the connection to the navigator on 127.0.0.1 at the port, closing one already open; it serves every "
      u"later page until 353",
      u"-702 \"Error creating the socket!\" 1.1243; -703 \"Error connecting the socket!\" 1.1246 (refused, or a "
      u"port outside 0 to 65535); -704 \"Error configuring the socket!\" 1.1247"}},
    {353, DisconnectNavigatorAction,
     {u"Disconnect from the navigator program",
      u"(none)",
      u"closes the connection to the navigator",
      u"-705 \"Error closing the socket connection!\" 1.1256 (no connection was open, or closing failed)"}},
    {354, PlainCommandAction<354>,
     {u"Show the navigator program",
      u"(none)",
      u"sends the navigator the Show command over the open connection",
      u"-706 \"Invalid socket or socket not connected!\" 1.1256; -707 \"Error writing to the socket!\" 1.1248 "
      u"(the send failed), 1.1249 (the document went out in part); -708 \"Error reading answer from SatNav!\" "
      u"1.1250 (no answer came); -1002 \"Error reading answer from SatNav!\" 1.1258 (the answer is no XML "
      u"document); -1004 \"Error reading answer from SatNav!\" 1.1259 (its root has no Error attribute); -1 "
      u"\"Error executing command on SatNav!\\r\\n<the navigator's text>\" 1.1260 (the root's Error attribute is "
      u"TRUE, in any case)"}},
    {355, PlainCommandAction<355>,
     {u"Hide the navigator program",
      u"(none)",
      u"sends the navigator the Hide command over the open connection",
      u"-706 \"Invalid socket or socket not connected!\" 1.1261; -707 \"Error writing to the socket!\" 1.1248 "
      u"(the send failed), 1.1249 (the document went out in part); -708 \"Error reading answer from SatNav!\" "
      u"1.1250 (no answer came); -1002 \"Error reading answer from SatNav!\" 1.1263 (the answer is no XML "
      u"document); -1004 \"Error reading answer from SatNav!\" 1.1264 (its root has no Error attribute); -1 "
      u"\"Error executing command on SatNav!\\r\\n<the navigator's text>\" 1.1265 (the root's Error attribute is "
      u"TRUE, in any case)"}},
    {356, NavigatorSetDestinationAction,
     {u"Set the navigator's destination",
      u"mode (number: 3 a text location; 2 coordinates in the project's coordinate unit; else coordinates as they "
      u"stand) · in mode 3: location (text); in the other modes: value 2 (number) · value 3 (number)",
      u"sends the navigator the SetDestination command with the location: the text, or value 3, a comma and a "
      u"blank, then value 2 (mode 2 divides both by the project's coordinate unit, giving degrees); the values go "
      u"into the document escaped as XML text",
      u"-706 \"Invalid socket or socket not connected!\" 1.1266; -707 \"Error writing to the socket!\" 1.1248 "
      u"(the send failed), 1.1249 (the document went out in part); -708 \"Error reading answer from SatNav!\" "
      u"1.1250 (no answer came); -1002 \"Error reading answer from SatNav!\" 1.1268 (the answer is no XML "
      u"document); -1004 \"Error reading answer from SatNav!\" 1.1269 (its root has no Error attribute); -1 "
      u"\"Error executing command on SatNav!\\r\\n<the navigator's text>\" 1.1270 (the root's Error attribute is "
      u"TRUE, in any case)"}},
    {357, NavigatorSetLocationAction,
     {u"Set the navigator's location",
      u"mode (number: 3 a text location; 2 coordinates in the project's coordinate unit; else coordinates as they "
      u"stand) · in mode 3: location (text); in the other modes: value 2 (number) · value 3 (number)",
      u"sends the navigator the SetLocation command with the location: the text, or value 3, a comma and a blank, "
      u"then value 2 (mode 2 divides both by the project's coordinate unit, giving degrees); the values go into the "
      u"document escaped as XML text",
      u"-706 \"Invalid socket or socket not connected!\" 1.1271; -707 \"Error writing to the socket!\" 1.1248 "
      u"(the send failed), 1.1249 (the document went out in part); -708 \"Error reading answer from SatNav!\" "
      u"1.1250 (no answer came); -1002 \"Error reading answer from SatNav!\" 1.1273 (the answer is no XML "
      u"document); -1004 \"Error reading answer from SatNav!\" 1.1274 (its root has no Error attribute); -1 "
      u"\"Error executing command on SatNav!\\r\\n<the navigator's text>\" 1.1275 (the root's Error attribute is "
      u"TRUE, in any case)"}},
    {366, NavigatorGetPositionAction,
     {u"Read the navigator's position",
      u"reference for the UTC time · reference for the first Location field · reference for the second Location "
      u"field · reference for the speed · reference for the heading",
      u"asks the navigator for its position (GetPosition); its UTCTime, the two fields of its Location (split at "
      u"the comma, trimmed), Speed and Heading into the references, all five or none",
      u"-706 \"Invalid socket or socket not connected!\" 1.1356; -707 \"Error writing to the socket!\" 1.1248 "
      u"(the send failed), 1.1249 (the document went out in part); -708 \"Error reading answer from SatNav!\" "
      u"1.1250 (no answer came); -1002 \"Error reading answer from SatNav!\" 1.1358 (the answer is no XML "
      u"document), 1.1360 (no UTCTime), 1.1361 (no Location), 1.1362 (no Speed), 1.1363 (no Heading); -1 \"Error "
      u"executing command on SatNav!\\r\\n<the navigator's text>\" 1.1359 (the root's Error attribute is TRUE, in "
      u"any case)"}},
    {367, NavigatorSendDocumentAction,
     {u"Send a command document to the navigator",
      u"document (text: sent as it is, nothing added) · reference for the answer",
      u"sends the document and stores the navigator's whole answer, unparsed, into the reference",
      u"-706 \"Invalid socket or socket not connected!\" 1.1364; -707 \"Error writing to the socket!\" 1.1248 "
      u"(the send failed), 1.1249 (the document went out in part); -708 \"Error reading answer from SatNav!\" "
      u"1.1250 (no answer came)"}},
    {441, PlainCommandAction<441>,
     {u"Suspend the navigator program",
      u"(none)",
      u"sends the navigator the Suspend command over the open connection",
      u"-706 \"Invalid socket or socket not connected!\" 1.1523; -707 \"Error writing to the socket!\" 1.1248 "
      u"(the send failed), 1.1249 (the document went out in part); -708 \"Error reading answer from SatNav!\" "
      u"1.1250 (no answer came); -1002 \"Error reading answer from SatNav!\" 1.1525 (the answer is no XML "
      u"document); -1004 \"Error reading answer from SatNav!\" 1.1526 (its root has no Error attribute); -1 "
      u"\"Error executing command on SatNav!\\r\\n<the navigator's text>\" 1.1527 (the root's Error attribute is "
      u"TRUE, in any case)"}},
    {442, PlainCommandAction<442>,
     {u"Resume the navigator program",
      u"(none)",
      u"sends the navigator the Resume command over the open connection",
      u"-706 \"Invalid socket or socket not connected!\" 1.1528; -707 \"Error writing to the socket!\" 1.1248 "
      u"(the send failed), 1.1249 (the document went out in part); -708 \"Error reading answer from SatNav!\" "
      u"1.1250 (no answer came); -1002 \"Error reading answer from SatNav!\" 1.1530 (the answer is no XML "
      u"document); -1004 \"Error reading answer from SatNav!\" 1.1531 (its root has no Error attribute); -1 "
      u"\"Error executing command on SatNav!\\r\\n<the navigator's text>\" 1.1532 (the root's Error attribute is "
      u"TRUE, in any case)"}},
    {443, PlainCommandAction<443>,
     {u"Stop the navigator program",
      u"(none)",
      u"sends the navigator the Stop command over the open connection",
      u"-706 \"Invalid socket or socket not connected!\" 1.1533; -707 \"Error writing to the socket!\" 1.1248 "
      u"(the send failed), 1.1249 (the document went out in part); -708 \"Error reading answer from SatNav!\" "
      u"1.1250 (no answer came); -1002 \"Error reading answer from SatNav!\" 1.1535 (the answer is no XML "
      u"document); -1004 \"Error reading answer from SatNav!\" 1.1536 (its root has no Error attribute); -1 "
      u"\"Error executing command on SatNav!\\r\\n<the navigator's text>\" 1.1537 (the root's Error attribute is "
      u"TRUE, in any case)"}},
};

}  // namespace

// Registers all navigator actions with the action table.
void RegisterNavigatorActions() { RegisterActionFamily(kNavigatorActions); }

}  // namespace wc
