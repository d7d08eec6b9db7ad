// Thin, stateless services over the platform that the whole client shares:
// restart and power states, draining the window-message queue, library
// loading by name, error texts, GUID texts, random ranges, connecting a socket
// with a time-out, file-time texts and the multi-string buffers of the
// registry.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/shared_library.h"
#include "platform/text.h"
#include "platform/ui/types.h"

namespace wc {

struct IntPair {
    int first = 0;
    int second = 0;
};

IntPair& MakeIntPair(IntPair& pair, int first, int second);

// Restart and power through the power service. RebootDevice answers whether
// the restart began; the power calls answer 0 on success, else an error code.
bool RebootDevice();
int SystemPowerOff();
int SystemPowerOn();
int SystemPowerIdle();
// Holds off the device's idle timer (the screen-off and suspend countdown).
void ResetIdleTimer();

// Translates and dispatches every message waiting in the calling thread's
// queue for that window (None: for any window of the thread, closures posted
// to the user-interface thread included) and returns as soon as none is
// waiting; handlers run inside the caller. Long operations call it so that
// the screen keeps painting. A quit request met on the way stays queued for
// the loop that waits for it.
void PumpMessages(ui::WindowHandle window);

// How a wait that keeps the messages flowing ended.
enum class WaitEnd { kReady, kTimedOut, kStopped };

// Waits until `ready` answers true, `milliseconds` of the clock have passed
// (Clock::kForever: no bound) or `stop` answers true, handling the calling
// thread's messages meanwhile as PumpMessages does, so the screen keeps
// painting and the page keeps answering. `ready` and `stop` are asked after
// every round of messages and at least every kWaitLookMs; neither may block.
inline constexpr std::uint32_t kWaitLookMs = 20;
WaitEnd WaitPumpingMessages(std::uint32_t milliseconds, const std::function<bool()>& ready,
                            const std::function<bool()>& stop);

// A pseudo-random integer from low to high, both included; low when high is
// not greater. Spans above 32767 use the product of two draws.
int RandomInRange(int low, int high);

// Library loading by the device's names ("X.dll"); null on failure.
LibraryHandle LoadLibraryByName(const Text& path);
// The entry point, null when missing or when the module is null.
void* GetProcByName(LibraryHandle module, const Text& functionName);
// 1 when the module was unloaded, else 0.
int UnloadLibrary(LibraryHandle module);

// The error text of the calling thread's last error (errno): the platform's
// message ending in a line break, with internetResponse and a last internet
// response present a line feed and that response, then the code in
// parentheses as an unsigned number. Read errno before any other call.
Text LastErrorText(bool internetResponse);
// The same for a given code, written as a signed number, without the
// internet response.
Text ErrorCodeText(int code);
// The last response of the internet layer on this thread ("" clears it);
// the HTTP and FTP clients set it, LastErrorText reads it.
void SetLastInternetResponse(const Text& response);

// A new random GUID as 36 upper-case hexadecimal digits in 8-4-4-4-12 groups.
Text NewGuidText();

// Connects a socket with a bounded wait: up to tries rounds of at most 1.1
// seconds each. 0 when connected (non-blocking when keepNonBlocking, else
// blocking again), -1 otherwise; a socket that fails to connect is given back
// in the blocking mode it came with. A readable cancelFd (>= 0) ends the
// wait at once (errno ECANCELED), so another thread can stop a connect.
int ConnectWithTimeout(int socket, const sockaddr* address, socklen_t addressLength,
                       bool keepNonBlocking, int tries, int cancelFd = -1);

// A file time (100-ns steps since 1601-01-01) as "YYYY-MM-DD HH:MM:SS",
// without any time-zone shift.
Text FileTimeToDateTimeText(std::uint64_t fileTime);

// The fields of a separated text as a registry multi-string: each field and a
// zero unit, then one more zero unit. count is the number of units.
std::u16string TextToMultiString(const Text& text, const Text& separator, int& count);

}  // namespace wc
