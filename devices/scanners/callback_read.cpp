// The meeting point of a vendor thread's label and a blocking read; see
// callback_read.h.
#include "devices/scanners/callback_read.h"

#include "platform/clock.h"

namespace wc {

void CallbackRead::Begin() {
    std::lock_guard<std::mutex> lock(mutex_);
    active_ = true;
    outcome_ = kWaiting;
    data_ = Text();
    code_ = 0;
    endText_ = Text();
}

void CallbackRead::End() {
    std::lock_guard<std::mutex> lock(mutex_);
    active_ = false;
}

// The waiter is woken with the lock held: once it has seen the outcome it
// may end the read and destroy this object while the library's thread is
// still returning from here.
bool CallbackRead::OfferLabel(const Text& data, SymbologyCode code) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!active_) return false;
    data_ = data;
    code_ = code;
    outcome_ = kLabel;
    arrived_.notify_all();
    return true;
}

bool CallbackRead::OfferEnd(int outcome, const Text& errorText) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!active_) return false;
    endText_ = errorText;
    outcome_ = outcome;
    arrived_.notify_all();
    return true;
}

int CallbackRead::Wait(int rounds, std::uint32_t roundMilliseconds, const std::function<void()>& beforeRound) {
    for (int round = 0; round < rounds; ++round) {
        if (beforeRound) beforeRound();
        std::unique_lock<std::mutex> lock(mutex_);
        if (GetClock().WaitFor(arrived_, lock, roundMilliseconds, [this] { return outcome_ != kWaiting; })) break;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return outcome_;
}

Text CallbackRead::Data() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return data_;
}

SymbologyCode CallbackRead::Code() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return code_;
}

Text CallbackRead::EndText() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return endText_;
}

}  // namespace wc
