// Growing the FROM list of a statement that the client builds.
#include "forms/form_tables.h"

namespace wc {

void AddTableToFromList(Text& statement, const Text& table, bool quote, bool noLock, const Text& prefix) {
    Text upper = statement.Upper();
    int from = -1;
    // Only the text from the last " FROM " on is searched, or the whole statement when there is
    // none, upper-cased so the match ignores case.
    for (int at = upper.Find(u" FROM "); at >= 0; at = upper.Find(u" FROM ", at + 1)) from = at;
    Text named = from < 0 ? upper : upper.Mid(from);
    Text name = table.Upper();
    bool present = quote ? named.Find(u"\"" + name + u"\"") >= 0
                         : named.Find(u" " + name) >= 0 || named.Find(u"," + name) >= 0 ||
                               named.Find(u"." + name) >= 0;
    if (present) return;
    // Example: "SELECT A FROM T1" with table T2 becomes "SELECT A FROM T1, T2"; adding T1 leaves
    // it unchanged.
    statement += quote ? u", " + prefix + u"\"" + table + u"\"" : u", " + prefix + table;
    if (noLock) statement += u"(nolock)";
}

}  // namespace wc
