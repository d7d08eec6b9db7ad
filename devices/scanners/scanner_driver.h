// What every vendor scanner driver shares: its vendor library bound late by
// name, the result codes all families give the same meaning, the error text
// of the last failure, and the bounds on what a library hands back.
//
// A driver binds its library with a table of entry-point names in a fixed
// order. "X.dll" is looked for as libX.so in the program folder, then on
// the system's library path. A library that cannot be loaded gives -801
// with the family's own load-failure text and the loader's reason; the
// first name the library lacks gives -804 "Error loading <library> function
// <name>!" and releases the library again. Any operation of a driver whose
// library is not loaded, or whose device is not open, gives -912 "API not
// initialized!".
//
// The contract with a vendor library is a header of ours that declares one
// exact C prototype per entry point (extern "C"); the driver takes each
// entry point as decltype(&Name) and never links against it, and a fake
// library of the tests defines the same prototypes, so the compiler checks
// both sides. Entry points of a C++ library are looked up by their
// decorated names. Every call into a library goes through GuardedCall, so
// an exception thrown inside it becomes a failure of the driver instead of
// leaving the library's frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "devices/scanners/symbology_maps.h"
#include "devices/scanners/vendor_post.h"
#include "platform/shared_library.h"
#include "platform/text.h"

namespace wc {

// Result codes every family gives the same meaning. Codes of one family
// alone are that family's.
enum ScannerResult : int {
    kScannerOk = 0,
    kLibraryNotLoadable = -801,
    kEntryPointMissing = -804,
    kScanWaitFailed = -903,        // a blocking read timed out or its wait failed
    kConfigureRefused = -905,      // enabling, disabling or configuring refused
    kOpenFailed = -910,
    kCloseFailed = -911,
    kNotInitialized = -912,        // library not loaded, device not open, not connected
    kSwitchOnFailed = -915,        // switching on for a read, or a scanner thread, failed
    kReadTimedOut = -916,
    kNotSupported = -917,
};

inline constexpr char16_t kApiNotInitializedText[] = u"API not initialized!";
inline constexpr char16_t kNotConnectedText[] = u"Not connected!";

// The most symbology codes a list carries between a project and a driver.
inline constexpr std::size_t kMaxSymbologyCodes = 128;

// One vendor library and its entry points, in the order of the table it was
// bound with.
class VendorScannerLibrary {
public:
    VendorScannerLibrary() = default;
    ~VendorScannerLibrary() { Unload(); }
    VendorScannerLibrary(const VendorScannerLibrary&) = delete;
    VendorScannerLibrary& operator=(const VendorScannerLibrary&) = delete;

    // Releases what was loaded before, loads the library and resolves every
    // name in order. 0, or -801 / -804 with the text in errorText (the
    // library then stays unloaded). loadFailureText is the family's text
    // before the loader's reason, such as "Error Loading X.dll!\r\n".
    int Load(const Text& library, std::span<const char* const> entryPoints, const Text& loadFailureText,
             Text& errorText);
    void Unload();
    // Forgets the library without releasing it: a thread that may still run
    // in it (one a bounded join let go) keeps it mapped for good.
    void KeepLoadedAndForget();
    bool Loaded() const { return handle_ != nullptr; }
    // After a -804: the index in the table of the first name missing.
    std::size_t MissingEntry() const { return missingEntry_; }
    // After a -804: the first name the library lacked (families that word
    // the failure their own way), and the loader's reason.
    const char* MissingEntryPoint() const { return missing_; }
    const std::string& MissingReason() const { return missingReason_; }

    // Entry point `index` of the table as its contract type
    // (decltype(&Name)); null when not loaded.
    template <class Function>
    Function Entry(std::size_t index) const {
        return index < entries_.size() ? reinterpret_cast<Function>(entries_[index]) : nullptr;
    }

private:
    LibraryHandle handle_ = nullptr;
    std::vector<void*> entries_;
    std::size_t missingEntry_ = 0;
    const char* missing_ = "";
    std::string missingReason_;
};

// The common part of a family's driver: its error text, kept until the next
// failure (a success does not clear it).
class ScannerDriverBase {
public:
    virtual ~ScannerDriverBase() = default;
    const Text& ErrorText() const { return errorText_; }

protected:
    int Fail(int code, Text text) {
        errorText_ = std::move(text);
        return code;
    }
    int NotInitialized() { return Fail(kNotInitialized, Text(kApiNotInitializedText)); }

    // Runs one call into the vendor library; an exception thrown by the
    // library ends as `failure` with the text "<entry point> failed!".
    template <class Call>
    int GuardedCall(const char* entryPoint, int failure, Call&& call) noexcept {
        try {
            return call();
        } catch (...) {
            return Fail(failure, Text::FromUtf8(entryPoint) + u" failed!");
        }
    }
    // The same for a library whose calls answer a code of their own (0 for
    // success); a call that threw answers kThrownCode.
    static constexpr std::uint32_t kThrownCode = 0xFFFFFFFF;
    template <class Call>
    std::uint32_t LibraryCode(const char* entryPoint, Call&& call) noexcept {
        std::uint32_t code = kThrownCode;
        GuardedCall(entryPoint, -1, [&] {
            code = call();
            return 0;
        });
        return code;
    }

    Text errorText_;
};

// A text a library wrote into a buffer of `capacity` units: up to its first
// zero, never past the buffer's end, whether or not the library ended it.
Text TextFromVendorBuffer(const char16_t* buffer, std::size_t capacity);
Text TextFromVendorBuffer(const char* buffer, std::size_t capacity);
// The poster a driver gives a library that delivers to the message window
// (vendor_post.h): posts to the window, a text parked where textPlace says.
int PostFromVendorLibrary(std::uintptr_t window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                          const char16_t* text, int textPlace);
inline constexpr VendorPostFunction kVendorPoster = PostFromVendorLibrary;

// The codes a library handed back: at most kMaxSymbologyCodes of them; a
// negative count gives none.
std::vector<SymbologyCode> CodesFromVendorArray(const std::int32_t* codes, int count);

}  // namespace wc
