// Completion of a statement's table list (see the header). The name is
// searched without regard to letter case and as a substring, so a longer
// table name that begins with it also counts as present.
#include "interpreter/table_hints.h"

namespace wc {

void AddNoLockHints(Text* statement, const Text& table, bool quoteIdentifiers, bool noLockHints,
                    const Text& tablePrefix) {
    if (!statement) return;
    Text upper = statement->Upper();
    Text name = table.Upper();
    int from = upper.Find(u" FROM ");
    for (int at = from; at >= 0; at = upper.Find(u" FROM ", at + 1)) from = at;
    int start = from >= 0 ? from + 1 : 1;
    if (quoteIdentifiers) {
        if (upper.Find((u"\"" + name + u"\"").view(), start) >= 0) return;
        *statement += u", " + tablePrefix + u"\"" + table + (noLockHints ? u"\"(nolock)" : u"\"");
        return;
    }
    if (upper.Find((u" " + name).view(), start) >= 0 || upper.Find((u"," + name).view(), start) >= 0 ||
        upper.Find((u"." + name).view(), start) >= 0) {
        return;
    }
    *statement += u", " + tablePrefix + table;
    if (noLockHints) *statement += u"(nolock)";
}

}  // namespace wc
