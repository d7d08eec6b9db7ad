// The stream-driver sequence of the capture drivers, and the default that
// has none.
#include "forms/capture_drivers.h"

#include <atomic>

#include "foundation/numbers.h"

namespace wc {

namespace {

// The default when no drivers are installed: registration fails first, so SendOneCode stops there
// and returns this class's fixed error text.
class NoStreamDrivers final : public StreamDrivers {
public:
    bool RegisterDevice(const Text&, int, const Text&) override { return false; }
    bool OpenDevice(const Text&) override { return false; }
    bool DeviceControl(int, std::span<const std::uint8_t>, std::uint32_t& lastError) override {
        lastError = 0;
        return false;
    }
    void CloseDevice() override {}
    void DeregisterDevice() override {}
    Text LastErrorText() override { return Text(u"Stream drivers are not available on this system."); }
};

// Atomic, so installing and looking up the drivers may happen on different threads; null selects
// the default.
std::atomic<StreamDrivers*> installed{nullptr};

// Register, open, one code, close, deregister. With detailedError a failed
// control call with a system error gives "<number>:<text>".
bool SendOneCode(const Text& prefix, const Text& library, const Text& device, int code,
                 std::span<const std::uint8_t> input, bool detailedError, Text& error) {
    StreamDrivers& drivers = GetStreamDrivers();
    if (!drivers.RegisterDevice(prefix, 0, library)) {
        error = drivers.LastErrorText();
        return false;
    }
    if (!drivers.OpenDevice(device)) {
        error = drivers.LastErrorText();
        // Opening failed, so only the registration is undone; nothing is open to close.
        drivers.DeregisterDevice();
        return false;
    }
    std::uint32_t lastError = 0;
    bool sent = drivers.DeviceControl(code, input, lastError);
    // With detailedError, a failed control call that reports error number 0 still counts as
    // success, with no error text: false with lastError 0 gives ok true. Without detailedError,
    // any failed call fails.
    bool ok = sent || (detailedError && lastError == 0);
    if (!ok) {
        // For example, lastError 5 gives "5:" followed by the system's error text.
        error = detailedError ? UIntToText(lastError) + u":" + drivers.LastErrorText() : drivers.LastErrorText();
    }
    // Close and deregister run whether the control call succeeded or not.
    drivers.CloseDevice();
    drivers.DeregisterDevice();
    return ok;
}

}  // namespace

StreamDrivers& GetStreamDrivers() {
    // Function-local static, so the default is built on first use.
    static NoStreamDrivers none;
    StreamDrivers* drivers = installed.load();
    return drivers ? *drivers : none;
}

void SetStreamDrivers(StreamDrivers* drivers) { installed.store(drivers); }

bool LoadCxportLibrary(int code, Text& error) {
    // The cxport request sends no input and reports detailed errors; the netlog request below
    // sends input and reports plain error texts.
    return SendOneCode(u"CTE", u"cxport.dll", u"CTE0:", code, {}, true, error);
}

bool LoadNetlogLibrary(int code, std::span<const std::uint8_t> input, Text& error) {
    return SendOneCode(u"NLG", u"netlog.dll", u"NLG0:", code, input, false, error);
}

}  // namespace wc
