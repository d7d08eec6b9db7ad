// The TomTom interface library bound late: loading, look-up by name at each
// call, the 8-bit texts in and out, and the result codes as messages.
#include "navigation/tomtom_interface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "navigation/tomtom_contract.h"

namespace wc {

namespace {

// The library is opened under this name on the first call that needs it, and the load failure
// message repeats the name.
constexpr char16_t kLibraryName[] = u"TomTomInterface.dll";
// The message for a failed command whose code is not 0. GetCoordinates and GetLocationInfo use it
// too.
constexpr char16_t kCommandFailed[] = u"Error executing comand on TomTom!";
// What a call that threw inside the library answers.
constexpr std::int32_t kThrown = -1;

// Calls into the library; an exception thrown inside it answers kThrown.
template <class Call>
std::int32_t Guarded(Call&& call) noexcept {
    // Only C++ exceptions that reach this frame are caught. A normal answer passes through
    // unchanged, so a real code of -1 cannot be told apart from a throw.
    try {
        return call();
    } catch (...) {
        return kThrown;
    }
}

// A string the library handed out, as a text, given back to the library.
void TakeString(char*& string, Text& into, decltype(&TomTomFreeCharPBuffer) free) {
    // A null string leaves `into` as it was. This lets GetLocationInfo keep the old value for an
    // item the library did not fill.
    if (!string) return;
    // The length is counted up to the terminating zero, so this relies on the library's strings
    // being zero-terminated as the contract states.
    into = AnsiToText(string, static_cast<int>(std::char_traits<char>::length(string)), true);
    // The buffer belongs to the library, so it goes back through the library's own free function,
    // and a throw inside that free is swallowed.
    Guarded([&] { return free(0, string); });
    // Nulled so the same buffer is never handed to the free function twice.
    string = nullptr;
}

// Gives a string back without reading it, for the failure paths; a null pointer is skipped.
void FreeString(char*& string, decltype(&TomTomFreeCharPBuffer) free) {
    if (string) Guarded([&] { return free(0, string); });
    string = nullptr;
}

// The calls that answer 0 for success: any other code is a failure, so a
// code the library has added since is never taken for success.
Text CommandResult(std::int32_t code) { return code == 0 ? Text() : Text(kCommandFailed); }

}  // namespace

// The library is closed only if some call managed to load it, and copying is deleted so the handle
// is closed once.
TomTomInterface::~TomTomInterface() {
    if (library_) CloseSharedLibrary(library_);
}

// library_ stays null after a failed load, so the next call tries the load again. The symbol
// itself is looked up afresh on every call; only the handle is kept.
void* TomTomInterface::Entry(const char* name, Text& failure) {
    if (!library_) library_ = OpenSharedLibrary(kLibraryName);
    if (!library_) {
        failure = u"Error loading TomTomInterface.dll!";
        return nullptr;
    }
    void* entry = FindLibrarySymbol(library_, name);
    if (!entry) failure = u"Error loading TomTomInterface functions!";
    return entry;
}

// Binds the entry point or returns the failure's message; each function
// that binds declares `Text failure` first.
#define WC_TOMTOM_ENTRY(variable, Name)                                       \
    auto variable = reinterpret_cast<decltype(&Name)>(Entry(#Name, failure)); \
    if (!variable) return failure

// A nonzero code is shown with its number, so code 5 gives a message ending "Returned Code: 5",
// and a throw shows -1.
Text TomTomInterface::Initialize() {
    Text failure;
    WC_TOMTOM_ENTRY(initialize, TomTomInitialize);
    std::int32_t code = Guarded([&] { return initialize(); });
    return code == 0 ? Text() : u"Error initializing TomTom!\r\nReturned Code: " + IntToText(code);
}

Text TomTomInterface::PutOnForeground() {
    Text failure;
    WC_TOMTOM_ENTRY(foreground, TomTomPutOnForeground);
    std::int32_t code = Guarded([&] { return foreground(); });
    return code == 0 ? Text() : u"Error putting TomTom on foreground!\r\nReturned Code: " + IntToText(code);
}

// Any nonzero answer counts as running. The call answers empty whenever the entry point was found,
// whatever the library returned.
Text TomTomInterface::IsRunning(bool& running) {
    Text failure;
    WC_TOMTOM_ENTRY(isRunning, TomTomIsRunning);
    running = Guarded([&] { return isRunning(); }) != 0;
    return Text();
}

// Both entry points are bound before the call, so a missing free function fails before anything is
// asked of TomTom.
Text TomTomInterface::GetCoordinates(Text& coordinate1, Text& coordinate2, bool flag) {
    Text failure;
    WC_TOMTOM_ENTRY(get, TomTomGetCoordinates);
    WC_TOMTOM_ENTRY(free, TomTomFreeCharPBuffer);
    char* first = nullptr;
    char* second = nullptr;
    // The bool goes to the library as the byte 1 or 0.
    std::int32_t code = Guarded([&] { return get(0, &first, &second, flag ? 1 : 0); });
    // On failure, any strings the library did set are still given back, and the out texts are left
    // untouched.
    if (code != 0) {
        FreeString(first, free);
        FreeString(second, free);
        // -1 is also what a throw answers, and it reads as an initialization failure; every other
        // nonzero code reads as a failed command.
        return code == -1 ? Text(u"Error initializing TomTom!") : Text(kCommandFailed);
    }
    Text one;
    Text two;
    TakeString(first, one, free);
    TakeString(second, two, free);
    // The out texts are assigned only after both strings are taken. On success, a null string
    // gives an empty text.
    coordinate1 = one;
    coordinate2 = two;
    return Text();
}

Text TomTomInterface::GetLocationInfo(const Text& coordinate1, const Text& coordinate2,
                                      std::array<Text, 4>& info) {
    Text failure;
    WC_TOMTOM_ENTRY(get, TomTomGetLocationInfo);
    WC_TOMTOM_ENTRY(free, TomTomFreeCharPBuffer);
    std::string one = NarrowCopy(coordinate1);
    std::string two = NarrowCopy(coordinate2);
    char* strings[4] = {};
    std::int32_t code = Guarded(
        [&] { return get(0, one.c_str(), two.c_str(), &strings[0], &strings[1], &strings[2], &strings[3]); });
    // The call works on a copy so that a failure leaves info unchanged; slots the library left
    // null keep their old values.
    std::array<Text, 4> read = info;
    // Every returned string is freed before the code is checked, so the failure path also gives
    // all four back.
    for (int i = 0; i < 4; ++i) TakeString(strings[i], read[i], free);
    if (code != 0) return kCommandFailed;
    info = read;
    return Text();
}

Text TomTomInterface::NavigateToCoordinates(const Text& coordinate1, const Text& coordinate2,
                                            const Text& destination) {
    Text failure;
    WC_TOMTOM_ENTRY(navigate, TomTomNavigateToCoordinates);
    // The narrow copies must live until the call returns, because the library reads through their
    // c_str pointers.
    std::string one = NarrowCopy(coordinate1);
    std::string two = NarrowCopy(coordinate2);
    std::string text = NarrowCopy(destination);
    return CommandResult(Guarded([&] { return navigate(0, one.c_str(), two.c_str(), text.c_str()); }));
}

namespace {

// Narrows each text in order. The returned array keeps the strings alive for the call that uses
// their pointers.
template <std::size_t N>
std::array<std::string, N> NarrowAll(const std::array<Text, N>& texts) {
    std::array<std::string, N> narrow;
    for (std::size_t i = 0; i < N; ++i) narrow[i] = NarrowCopy(texts[i]);
    return narrow;
}

}  // namespace

Text TomTomInterface::NavigateToAddress(const std::array<Text, 4>& address) {
    Text failure;
    WC_TOMTOM_ENTRY(navigate, TomTomNavigateToAddress);
    auto a = NarrowAll(address);
    return CommandResult(Guarded([&] { return navigate(0, a[0].c_str(), a[1].c_str(), a[2].c_str(), a[3].c_str()); }));
}

Text TomTomInterface::NavigateToPostalCode(const std::array<Text, 3>& postal) {
    Text failure;
    WC_TOMTOM_ENTRY(navigate, TomTomNavigateToPostalCode);
    auto p = NarrowAll(postal);
    return CommandResult(Guarded([&] { return navigate(0, p[0].c_str(), p[1].c_str(), p[2].c_str()); }));
}

Text TomTomInterface::ShowCoordinatesOnMap(const Text& coordinate1, const Text& coordinate2) {
    Text failure;
    WC_TOMTOM_ENTRY(show, TomTomShowCoordinatesOnMap);
    std::string one = NarrowCopy(coordinate1);
    std::string two = NarrowCopy(coordinate2);
    return CommandResult(Guarded([&] { return show(0, one.c_str(), two.c_str()); }));
}

Text TomTomInterface::ShowAddressOnMap(const std::array<Text, 4>& address) {
    Text failure;
    WC_TOMTOM_ENTRY(show, TomTomShowAddressOnMap);
    auto a = NarrowAll(address);
    return CommandResult(Guarded([&] { return show(0, a[0].c_str(), a[1].c_str(), a[2].c_str(), a[3].c_str()); }));
}

Text TomTomInterface::ShowPostalCodeOnMap(const std::array<Text, 3>& postal) {
    Text failure;
    WC_TOMTOM_ENTRY(show, TomTomShowPostalCodeOnMap);
    auto p = NarrowAll(postal);
    return CommandResult(Guarded([&] { return show(0, p[0].c_str(), p[1].c_str(), p[2].c_str()); }));
}

#undef WC_TOMTOM_ENTRY

// The interface is a part of the application state, so a loaded library lives as long as that
// part.
TomTomInterface& TomTomInterfaceOf(ApplicationState& app) { return app.UpperParts.Get<TomTomInterface>(); }

Text ToTomTomCoordinate(const Text& projectValue, double coordinateScale) {
    // For example, "52123456" with scale 1000000 is 52.123456 degrees, and times 100000 that is
    // 5212345.6. A zero scale gives an infinite or NaN value, which answers "0".
    double value = TextToDouble(projectValue) / coordinateScale * 100000;
    if (!std::isfinite(value)) return u"0";
    // Past the 32-bit range the device's conversion gave no useful number
    // either; the nearest bound keeps the text a number.
    value = std::clamp(std::trunc(value), -2147483648.0, 2147483647.0);
    // Truncation goes toward zero, so -456789.7 becomes -456789.
    return IntToText(static_cast<std::int32_t>(value));
}

Text FromTomTomCoordinate(const Text& tomTomValue, double coordinateScale) {
    // For example, "5212345" with scale 1000000 gives 52.12345 degrees times the scale, which is
    // 52123450.
    return DoubleToText(TextToDouble(tomTomValue) * coordinateScale * 0.00001, 15, 8, false);
}

}  // namespace wc
