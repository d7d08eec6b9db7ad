// Libraries the client needs only for some operations (TIFF pictures,
// project packages, PDF output, QR and Data Matrix symbols) are loaded when
// first used instead of at start: a start that shows a page never maps or
// relocates them, nor the libraries they pull in. The program does not link
// them; their headers still give the types of the entry points.
//
// Each library has one list of the entry points the client calls, and one
// binding made from it:
//
//     #define WC_TIFF_FUNCTIONS(X) X(TIFFClose) X(TIFFGetField)
//     WC_LATE_BOUND_API(TiffApi, WC_TIFF_FUNCTIONS)
//     LateLibrary<TiffApi> tiffLibrary("libtiff.so.6");
//
//     if (const TiffApi* tiff = tiffLibrary.Get(&error)) tiff->TIFFClose(file);
//
// A library that cannot be loaded, or that lacks one of the entry points, is
// reported by Get with the loader's reason (and once in the log); the caller
// then fails its operation as it fails it for any other reason. The outcome
// is kept: a library is looked for once, and it stays loaded until the
// process ends. Get is safe from any thread.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace wc {

namespace late {

// Loads the library file (a shared-object name with its version, looked for
// on the system's library path); null with the reason in *error.
void* Open(const char* file, std::string* error);
// The entry point of that name; null with the reason in *error.
void* Symbol(void* library, const char* file, const char* name, std::string* error);
// Changes each time a test redirects a library, so bindings look again.
unsigned Generation();

}  // namespace late

// For tests: while it lives, a library `file` is looked for as `replacement`
// (a missing file, or a library without the entry points), so the failure
// paths of its callers can be driven. Bindings made before are looked for
// again, and again when it ends.
class RedirectLateLibrary {
public:
    RedirectLateLibrary(std::string file, std::string replacement);
    ~RedirectLateLibrary();
    RedirectLateLibrary(const RedirectLateLibrary&) = delete;
    RedirectLateLibrary& operator=(const RedirectLateLibrary&) = delete;

private:
    std::string file_;
};

template <typename Api>
class LateLibrary {
public:
    explicit LateLibrary(const char* file) : file_(file) {}
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    const char* File() const { return file_; }

    // Every entry point bound, or null with the reason in *error.
    const Api* Get(std::string* error = nullptr) {
        unsigned generation = late::Generation();
        if (generation_.load(std::memory_order_acquire) == generation) {
            if (bound_) return &api_;
            if (error) *error = failure_;
            return nullptr;
        }
        std::lock_guard<std::mutex> guard(lock_);
        if (generation_.load(std::memory_order_relaxed) != generation) {
            failure_.clear();
            Api api;
            void* library = late::Open(file_, &failure_);
            bound_ = library && api.BindFrom(library, file_, &failure_);
            if (bound_) api_ = api;
            generation_.store(generation, std::memory_order_release);
        }
        if (!bound_ && error) *error = failure_;
        return bound_ ? &api_ : nullptr;
    }

private:
    const char* file_;
    std::mutex lock_;
    std::atomic<unsigned> generation_{~0u};
    bool bound_ = false;
    std::string failure_;
    Api api_;
};

}  // namespace wc

// One member per entry point, named and typed as the library declares it.
#define WC_LATE_MEMBER(name) decltype(&::name) name = nullptr;
#define WC_LATE_LOOKUP(name)                                                               \
    name = reinterpret_cast<decltype(name)>(::wc::late::Symbol(library, file, #name, error)); \
    if (!name) return false;
#define WC_LATE_BOUND_API(Type, FUNCTIONS)                                    \
    struct Type {                                                             \
        FUNCTIONS(WC_LATE_MEMBER)                                             \
        bool BindFrom(void* library, const char* file, std::string* error) { \
            FUNCTIONS(WC_LATE_LOOKUP)                                         \
            return true;                                                      \
        }                                                                     \
    };
