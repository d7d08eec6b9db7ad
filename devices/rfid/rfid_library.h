// What the RFID reader drivers share: the reader vendor's library bound late
// by a table of entry-point names (each driver words its own load failures),
// the reading of tag passwords, tag ids as bytes, and the event objects a
// library signals.
//
// A library's events are eventfd descriptors: the library signals one by
// writing a count to it, as it would set an event handle on the device, and
// the driver's wait reads it back (automatic reset). Every wait is bounded
// and watches a second descriptor through which the waiting thread's owner
// wakes it to stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/shared_library.h"
#include "platform/text.h"

namespace wc {

class RfidVendorLibrary {
public:
    enum class Outcome { kLoaded, kNotLoadable, kEntryPointMissing };

    RfidVendorLibrary() = default;
    ~RfidVendorLibrary() { Unload(); }
    RfidVendorLibrary(const RfidVendorLibrary&) = delete;
    RfidVendorLibrary& operator=(const RfidVendorLibrary&) = delete;

    // Releases what was loaded, loads the library and resolves every name in
    // order. On kNotLoadable `detail` is the loader's reason, on
    // kEntryPointMissing the first name the library lacks (the library is
    // then released again).
    Outcome Load(const Text& library, std::span<const char* const> entryPoints, std::string& detail);
    void Unload();
    bool Loaded() const { return handle_ != nullptr; }

    // Entry point `index` of the table as its contract type; null when not loaded.
    template <class Function>
    Function Entry(std::size_t index) const {
        return index < entries_.size() ? reinterpret_cast<Function>(entries_[index]) : nullptr;
    }

private:
    LibraryHandle handle_ = nullptr;
    std::vector<void*> entries_;
};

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
