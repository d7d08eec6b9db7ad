// Task and contact properties by name, as texts: the projects read and write
// the device's tasks and contacts one property at a time, naming it, and see
// every value as a text (booleans "1"/"0", integers in decimal, dates
// "YYYYMMDD", date-times "YYYYMMDDHHMMSS").
//
// Only the property accessors of an item are called here; obtaining,
// creating, saving and deleting items is the caller's business. No state is
// kept: the items are used on the caller's thread.
#pragma once

#include <optional>

#include "platform/pim_items.h"
#include "platform/text.h"

namespace wc {

// 1 when the named property was read into value, else 0 (unknown name, or
// the item failed); value is left as it was on 0. Names ignore letter case.
int GetTaskProperty(pim::TaskItem& task, const Text& name, Text& value);
// 1 when the property holds the value afterwards, else 0. A value equal to
// the current text (letter case counts) writes nothing and answers 1. A
// boolean is set by a leading number other than 0 or by "true" or "yes". The
// read-only properties DateCompleted and IsRecurring answer 0, and so does a
// date text whose fields are no calendar date: nothing is written then.
int SetTaskProperty(pim::TaskItem& task, const Text& name, const Text& value);

// The value type of a named task property; nothing for an unknown name.
std::optional<pim::ValueType> TaskPropertyValueType(const Text& name);
// True when the name is one of the contact properties.
bool IsContactPropertyName(const Text& name);

int GetContactProperty(pim::ContactItem& contact, const Text& name, Text& value);
// A written text is cut to its first 1023 characters ("Body": 61440).
int SetContactProperty(pim::ContactItem& contact, const Text& name, const Text& value);

}  // namespace wc
