// The kit every fake vendor library of the tests is built from. A fake is
// one source file that includes the vendor's contract header (the exact C
// prototypes the client's driver binds) and this header, and lists the
// entry points:
//
//     FAKE_ENTRY(int, TSC_Close, ())                          // logs "TSC_Close"
//     FAKE_ENTRY(int, TSC_Start, (int soft), soft)            // logs "TSC_Start 1"
//
// Each listed entry point logs its name and arguments and returns the
// result the test set for it (0 until set). An entry point that must do
// more (fill an out buffer, keep a callback or the poster it was given) is
// written out by hand with the helpers below. The test drives the fake
// through its control API (fake_vendor_control.h): results per entry point,
// the label the next read or fetch hands back, a label emitted or a message
// posted from the fake's own thread, a kept callback fired, the call log.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <type_traits>

#include "devices/scanners/vendor_post.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

#define FAKE_ENTRY(Result, Name, Parameters, ...) \
    FAKE_EXPORT Result Name Parameters { return static_cast<Result>(::fake::Call(#Name __VA_OPT__(, ) __VA_ARGS__)); }

namespace fake {

// An argument as the call log writes it.
struct Codes {
    const std::int32_t* codes;
    int count;
};
void Append(std::string& line, long long value);
void Append(std::string& line, unsigned long long value);
void Append(std::string& line, double value);
void Append(std::string& line, const char* text);
void Append(std::string& line, const char16_t* text);
void Append(std::string& line, Codes codes);
void Append(std::string& line, const void* pointer);   // "ptr" or "null"
template <class Integer>
    requires std::is_integral_v<Integer>
void Append(std::string& line, Integer value) {
    if constexpr (std::is_signed_v<Integer>) Append(line, static_cast<long long>(value));
    else Append(line, static_cast<unsigned long long>(value));
}

void Log(std::string line);
// The result the test set for the entry point, 0 until set.
int Result(const char* entryPoint);

// Logs the call and gives its result.
template <class... Arguments>
int Call(const char* entryPoint, Arguments... arguments) {
    std::string line = entryPoint;
    (Append(line, arguments), ...);
    Log(std::move(line));
    return Result(entryPoint);
}

// The label the next read or fetch hands back (FakeVendorSetLabel, or the
// last one emitted).
struct Label {
    std::u16string data;
    int code = 0;
};
Label CurrentLabel();
// Copies the label into a buffer of `capacity` units, cut to fit and ended
// by a zero.
void CopyLabel(const Label& label, char16_t* buffer, int capacity);

// What the library was given to deliver by: the poster with its window and
// message number, or a callback that takes the label.
void KeepPoster(VendorPostFunction post, std::uintptr_t window, unsigned message);
void KeepLabelCallback(std::function<void(const Label&)> callback);
// A callback the test fires by name (FakeVendorFireCallback).
void KeepCallback(const std::string& name, std::function<void(std::intptr_t, std::intptr_t)> callback);
void ForgetDelivery();
// Runs the work on the fake's own thread, as a library's thread would call
// back (after the thread's earlier work); for entry points of the user's
// thread only.
void RunOnFakeThread(std::function<void()> work);
// The label the test set, emitted from the fake's own thread
// (FakeVendorEmitLabel).
void EmitCurrentLabel();

// A library call the test holds (one per fake, a static object): Wait
// blocks until the test fires "release" or the fake's own condition holds;
// the fake changes what the condition reads with Change, which wakes it.
class Hold {
public:
    Hold() {
        KeepCallback("release", [this](std::intptr_t, std::intptr_t) { Change([this] { released_ = true; }); });
    }
    template <class Step>
    void Change(Step step) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            step();
        }
        changed_.notify_all();
    }
    // Waits until released or until(); then after(released) under the lock.
    template <class Until, class After>
    void Wait(Until until, After after) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return released_ || until(); });
        after(released_);
    }
    // Only inside Change and Wait's steps.
    bool& Released() { return released_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
};

}  // namespace fake
