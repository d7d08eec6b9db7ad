// The GPS receiver on a serial (COM) port: NMEA 0183 sentences read through
// the server link's serial transport. A read waits, bounded by its time-out
// in whole seconds of the clock, for one cycle of sentences that begins with
// an RMC sentence, checks the checksums and keeps the position, speed,
// course, date and time of the RMC sentence, the satellites and altitude of
// the GGA sentence and the raw sentences, all as texts.
//
// One receiver belongs to the application state, so a port opened on one
// page serves every later page. It is driven from the thread that runs
// action lists; a read holds the receiver's lock from start to end.
#pragma once

#include <mutex>

#include "platform/text.h"
#include "shell/application_parts.h"
#include "shell/application_state.h"

namespace wc {

// The read results, in the order the position actions hand them out.
struct GpsFix {
    Text longitude;
    Text latitude;
    Text altitude;
    Text speed;       // km/h, whole number
    Text course;      // degrees, as received
    Text date;        // YYYYMMDD
    Text time;        // hhmmss
    Text satellites;
    Text rmcSentence;
    Text ggaSentence;
    Text cycleText;
};

class GpsReceiver : public ApplicationPart {
public:
    GpsReceiver() = default;
    ~GpsReceiver() override;
    GpsReceiver(const GpsReceiver&) = delete;
    GpsReceiver& operator=(const GpsReceiver&) = delete;

    // Data-bits code 1 is 7 bits, 2 is 8; parity code 1 none, 2 even, 3 odd;
    // stop-bits code 1 or 2, anything else keeps the port's setting. An
    // empty device name builds "COM<n>:" (n below 10) or "\$device\COM<n>".
    // Empty on success, else "Error opening COM port!".
    Text Open(int portNumber, int baudRate, int dataBitsCode, int parityCode, int stopBitsCode,
              const Text& deviceName);
    // One position within timeoutSeconds; the error members on failure.
    bool ReadPosition(int timeoutSeconds);
    // ReadPosition and the results: all of them on success, only the
    // satellites and the three sentence texts on failure.
    bool GetPosition(GpsFix& fix, int timeoutSeconds);
    Text Close();

    bool IsConnected() const { return connected_; }
    const GpsFix& Results() const { return results_; }
    int ErrorCode() const { return errorCode_; }
    const Text& ErrorMessage() const { return errorMessage_; }
    const Text& ErrorId() const { return errorId_; }
    // Degrees are held and exchanged as degrees times this factor.
    double CoordinateScale() const { return coordinateScale_; }
    void SetCoordinateScale(double scale) { coordinateScale_ = scale; }

    // An NMEA angle (degrees, then minutes with a fraction) as scaled
    // decimal degrees; empty when the text has no "." or is not digits
    // with at least the two whole digits of the minutes before the point.
    Text ToScaledDegrees(const Text& angle) const;

    // Reads one cycle of sentences that begins with an RMC sentence, as a
    // read does once it has it: the results hold what the cycle gave; true
    // when it gave a position.
    bool TakeCycle(const Text& cycle);

private:
    bool SetupPort();
    void ClosePort();
    Text ReadChunk();
    bool DrainInput();
    // Processes one cycle from cycleText; true when it gave a position.
    bool ProcessCycle();
    void SetError(int code, const char16_t* message, const char16_t* id);

    GpsFix results_;
    int errorCode_ = 0;
    Text errorMessage_;
    Text errorId_;
    double coordinateScale_ = 1.0;
    bool connected_ = false;
    std::mutex lock_;
    Text portName_;
    int baudRate_ = 0;
    int dataBitsCode_ = 0;
    int stopBitsCode_ = 0;
    int parityCode_ = 0;
    int fd_ = -1;
};

// True when the checksum after "*" matches the exclusive or of the
// characters after the last "$" (letter case ignored, the last two
// characters after the star count); a sentence without "*" only when that
// exclusive or is 0.
bool IsNmeaChecksumValid(const Text& sentence);

// Where the next "$" + talker + type (e.g. type "RMC": "$GPRMC", "$GNRMC")
// starts at or after start, or -1. Any two-letter talker is read.
int FindNmeaSentence(const Text& text, std::u16string_view type, int start = 0);

GpsReceiver& GpsReceiverOf(ApplicationState& app);

}  // namespace wc
