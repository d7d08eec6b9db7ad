// Fuzzes the restriction texts of the task and contact store with long and
// deeply nested filters, which the fuzzer's short inputs cannot spell out:
// byte 0 picks the kind (its lowest bit), byte 1 a count (2 to the power of
// its value modulo 18), and the rest, as UTF-8, is "A", U+0000, "B", U+0000,
// "C": the filter is A written count times, then B, then C count times (say
// "(", a condition and ")"). A filter that reads is evaluated against an item
// with values in every type.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/pim_property_maps.h"
#include "navigation/outlook_filter.h"

using namespace wc;

namespace {

Text Repeated(const Text& text, int count) {
    Text out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int count = 1 << (data[1] % 18);
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::string_view parts[3];
    for (std::string_view& part : parts) {
        const std::size_t end = rest.find('\0');
        part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    const Text filter = Repeated(Text::FromUtf8(parts[0]), count) + Text::FromUtf8(parts[1]) +
                        Repeated(Text::FromUtf8(parts[2]), count);
    Text refusal;
    if (data[0] % 2 == 0) {
        pim::MemoryTaskItem task;
        SetTaskProperty(task, u"Subject", u"Call");
        SetTaskProperty(task, u"Importance", u"2");
        SetTaskProperty(task, u"Complete", u"1");
        SetTaskProperty(task, u"DueDate", u"20240105");
        SetTaskProperty(task, u"ReminderTime", u"20240105093000");
        if (auto restriction = OutlookFilter::ForTasks(filter, &refusal)) restriction->Matches(task);
    } else {
        pim::MemoryContactItem contact;
        SetContactProperty(contact, u"LastName", u"Smith");
        if (auto restriction = OutlookFilter::ForContacts(filter, &refusal)) restriction->Matches(contact);
    }
    return 0;
}
