// Where a label from a vendor library's own thread meets a blocking read
// that waits for it on the user-interface thread. While a read is active,
// the library's callback hands its label (or the end of the scan without
// one) here instead of posting it to the form; the read waits in rounds on
// a condition, bounded by the clock service, and reads the outcome once the
// wait is over. Everything the two threads share is behind one lock, so a
// label always comes with its outcome and no callback ever touches the
// driver's own texts.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "devices/scanners/symbology_maps.h"
#include "platform/text.h"

namespace wc {

class CallbackRead {
public:
    // The outcome while the read waits; a library's other outcomes are its
    // own numbers.
    static constexpr int kWaiting = 0;
    static constexpr int kLabel = 1;

    // User-interface thread: labels go to the read from now on.
    void Begin();
    // User-interface thread: labels go to the form again.
    void End();

    // The library's thread: hands the label to an active read (true) or
    // leaves it to the caller to deliver (false).
    bool OfferLabel(const Text& data, SymbologyCode code);
    // The library's thread: ends an active read without a label, with the
    // library's outcome and a text for the driver; false when no read waits.
    bool OfferEnd(int outcome, const Text& errorText);

    // User-interface thread: waits at most `rounds` rounds of
    // `roundMilliseconds` for an outcome, running `beforeRound` (when given)
    // before each. The outcome (kWaiting when none came).
    int Wait(int rounds, std::uint32_t roundMilliseconds, const std::function<void()>& beforeRound = nullptr);

    // What the last outcome brought.
    Text Data() const;
    SymbologyCode Code() const;
    Text EndText() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    bool active_ = false;
    int outcome_ = kWaiting;
    Text data_;
    SymbologyCode code_ = 0;
    Text endText_;
};

}  // namespace wc
