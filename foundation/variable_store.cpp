// Access to the entries of a variable store under its lock.
#include "foundation/variable_store.h"

#include "foundation/numbers.h"

namespace wc {

NumberReading ReadNumber(const Text& text) {
    NumberReading reading;
    reading.asInt = TextToInt(text);
    reading.asReal = TextToDouble(text);
    if (text.GetLength() >= 5) {
        reading.integerPath = false;
    } else {
        for (char16_t u : text.view()) {
            if (u == u'.' || u == u'e' || u == u'E') reading.integerPath = false;
        }
    }
    return reading;
}

VariableStore::VariableStore(int size) : entries_(static_cast<std::size_t>(size > 0 ? size : 0)) {}

Text VariableStore::Get(int index) const {
    if (!InRange(index)) return Text();
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_[static_cast<std::size_t>(index)].value;
}

void VariableStore::AppendTo(int index, Text& out) const {
    if (!InRange(index)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    out += entries_[static_cast<std::size_t>(index)].value;
}

NumberReading VariableStore::Number(int index) const {
    if (!InRange(index)) return NumberReading();
    std::lock_guard<std::mutex> lock(mutex_);
    const Entry& entry = entries_[static_cast<std::size_t>(index)];
    if (!entry.readingKnown) {
        entry.reading = ReadNumber(entry.value);
        entry.readingKnown = true;
    }
    return entry.reading;
}

std::uint8_t VariableStore::Flag(int index) const {
    if (!InRange(index)) return kText;
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_[static_cast<std::size_t>(index)].flag;
}

bool VariableStore::Set(int index, const Text& value, bool setFlag, std::uint8_t flag) {
    if (!InRange(index)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    Entry& entry = entries_[static_cast<std::size_t>(index)];
    if (setFlag) entry.flag = flag;
    entry.value = value;
    entry.readingKnown = false;
    return true;
}

void VariableStore::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Entry& entry : entries_) {
        entry.value.Empty();
        entry.flag = kText;
        entry.readingKnown = false;
    }
}

}  // namespace wc
