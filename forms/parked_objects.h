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
    // How much of the store an object takes (for a budget in those units).
    using Weight = std::size_t (*)(const T&);

    // limit: objects whose message never arrived are dropped oldest first
    // beyond this many (0: no limit). weightLimit (with weight): they are
    // also dropped oldest first while the store would weigh more, and an
    // object heavier than the whole budget is not parked.
    explicit ParkedObjects(std::size_t limit = 0, std::size_t weightLimit = 0, Weight weight = nullptr)
        : limit_(limit), weightLimit_(weight ? weightLimit : 0), weight_(weight) {}

    // The object's token, or 0 when it is heavier than the whole budget.
    std::uintptr_t Park(T object) {
        const std::size_t weight = weight_ ? weight_(object) : 0;
        std::lock_guard<std::mutex> lock(mutex_);
        if (weightLimit_ != 0 && weight > weightLimit_) return 0;
        while (!parked_.empty() && ((limit_ != 0 && parked_.size() >= limit_) ||
                                    (weightLimit_ != 0 && weightTotal_ + weight > weightLimit_))) {
            Erase(parked_.begin());
        }
        std::uintptr_t token = NextParkingToken();
        parked_.emplace(token, std::move(object));
        weightTotal_ += weight;
        return token;
    }
    // Takes an object out; nothing for an unknown or used token.
    std::optional<T> Take(std::uintptr_t token) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = parked_.find(token);
        if (it == parked_.end()) return std::nullopt;
        T object = std::move(it->second);
        weightTotal_ -= weight_ ? weight_(object) : 0;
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
    // How many objects are parked and what they weigh.
    std::size_t Count() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return parked_.size();
    }
    std::size_t TotalWeight() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return weightTotal_;
    }

private:
    void Erase(typename std::map<std::uintptr_t, T>::iterator it) {
        weightTotal_ -= weight_ ? weight_(it->second) : 0;
        parked_.erase(it);
    }

    mutable std::mutex mutex_;
    std::map<std::uintptr_t, T> parked_;
    std::size_t limit_;
    std::size_t weightLimit_;
    Weight weight_;
    std::size_t weightTotal_ = 0;
};

}  // namespace wc
