// What the RFID reader drivers share beside the late binding of their
// vendor libraries (VendorScannerLibrary of devices/scanners/scanner_driver.h,
// each driver wording its own load failures): the reading of tag passwords,
// tag ids as bytes, and the event objects a library signals.
//
// A library's events are eventfd descriptors: the library signals one by
// writing a count to it, as it would set an event handle on the device, and
// the driver's wait reads it back (automatic reset). Every wait is bounded
// and watches a second descriptor through which the waiting thread's owner
// wakes it to stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/text.h"

namespace wc {

// The most tag-data bytes one read or write asks of a reader: more than any
// tag memory holds, so a project's length or count beyond it is refused
// before a buffer is sized from it. The text says so.
inline constexpr int kMaxTagDataBytes = 65535;
// "<what> <value> is outside 0 to <most>!"
Text OutOfRangeText(const char16_t* what, long long value, long long most);

// The bit count of a mask handed to a library: the asked count, but never
// below 0, never beyond the bits of the mask bytes themselves and never
// beyond what the library's field for it holds, so the library is never
// told of a mask longer than the bytes it reads.
int MaskBitCount(int asked, std::size_t maskBytes, int fieldMost);

// A password as the readers take it: leading blanks, an optional sign (a
// minus negates modulo 2 to the 32nd), decimal digits up to the first other
// character; beyond 4294967295 it is 4294967295; no digits give 0.
std::uint32_t PasswordNumber(const Text& text);

// A tag id of hexadecimal digits as bytes: one byte per pair, as many bytes
// as the text has whole pairs.
std::vector<std::uint8_t> TagIdBytes(const Text& hex);

// An event a vendor library signals (an eventfd, automatic reset).
class RfidEvent {
public:
    RfidEvent();
    ~RfidEvent();
    RfidEvent(const RfidEvent&) = delete;
    RfidEvent& operator=(const RfidEvent&) = delete;

    bool Valid() const { return fd_ >= 0; }
    // The handle the library is given.
    std::intptr_t Handle() const { return fd_; }
    void Signal();
    // Takes back a signal no wait has seen.
    void Reset();
    // Waits up to `milliseconds` for the event, or for `wake` when given;
    // true when the event was signalled (and it is reset).
    bool Wait(int milliseconds, const RfidEvent* wake = nullptr);

private:
    int fd_ = -1;
};

}  // namespace wc
