// The network-capture stream drivers of the first page: the platform's
// stream-driver calls (register a driver under a device prefix, open its
// device, send one control code, close, deregister) behind an interface.
// Linux has no such drivers: the default answers that the driver cannot be
// registered, which the form takes silently. Tests install a recording fake.
#pragma once

#include <cstdint>
#include <span>

#include "platform/text.h"

namespace wc {

class StreamDrivers {
public:
    virtual ~StreamDrivers() = default;
    virtual bool RegisterDevice(const Text& prefix, int index, const Text& library) = 0;
    virtual bool OpenDevice(const Text& device) = 0;
    // Sends a control code; on failure lastError holds the system's error
    // number (0 when it gives none).
    virtual bool DeviceControl(int code, std::span<const std::uint8_t> input, std::uint32_t& lastError) = 0;
    virtual void CloseDevice() = 0;
    virtual void DeregisterDevice() = 0;
    // The text of the system's last error.
    virtual Text LastErrorText() = 0;
};

StreamDrivers& GetStreamDrivers();
// Installs the drivers (null restores the default). The caller keeps them alive.
void SetStreamDrivers(StreamDrivers* drivers);

// One request to cxport.dll ("CTE0:"): register, open, send the code, close,
// deregister. False with the error text on failure.
bool LoadCxportLibrary(int code, Text& error);
// The same for netlog.dll ("NLG0:") with an input buffer.
bool LoadNetlogLibrary(int code, std::span<const std::uint8_t> input, Text& error);

}  // namespace wc
