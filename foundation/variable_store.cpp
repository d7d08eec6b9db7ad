// Access to the entries of a variable store under its lock.
#include "foundation/variable_store.h"

namespace wc {

VariableStore::VariableStore(int size)
    : values_(static_cast<std::size_t>(size > 0 ? size : 0)),
      flags_(static_cast<std::size_t>(size > 0 ? size : 0), kText) {}

Text VariableStore::Get(int index) const {
    if (!InRange(index)) return Text();
    std::lock_guard<std::mutex> lock(mutex_);
    return values_[static_cast<std::size_t>(index)];
}

void VariableStore::AppendTo(int index, Text& out) const {
    if (!InRange(index)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    out += values_[static_cast<std::size_t>(index)];
}

std::uint8_t VariableStore::Flag(int index) const {
    if (!InRange(index)) return kText;
    std::lock_guard<std::mutex> lock(mutex_);
    return flags_[static_cast<std::size_t>(index)];
}

bool VariableStore::Set(int index, const Text& value, bool setFlag, std::uint8_t flag) {
    if (!InRange(index)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (setFlag) flags_[static_cast<std::size_t>(index)] = flag;
    values_[static_cast<std::size_t>(index)] = value;
    return true;
}

void VariableStore::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& v : values_) v.Empty();
    for (auto& f : flags_) f = kText;
}

}  // namespace wc
