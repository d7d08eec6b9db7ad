// Events that two programs of the same user signal each other through by
// name, as the device's named events: the first program to ask for a name
// creates the event, the other opens the same one. Events reset themselves
// when a wait sees them (one set wakes one wait) and start unset.
//
// Built on POSIX named semaphores. Names live under a prefix of the user's
// own, are created readable and writable by that user only, and an event
// that another user made under that name is refused, so no other account can
// signal or swallow the client's events.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/text.h"

namespace wc {

class NamedEvent {
public:
    enum class WaitResult { kSignalled, kTimedOut, kCancelled, kFailed };

    // Creates the event or opens the one another program made; null on
    // failure, with errno telling why.
    static std::unique_ptr<NamedEvent> Create(const Text& name);
    // Removes the name (programs holding the event keep it); true when gone.
    static bool Remove(const Text& name);

    ~NamedEvent();
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    // Sets the event; setting an event that is set changes nothing.
    bool Set();
    // Takes back a set that no wait has seen yet.
    bool Reset();
    // Waits up to `milliseconds` of real time. With a cancel flag, the wait
    // looks at it at least every tenth of a second and ends when it is true.
    WaitResult Wait(std::uint32_t milliseconds, const std::atomic<bool>* cancel = nullptr);

    // The system name that stands for an event name.
    static std::string SystemName(const Text& name);

private:
    explicit NamedEvent(void* semaphore) : semaphore_(semaphore) {}
    void* semaphore_;
};

// A scope put into every event name after the user's prefix, so that test
// runs side by side (and their child processes) meet only their own events.
// "" (the default) for the client itself.
void SetNamedEventScope(const std::string& scope);

}  // namespace wc
