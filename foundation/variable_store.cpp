// Access to the entries of a variable store under its lock.
#include "foundation/variable_store.h"

#include <thread>

#include "foundation/numbers.h"

namespace wc {

namespace {

// The reading of a text of the form [-]digits[.digits] with at most 15
// digits in all (at most 9 before the point): the digits as one integer are
// exact in a double, as is the power of ten they are divided by, so the
// quotient is the correctly rounded value atof gives. False for any other
// text (space, "+", an exponent, other characters, more digits).
bool ReadPlainDecimal(std::u16string_view units, ValueReading& reading) {
    std::size_t i = 0;
    const bool negative = !units.empty() && units[0] == u'-';
    if (negative) ++i;
    long long digits = 0;
    int whole = 0;
    int count = 0;
    for (; i < units.size() && units[i] >= u'0' && units[i] <= u'9'; ++i, ++count) {
        digits = digits * 10 + (units[i] - u'0');
    }
    if (count > 9) return false;
    whole = static_cast<int>(digits);
    int decimals = 0;
    if (i < units.size() && units[i] == u'.') {
        for (++i; i < units.size() && units[i] >= u'0' && units[i] <= u'9'; ++i, ++decimals) {
            digits = digits * 10 + (units[i] - u'0');
        }
    }
    if (i != units.size() || count + decimals == 0 || count + decimals > 15) return false;
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double value = static_cast<double>(digits) / kPowers[decimals];
    reading.asInt = negative ? -whole : whole;
    reading.asReal = negative ? -value : value;
    return true;
}

}  // namespace

ValueReading ReadNumber(const Text& text) {
    ValueReading reading;
    if (ReadPlainDecimal(text.view(), reading)) {
        reading.plainDecimal = text.view().front() != u'.' && text.view().back() != u'.';
    } else {
        reading.asInt = TextToInt(text);
        reading.asReal = TextToDouble(text);
    }
    if (text.GetLength() >= 5) {
        reading.integerPath = false;
    } else {
        for (char16_t u : text.view()) {
            if (u == u'.' || u == u'e' || u == u'E') reading.integerPath = false;
        }
    }
    return reading;
}

void VariableStore::ShortLock::WaitAndTake() {
    do {
        while (taken_.load(std::memory_order_relaxed)) std::this_thread::yield();
    } while (taken_.exchange(true, std::memory_order_acquire));
}

VariableStore::VariableStore(int size) : size_(size > 0 ? size : 0) {}

Text VariableStore::Get(int index) const {
    if (!InRange(index)) return Text();
    std::lock_guard<ShortLock> lock(lock_);
    if (static_cast<std::size_t>(index) >= entries_.size()) return Text();
    return entries_[static_cast<std::size_t>(index)].value;
}

void VariableStore::AppendTo(int index, Text& out) const {
    if (!InRange(index)) return;
    std::lock_guard<ShortLock> lock(lock_);
    if (static_cast<std::size_t>(index) < entries_.size()) out += entries_[static_cast<std::size_t>(index)].value;
}

void VariableStore::KeepReading(const Entry& entry) {
    entry.reading = ReadNumber(entry.value);
    entry.readingKnown = true;
}

std::uint8_t VariableStore::Flag(int index) const {
    if (!InRange(index)) return kText;
    std::lock_guard<ShortLock> lock(lock_);
    if (static_cast<std::size_t>(index) >= entries_.size()) return kText;
    return entries_[static_cast<std::size_t>(index)].flag;
}

bool VariableStore::Set(int index, const Text& value, bool setFlag, std::uint8_t flag,
                        const ValueReading* reading) {
    if (!InRange(index)) return false;
    std::lock_guard<ShortLock> lock(lock_);
    if (static_cast<std::size_t>(index) >= entries_.size()) entries_.resize(static_cast<std::size_t>(index) + 1);
    Entry& entry = entries_[static_cast<std::size_t>(index)];
    if (setFlag) entry.flag = flag;
    entry.value = value;
    entry.readingKnown = reading != nullptr;
    if (reading) entry.reading = *reading;
    return true;
}

void VariableStore::Clear() {
    std::lock_guard<ShortLock> lock(lock_);
    for (Entry& entry : entries_) {
        entry.value.Empty();
        entry.flag = kText;
        entry.readingKnown = false;
    }
}

}  // namespace wc
