// The TomTom navigator of the device, reached through its interface library
// "TomTomInterface.dll" (navigation/tomtom_contract.h). The library is
// loaded on the first call that needs it and kept for the rest of the run;
// a failed load is tried again by the next call. Each entry point is looked
// up by name at every call.
//
// Every call answers a text: empty on success, else the message of the
// failure. A call that fails leaves its out texts as they were. Texts go to
// the library cut to their low 8 bits and come back through the ANSI code
// page.
#pragma once

#include <array>

#include "platform/shared_library.h"
#include "platform/text.h"
#include "shell/application_parts.h"
#include "shell/application_state.h"

namespace wc {

class TomTomInterface : public ApplicationPart {
public:
    TomTomInterface() = default;
    ~TomTomInterface() override;
    TomTomInterface(const TomTomInterface&) = delete;
    TomTomInterface& operator=(const TomTomInterface&) = delete;

    Text Initialize();
    Text PutOnForeground();
    Text IsRunning(bool& running);
    // The flag byte is handed to the library as it is.
    Text GetCoordinates(Text& coordinate1, Text& coordinate2, bool flag);
    Text GetLocationInfo(const Text& coordinate1, const Text& coordinate2, std::array<Text, 4>& info);
    Text NavigateToCoordinates(const Text& coordinate1, const Text& coordinate2, const Text& destination);
    Text NavigateToAddress(const std::array<Text, 4>& address);
    Text NavigateToPostalCode(const std::array<Text, 3>& postal);
    Text ShowCoordinatesOnMap(const Text& coordinate1, const Text& coordinate2);
    Text ShowAddressOnMap(const std::array<Text, 4>& address);
    Text ShowPostalCodeOnMap(const std::array<Text, 3>& postal);

private:
    // The entry point of that name, loading the library first when needed;
    // null with the failure's message in `failure`.
    void* Entry(const char* name, Text& failure);

    LibraryHandle library_ = nullptr;
};

TomTomInterface& TomTomInterfaceOf(ApplicationState& app);

// A project coordinate (degrees times the coordinate scale) as TomTom's
// whole hundred-thousandths of a degree, cut toward zero; and back.
Text ToTomTomCoordinate(const Text& projectValue, double coordinateScale);
Text FromTomTomCoordinate(const Text& tomTomValue, double coordinateScale);

}  // namespace wc
