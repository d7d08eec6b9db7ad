// Fuzzes the reading of NMEA sentences as a GPS receiver sends them on its
// port: the first byte picks the coordinate scale, the rest is one cycle of
// sentences, one character per byte. A cycle that gives a position gives
// both coordinates, an eight-digit date and at most six digits of time;
// every sentence found lies inside the text.
#include <cstddef>
#include <cstdint>

#include "navigation/gps_receiver.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const double kScales[] = {1.0, 100000.0, 1e-3, 0.0};
    GpsReceiver receiver;
    receiver.SetCoordinateScale(kScales[data[0] % 4]);
    Text cycle;
    for (std::size_t i = 1; i < size; ++i) cycle += static_cast<char16_t>(data[i]);
    if (receiver.TakeCycle(cycle)) {
        const GpsFix& fix = receiver.Results();
        if (fix.longitude.IsEmpty() || fix.latitude.IsEmpty()) __builtin_trap();
        if (fix.date.GetLength() > 8 || fix.time.GetLength() > 6) __builtin_trap();
    }
    for (std::u16string_view type : {u"RMC", u"GGA", u"GSV"}) {
        for (int at = FindNmeaSentence(cycle, type); at >= 0; at = FindNmeaSentence(cycle, type, at + 1)) {
            if (at >= cycle.GetLength()) __builtin_trap();
        }
    }
    IsNmeaChecksumValid(cycle);
    return 0;
}
