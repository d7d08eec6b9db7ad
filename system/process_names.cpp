// Matching processes by their executable names.
#include "system/process_names.h"

namespace wc {

namespace {

Text AfterLastBackslash(const Text& text) { return text.Mid(text.ReverseFind(u'\\') + 1); }

}  // namespace

Text WantedProcessName(const Text& given) {
    // The ending is added before the folder part is cut off, so "tools.v2\run" finds its full stop
    // in the folder and gets no ".exe"; SnapshotEntryName cuts first.
    Text name = given.Find(u'.') < 0 ? given + u".exe" : given;
    return AfterLastBackslash(name);
}

Text SnapshotEntryName(const std::string& executable) {
    Text name = AfterLastBackslash(Text::FromUtf8(executable));
    return name.Find(u'.') < 0 ? name + u".exe" : name;
}

bool ProcessNameMatches(const Text& wanted, const ProcessEntry& entry) {
    // Only the entry's name is shaped here; `wanted` is compared as given, so it should already
    // come from WantedProcessName.
    return SnapshotEntryName(entry.executable).EqualsNoCase(wanted.view());
}

}  // namespace wc
