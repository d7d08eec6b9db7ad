// Fuzzes the restriction texts of the task and contact store with the text
// a project or a query builds: the first byte picks the kind, the rest is
// the filter as UTF-8. A filter that reads is evaluated against a task and
// a contact with values in every type, so the comparisons run too.
#include <cstddef>
#include <cstdint>

#include "foundation/pim_property_maps.h"
#include "navigation/outlook_filter.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Text filter = Text::FromUtf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (data[0] % 2 == 0) {
        pim::MemoryTaskItem task;
        SetTaskProperty(task, u"Subject", u"Call \"Ann\"");
        SetTaskProperty(task, u"Importance", u"2");
        SetTaskProperty(task, u"Complete", u"1");
        SetTaskProperty(task, u"DueDate", u"20240105");
        SetTaskProperty(task, u"ReminderTime", u"20240105093000");
        if (auto restriction = OutlookFilter::ForTasks(filter)) restriction->Matches(task);
    } else {
        pim::MemoryContactItem contact;
        SetContactProperty(contact, u"LastName", u"Smith");
        if (auto restriction = OutlookFilter::ForContacts(filter)) restriction->Matches(contact);
    }
    return 0;
}
