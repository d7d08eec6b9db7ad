// Objects that travel with window messages between threads of this process.
// The sender parks the object and puts the token it gets into the message;
// the receiver takes the object out by the token. Tokens are never reused,
// and tokens of every lot come from one counter, so a message parameter that
// was not made here (or was made for another kind of object) finds nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace wc {

// The next token of any lot; never 0.
std::uintptr_t NextParkingToken();

template <typename T>
class ParkedObjects {
public:
    // limit: objects whose message never arrived are dropped oldest first
    // beyond this many (0: no limit).
    explicit ParkedObjects(std::size_t limit = 0) : limit_(limit) {}

    std::uintptr_t Park(T object) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (limit_ != 0 && parked_.size() >= limit_) parked_.erase(parked_.begin());
        std::uintptr_t token = NextParkingToken();
        parked_.emplace(token, std::move(object));
        return token;
    }
    // Takes an object out; nothing for an unknown or used token.
    std::optional<T> Take(std::uintptr_t token) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = parked_.find(token);
        if (it == parked_.end()) return std::nullopt;
        T object = std::move(it->second);
        parked_.erase(it);
        return object;
    }
    // A copy of an object, which stays parked.
    std::optional<T> Read(std::uintptr_t token) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = parked_.find(token);
        if (it == parked_.end()) return std::nullopt;
        return it->second;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::uintptr_t, T> parked_;
    std::size_t limit_;
};

}  // namespace wc
