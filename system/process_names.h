// Processes by executable name, as the process actions address them: a name
// without any full stop gets ".exe", then only the part after its last
// backslash counts; a running process's file name gets ".exe" the same way;
// the two are compared without regard to case.
#pragma once

#include <vector>

#include "platform/process_table.h"
#include "platform/text.h"

namespace wc {

Text WantedProcessName(const Text& given);
Text SnapshotEntryName(const std::string& executable);
bool ProcessNameMatches(const Text& wanted, const ProcessEntry& entry);

}  // namespace wc
