// The TomTom actions: 171 initialises the navigator's interface, 121 brings
// TomTom to the front, 172 asks whether it runs, 119 reads a coordinate
// pair, 122 the location information of a pair, 120 navigates and 123
// shows on the map a pair, an address or a postal code. Coordinates are
// exchanged with the project in its GPS unit and with TomTom in
// hundred-thousandths of a degree.
#include <array>

#include "actions/action_families.h"
#include "interpreter/action_call_reader.h"
#include "navigation/tomtom_interface.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// Turns each TomTom action into one call on the application's TomTom interface. Each interface
// call returns an empty text on success or a failure text. Every action reads its arguments in
// order, makes the call, and then either fails with code -1 and its own error id, or assigns its
// results and succeeds. Navigate and show share CallForPlace, which reads a mode and then only the
// arguments that mode needs. Coordinates pass through ToTomTomCoordinate on the way in and
// FromTomTomCoordinate on the way out, both scaled by the application's GPS unit. kTomTomActions
// hands the routines to registration; modes 2 and 3 pick an address or a postal code, and any
// other mode means coordinates.
constexpr int kAddressMode = 2;
constexpr int kPostalMode = 3;

// The interface belongs to the application of the calling form, so every TomTom action of that
// application works on the same interface.
TomTomInterface& TomTom(ActionCallReader& action) { return TomTomInterfaceOf(ApplicationOf(action.Form())); }
// The GPS unit is read again at each conversion, so a unit changed between calls applies to the
// next one.
double Scale(ActionCallReader& action) { return ApplicationOf(action.Form()).GpsUnit; }

// Fails with the call's message, or succeeds; true on success.
bool Report(ActionCallReader& action, const Text& failure, const char16_t* errorId) {
    // An empty text is the interface's success; any other text becomes the failure message, with
    // code -1 and the given error id.
    if (!failure.IsEmpty()) {
        action.Fail(-1, failure, errorId);
        return false;
    }
    action.Succeed();
    return true;
}

// 171
int TomTomInitializeAction(ActionCallReader& action) {
    // The routine returns 0 whether the call failed or succeeded; the outcome reaches the caller
    // only through Fail or Succeed, so Report's result is not needed here.
    Report(action, TomTom(action).Initialize(), u"1.549");
    return 0;
}

// 121
int TomTomPutOnForegroundAction(ActionCallReader& action) {
    Report(action, TomTom(action).PutOnForeground(), u"1.551");
    return 0;
}

