// Shared by the fuzz targets of the task and contact filters: the filter
// read for the kind the first byte picks (its lowest bit) and evaluated
// against an item with values in every type.
#pragma once

#include <cstdint>

#include "foundation/pim_property_maps.h"
#include "navigation/outlook_filter.h"

namespace wc::fuzz {

inline void ReadAndMatchFilter(std::uint8_t kind, const Text& filter) {
    Text refusal;
    if (kind % 2 == 0) {
        pim::MemoryTaskItem task;
        SetTaskProperty(task, u"Subject", u"Call \"Ann\"");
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
}

}  // namespace wc::fuzz
