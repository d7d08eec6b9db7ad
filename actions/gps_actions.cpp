// The GPS actions: 173 opens the receiver's COM port, 174 reads one
// position into references, 175 closes the port, 176 gives the distance
// and course between two positions. Coordinates are degrees times the
// project's GPS unit, as the receiver writes them.
#include <algorithm>
#include <cmath>

#include "actions/action_families.h"
#include "foundation/numbers.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/expression.h"
#include "navigation/gps_receiver.h"
#include "shell/application_of.h"

namespace wc {

namespace {

constexpr int kGpsBaudRates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400,
                                 19200, 38400, 56000, 57600, 115200, 128000, 256000};

// The receiver of the running program, its scale the open project's.
GpsReceiver& Receiver(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    GpsReceiver& receiver = GpsReceiverOf(app);
    receiver.SetCoordinateScale(app.GpsUnit);
    return receiver;
}

// The baud rate of a code text "1" to "15", or 0.
int BaudRateOfCode(const Text& code) {
    for (int i = 0; i < static_cast<int>(std::size(kGpsBaudRates)); ++i) {
        if (code == IntToText(i + 1)) return kGpsBaudRates[i];
    }
    return 0;
}

// 173
int GpsOpenAction(ActionCallReader& action) {
    int port = action.NextInt();
    if (port < 0 || port > 99) {
        action.Fail(-601, u"Invalid COM port specified!", u"1.553");
        return 0;
    }
    int baudRate = BaudRateOfCode(action.NextArithmetic());
    if (baudRate == 0) {
        action.Fail(-601, u"Invalid baud rate specified!", u"1.554");
        return 0;
    }
    Text dataBits = action.NextArithmetic();
    if (dataBits != u"1" && dataBits != u"2") {
        action.Fail(-601, u"Invalid data bits specified!", u"1.1721");
        return 0;
    }
    Text parity = action.NextArithmetic();
    if (parity != u"1" && parity != u"2" && parity != u"3") {
        action.Fail(-601, u"Invalid parity specified!", u"1.555");
        return 0;
    }
    int stopBits = action.NextInt();
    Text deviceName = action.NextText();
    Text failure = Receiver(action).Open(port, baudRate, TextToInt(dataBits), TextToInt(parity), stopBits,
                                         deviceName);
    if (!failure.IsEmpty()) {
        action.Fail(-602, failure, u"1.556");
        return 0;
    }
    action.Succeed();
    return 0;
}

// 174
int GpsReadPositionAction(ActionCallReader& action) {
    action.NextArithmetic();  // read as the device did; its value has no effect
    Text longitude = action.NextPiece();
    Text latitude = action.NextPiece();
    Text altitude = action.NextPiece();
    Text speed = action.NextPiece();
    Text course = action.NextPiece();
    Text date = action.NextPiece();
    Text time = action.NextPiece();
    Text rmc = action.NextPiece();
    int timeoutSeconds = action.NextInt();
    Text satellites = action.NextPiece();
    Text gga = action.NextPiece();
    Text cycle = action.NextPiece();
    Text found = action.NextPiece();

    GpsReceiver& receiver = Receiver(action);
    GpsFix fix;
    if (!receiver.GetPosition(fix, timeoutSeconds)) {
        action.Assign(satellites, fix.satellites, VariableStore::kText);
        action.Assign(rmc, fix.rmcSentence, VariableStore::kText);
        action.Assign(gga, fix.ggaSentence, VariableStore::kText);
        action.Assign(cycle, fix.cycleText, VariableStore::kText);
        action.Fail(receiver.ErrorCode(), receiver.ErrorMessage(), u"1.557;" + receiver.ErrorId());
        return 0;
    }
    // The date and the time keep the type their targets had.
    auto keepType = [&action](const Text& reference, const Text& value) {
        if (!reference.IsEmpty()) {
            AssignReference(action.Form(), reference.view(), value, false, VariableStore::kText, action.Context());
        }
    };
    action.Assign(longitude, fix.longitude, VariableStore::kNumeric);
    action.Assign(latitude, fix.latitude, VariableStore::kNumeric);
    action.Assign(altitude, fix.altitude, VariableStore::kText);
    action.Assign(speed, fix.speed, VariableStore::kText);
    action.Assign(course, fix.course, VariableStore::kNumeric);
    keepType(date, fix.date);
    keepType(time, fix.time);
    action.Assign(rmc, fix.rmcSentence, VariableStore::kText);
    action.Assign(satellites, fix.satellites, VariableStore::kText);
    action.Assign(gga, fix.ggaSentence, VariableStore::kText);
    action.Assign(cycle, fix.cycleText, VariableStore::kText);
    action.Assign(found, u"1", VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 175
int GpsCloseAction(ActionCallReader& action) {
    Receiver(action).Close();
    action.Succeed();
    return 0;
}

// The arccos as the device computed it, through the arctangent. Rounding
// can put the argument just outside -1 to 1, which is taken as the bound
// (0 or pi) instead of giving no number.
double ArcCos(double x) {
    x = std::clamp(x, -1.0, 1.0);
    return 2.0 * std::atan(1.0) + std::atan(-x / std::sqrt(1.0 - x * x));
}

// 176: great-circle distance in metres and the course in degrees, counted
// with longitudes positive towards the west. Neither sets nor clears the
// action error.
int GpsDistanceAction(ActionCallReader& action) {
    const double scale = Receiver(action).CoordinateScale();
    auto radians = [&action, scale]() {
        return ((1.0 / scale) * TextToDouble(action.NextArithmetic())) * 0.017453292519943295;
    };
    double lambda1 = radians();
    double phi1 = radians();
    double lambda2 = radians();
    double phi2 = radians();
    Text distanceTarget = action.NextPiece();
    Text courseTarget = action.NextPiece();

    double x = std::cos(lambda1 - lambda2) * (std::cos(phi2) * std::cos(phi1)) + std::sin(phi2) * std::sin(phi1);
    double c = ArcCos(x);
    double metres = c * 3956.1589829160002 * 1.6093470878864446 * 1000;
    action.Assign(distanceTarget, DoubleToText(metres, 15, 5, false), VariableStore::kNumeric);

    double y = (std::sin(phi2) - std::cos(c) * std::sin(phi1)) / (std::sin(c) * std::cos(phi1));
    // Two positions on one meridian or one point have no course of their
    // own: 0 is stored for them.
    Text courseText = u"0";
    if (!std::isnan(y)) {
        double a = ArcCos(y);
        double course = std::sin(lambda2 - lambda1) < 0 ? a : 6.283185307179586 - a;
        courseText = DoubleToText(course * 57.29577951308232, 15, 5, false);
    }
    action.Assign(courseTarget, courseText, VariableStore::kNumeric);
    return 0;
}

constexpr ActionRoutineEntry kGpsActions[] = {
    {173, GpsOpenAction,
     {u"Open the GPS receiver",
      u"COM port number (number, 0 to 99) · baud code (number, 1 to 15: 4 1200, 6 4800, 7 9600, 9 19200, 13 "
      u"115200 ...) · data bits (1 seven, 2 eight) · parity (1 none, 2 even, 3 odd) · stop bits (number: 1 "
      u"or 2, else the port's) · device name (text)",
      u"opens the receiver's port",
      u"-601 \"Invalid COM port specified!\" 1.553; -601 \"Invalid baud rate specified!\" 1.554; -601 "
      u"\"Invalid data bits specified!\" 1.1721; -601 \"Invalid parity specified!\" 1.555; -602 \"<why the "
      u"port did not open>\" 1.556"}},
    {174, GpsReadPositionAction,
     {u"Read a position from the GPS receiver",
      u"not used (number) · references for the longitude · latitude · altitude · speed in km/h · course · "
      u"date YYYYMMDD · time hhmmss · RMC sentence · time-out in s (number) · references for the satellites "
      u"· GGA sentence · the cycle's text · found flag (1)",
      u"waits for one position (an RMC sentence and the GGA that follows) and stores its fields; on a "
      u"failure only the satellites, both sentences and the cycle's text",
      u"-605 \"Not connected!\" 1.557;4.1; -602 \"Error opening COM port!\" 1.557;4.2; -1 \"Error reading "
      u"GPS position! Unable to determine position!\" 1.557;4.3"}},
    {175, GpsCloseAction,
     {u"Close the GPS receiver",
      u"(none)",
      u"closes the receiver's port",
      u"none"}},
    {176, GpsDistanceAction,
     {u"Compute the distance and course between two positions",
      u"longitude 1 · latitude 1 · longitude 2 · latitude 2 (numbers, degrees) · reference for the distance "
      u"in metres · reference for the course in degrees",
      u"the great-circle distance and the course from the first position to the second; ERRORCODE unchanged",
      u"none"}},
};

}  // namespace

void RegisterGpsActions() { RegisterActionFamily(kGpsActions); }

}  // namespace wc
