// The handheld's RFID manager device "RFD1:": it switches the RFID module's
// connection on and off and tells the COM port on which the module answers.
// The CAEN reader asks it before its library may talk to the module.
//
// Here the device is a file of that name in the device root (normally
// absent, as on a handheld without the module: opening it then fails with
// the system's reason). It holds "key=value" lines: ComPort=<n> is the
// port number the manager tells; Connection=1 or 0 is written by the
// switches. A file without a ComPort line cannot tell a port (EINVAL). Tests
// and a device with a real manager replace the opener.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/text.h"

namespace wc {

class RfidManagerDevice {
public:
    virtual ~RfidManagerDevice() = default;
    // Each false with errno telling why.
    virtual bool SwitchConnectionOn() = 0;
    virtual bool ComPortNumber(std::uint32_t& port) = 0;
    virtual bool SwitchConnectionOff() = 0;
};

// Opens the device by its name ("RFD1:"); null with errno set when it cannot.
std::unique_ptr<RfidManagerDevice> OpenRfidManagerDevice(const Text& name);

using RfidManagerOpener = std::function<std::unique_ptr<RfidManagerDevice>(const Text& name)>;
// Replaces how the device opens (an empty opener: the file); returns the
// previous one.
RfidManagerOpener SetRfidManagerOpener(RfidManagerOpener opener);

}  // namespace wc
