// The binary protocol of the RFID controller on a serial port. A request is
// 02 02, a big-endian length (command and data), the command, its data and
// 03. A reply is two consecutive 02 bytes (anything before them is noise),
// a big-endian body length, the body (the command echoed, or FF and a
// status code for an error response), an optional checksum (FF minus the
// 8-bit sum of the length bytes and the body) and 03. One exchange writes a
// request to an open port, waits 500 ms of the clock service and reads the
// reply byte by byte within the port's time-out per byte, looking for the
// header no longer than a limit in all.
#pragma once

#include <cstdint>
#include <string>

#include "platform/text.h"

namespace wc {

// The most data a request carries: its length field counts the command too.
inline constexpr std::size_t kMaxSerialRequestData = 0xFFFF - 1;

// The request frame; empty when the data does not fit the length field.
std::string SerialReaderRequest(std::uint8_t command, const std::string& data);

// The controller's text for the status code of an error response.
Text SerialReaderStatusText(int status);

// Where an exchange stopped.
enum class SerialStep { Write, Header, Length, Body, AfterBody, EndAfterChecksum };

struct SerialExchange {
    enum Outcome {
        kReplied,        // body holds the reply's body
        kWriteFailed,    // errno says why
        kShortWrite,
        kReadFailed,     // at `step`; errno says why
        kNothingCame,    // at `step`: the port's time-out passed
        kNoEndAfterChecksum,
        kBadByteAfterBody,   // neither the end byte nor the checksum
    };
    Outcome outcome = kReplied;
    SerialStep step = SerialStep::Write;
    std::string body;
};

// Writes the request to the port and reads the reply; readTimeoutMs bounds
// each wait for a byte, and headerLimitMs (real time, from the end of the
// pause) the search for the header, so a port that only sends noise ends
// the exchange as if nothing had come.
SerialExchange ExchangeWithSerialReader(int fd, int readTimeoutMs, const std::string& request, int headerLimitMs);

}  // namespace wc