// 172
int TomTomIsRunningAction(ActionCallReader& action) {
    // The reference is read before the interface call, so the argument is consumed even when the
    // call fails.
    Text target = action.NextPiece();
    bool running = false;
    Text failure = TomTom(action).IsRunning(running);
    if (!failure.IsEmpty()) {
        action.Fail(-1, failure, u"1.550");
        return 0;
    }
    // The answer is stored as the number 1 or 0, never as text.
    action.Assign(target, running ? u"1" : u"0", VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 119: the window TomTom came to the front with is sent back behind the
// form's, whether the read worked or not.
int TomTomGetCoordinatesAction(ActionCallReader& action) {
    Text target1 = action.NextPiece();
    Text target2 = action.NextPiece();
    // Only an argument that evaluates to exactly "1" gives true; "0", "2" or an empty value all
    // give false.
    bool flag = action.NextArithmetic() == u"1";
    Text coordinate1;
    Text coordinate2;
    Text failure = TomTom(action).GetCoordinates(coordinate1, coordinate2, flag);
    if (!failure.IsEmpty()) {
        action.Fail(-1, failure, u"1.440");
        action.BringFormToFront();
        return 0;
    }
    // Both values come back from TomTom in its unit and are scaled to the project's unit before
    // being assigned as texts.
    action.Assign(target1, FromTomTomCoordinate(coordinate1, Scale(action)), VariableStore::kText);
    action.Assign(target2, FromTomTomCoordinate(coordinate2, Scale(action)), VariableStore::kText);
    action.BringFormToFront();
    action.Succeed();
    return 0;
}

// 122
int TomTomGetLocationInfoAction(ActionCallReader& action) {
    // Arguments are read strictly in their listed order: two coordinates (read as texts and
    // converted right away), then four references.
    Text coordinate1 = ToTomTomCoordinate(action.NextText(), Scale(action));
    Text coordinate2 = ToTomTomCoordinate(action.NextText(), Scale(action));
    std::array<Text, 4> targets;
    for (Text& target : targets) target = action.NextPiece();
    std::array<Text, 4> info;
    Text failure = TomTom(action).GetLocationInfo(coordinate1, coordinate2, info);
    if (!failure.IsEmpty()) {
        action.Fail(-1, failure, u"1.552");
        return 0;
    }
    // info[i] goes into targets[i]; nothing is assigned on failure, so the references keep their
    // previous values.
    for (std::size_t i = 0; i < targets.size(); ++i) action.Assign(targets[i], info[i], VariableStore::kText);
    action.Succeed();
    return 0;
}

// Reads N text arguments in order; for example, NextTexts<3> consumes the three postal parts that
// follow the mode.
template <std::size_t N>
std::array<Text, N> NextTexts(ActionCallReader& action) {
    std::array<Text, N> texts;
    for (Text& text : texts) text = action.NextText();
    return texts;
}

using AddressCall = Text (TomTomInterface::*)(const std::array<Text, 4>&);
using PostalCall = Text (TomTomInterface::*)(const std::array<Text, 3>&);

// The call of a place action by its mode: an address (2), a postal code
// (3), or else the coordinates, which `coordinates` reads and hands on.
template <class CoordinatesCall>
Text CallForPlace(ActionCallReader& action, AddressCall address, PostalCall postal, CoordinatesCall coordinates) {
    // The mode decides how many arguments follow: mode 2 reads four texts, mode 3 three texts, and
    // any other value (such as 0 or 1) reads two arithmetic coordinates.
    TomTomInterface& tomTom = TomTom(action);
    int mode = action.NextInt();
    if (mode == kAddressMode) return (tomTom.*address)(NextTexts<4>(action));
    if (mode == kPostalMode) return (tomTom.*postal)(NextTexts<3>(action));
    // Coordinates in this path are read as arithmetic values, unlike the text coordinates of
    // action 122, and are scaled to TomTom's unit before use.
    Text coordinate1 = ToTomTomCoordinate(action.NextArithmetic(), Scale(action));
    Text coordinate2 = ToTomTomCoordinate(action.NextArithmetic(), Scale(action));
    // The reader now stands just after the coordinates, so the callable may read further arguments
    // of its own before calling the interface.
    return coordinates(tomTom, coordinate1, coordinate2);
}

// 120
int TomTomNavigateToAction(ActionCallReader& action) {
    // The lambda captures the reader so that, in coordinate mode only, it can read the destination
    // text that follows the two coordinates; the address and postal modes read no destination.
    Text failure = CallForPlace(action, &TomTomInterface::NavigateToAddress, &TomTomInterface::NavigateToPostalCode,
                                [&action](TomTomInterface& tomTom, const Text& coordinate1, const Text& coordinate2) {
                                    Text destination = action.NextText();
                                    return tomTom.NavigateToCoordinates(coordinate1, coordinate2, destination);
                                });
    Report(action, failure, u"1.441");
    return 0;
}

// 123
int TomTomShowOnMapAction(ActionCallReader& action) {
    // In coordinate mode, showing on the map reads nothing after the two coordinates.
    Text failure = CallForPlace(action, &TomTomInterface::ShowAddressOnMap, &TomTomInterface::ShowPostalCodeOnMap,
                                [](TomTomInterface& tomTom, const Text& coordinate1, const Text& coordinate2) {
                                    return tomTom.ShowCoordinatesOnMap(coordinate1, coordinate2);
                                });
    Report(action, failure, u"1.442");
    return 0;
}

// Each entry ties an action number to its routine and to four description texts: title, arguments,
// result, and failures with their codes and error ids.
constexpr ActionRoutineEntry kTomTomActions[] = {
    {119, TomTomGetCoordinatesAction,
     {u"Read coordinates from TomTom",
      u"reference for the first coordinate · reference for the second · choice (flag, handed to TomTom)",
      u"the coordinate pair into the references",
      u"-1 \"Error initializing TomTom!\" 1.440; -1 \"Error executing comand on TomTom!\" 1.440; -1 \"<why "
      u"the TomTom interface library or its function could not be loaded>\" 1.440"}},
    {120, TomTomNavigateToAction,
     {u"Navigate TomTom to a place",
      u"mode (number: 2 an address, 3 a postal code, else coordinates) · mode 2: four address parts "
      u"(texts); mode 3: three postal parts (texts); else: coordinate 1 · coordinate 2 (numbers) · "
      u"destination text (text)",
      u"makes TomTom navigate there",
      u"-1 \"Error executing comand on TomTom!\" 1.441; -1 \"<why the TomTom interface library or its "
      u"function could not be loaded>\" 1.441"}},
    {121, TomTomPutOnForegroundAction,
     {u"Bring TomTom to the foreground",
      u"(none)",
      u"brings TomTom to the foreground",
      u"-1 \"Error putting TomTom on foreground!\\r\\nReturned Code: <code>\" 1.551; -1 \"<why the TomTom "
      u"interface library or its function could not be loaded>\" 1.551"}},
    {122, TomTomGetLocationInfoAction,
     {u"Read location information from TomTom",
      u"coordinate 1 (text) · coordinate 2 (text) · four references",
      u"the location information of the coordinates into the references",
      u"-1 \"Error executing comand on TomTom!\" 1.552; -1 \"<why the TomTom interface library or its "
      u"function could not be loaded>\" 1.552"}},
    {123, TomTomShowOnMapAction,
     {u"Show a place on TomTom's map",
      u"mode (number: 2 an address, 3 a postal code, else coordinates) · mode 2: four address parts "
      u"(texts); mode 3: three postal parts (texts); else: coordinate 1 · coordinate 2 (numbers)",
      u"shows the place on TomTom's map",
      u"-1 \"Error executing comand on TomTom!\" 1.442; -1 \"<why the TomTom interface library or its "
      u"function could not be loaded>\" 1.442"}},
    {171, TomTomInitializeAction,
     {u"Initialise the TomTom interface",
      u"(none)",
      u"initialises the TomTom interface",
      u"-1 \"Error initializing TomTom!\\r\\nReturned Code: <code>\" 1.549; -1 \"<why the TomTom interface "
      u"library or its function could not be loaded>\" 1.549"}},
    {172, TomTomIsRunningAction,
     {u"Test whether TomTom is running",
      u"reference",
      u"1 into the reference when TomTom runs, else 0",
      u"-1 \"<why the TomTom interface library or its function could not be loaded>\" 1.550"}},
};

}  // namespace

// Hands the whole TomTom table to the action family registration in one call.
void RegisterTomTomActions() { RegisterActionFamily(kTomTomActions); }

}  // namespace wc
