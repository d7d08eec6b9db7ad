// The field list, FROM list and join conditions of a table layout in MFPTD.
#include "controls/column_source.h"

#include "data/data_source.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "foundation/numbers.h"

namespace wc {

namespace {

Text ColumnReference(const DataSourceProfile& profile, const Text& table, const Text& column) {
    // An empty column becomes the SQL empty literal, so its place in the field list is kept.
    if (column.IsEmpty()) return Text(u"''");
    if (profile.quoteIdentifiers) return profile.tablePrefix + QuotedIdentifier(table) + u"." + QuotedIdentifier(column);
    return profile.tablePrefix + table + u"." + column;
}

// Empty names pass, and only non-empty names that fail IsSafeIdentifier are rejected.
bool Unsafe(const Text& name) { return !name.IsEmpty() && !IsSafeIdentifier(name); }

}  // namespace

bool ReadFirstColumnTable(DatabaseConnection* project, const Text& prefix, int controlId, Text& table, Text& error) {
    Query first(project);
    // This takes the row the query yields first. The query sets no order.
    if (!first.Execute(u"Select PTDIDP From " + prefix + u"MFPTD Where PTDIDC = " + IntToText(controlId) +
                       u" And PTDPAR=0")) {
        error = first.lastError;
        return false;
    }
    if (!first.MoveFirst() || first.IsEof()) {
        error = Text(u"No table to use was found!");
        return false;
    }
    table = first.GetFieldText(0);
    return true;
}

Text ReadColumnSourceTexts(DatabaseConnection* project, const Text& prefix, int controlId,
                           const DataSourceProfile& profile, ColumnSourceTexts& texts) {
    // The lists are reset, but an error return can leave them partly built. Success returns an
    // empty text, and failure returns the error.
    texts = ColumnSourceTexts();
    Text control = IntToText(controlId);
    Query columns(project);
    if (!columns.Execute(u"Select PTDIDP, PTDSCI, PTDORD From " + prefix + u"MFPTD Where PTDIDC = " + control +
                         u" And PTDPAR=0 Order By PTDORD Asc")) {
        return columns.lastError;
    }
    // Fields come in PTDORD order from rows with PTDPAR 0.
    for (bool more = columns.MoveFirst(); more && !columns.IsEof(); more = columns.MoveNext()) {
        Text table = columns.GetFieldText(0);
        Text column = columns.GetFieldText(1);
        if (Unsafe(table) || Unsafe(column)) return u"Invalid name: " + table + u"." + column;
        if (!texts.fieldList.IsEmpty()) texts.fieldList += u", ";
        texts.fieldList += ColumnReference(profile, table, column);
    }
    Query tables(project);
    if (!tables.Execute(u"Select PTDIDP From " + prefix + u"MFPTD Where PTDIDC = " + control +
                        u" And PTDIDP<>'' Group By PTDIDP")) {
        return tables.lastError;
    }
    // Each distinct non-empty table appears once, from every row of the control.
    for (bool more = tables.MoveFirst(); more && !tables.IsEof(); more = tables.MoveNext()) {
        Text table = tables.GetFieldText(0);
        if (Unsafe(table)) return u"Invalid name: " + table;
        if (!texts.fromList.IsEmpty()) texts.fromList += u", ";
        texts.fromList += profile.tablePrefix + (profile.quoteIdentifiers ? QuotedIdentifier(table) : table);
        if (profile.noLock) texts.fromList += u"(nolock)";
    }
    Query joins(project);
    if (!joins.Execute(u"Select PTDIDP, PTDSCI, PTDPAR, PTDORD From " + prefix + u"MFPTD Where PTDIDC = " + control +
                       u" And PTDPAR > 0 Order By PTDPAR, PTDORD")) {
        return joins.lastError;
    }
    // The query keeps only PTDPAR above 0, so the first row never matches "0". Rows with the same
    // PTDPAR are chained, each equal to the row before it: in group 1, A.x, B.y and C.z give "B.y
    // = A.x And C.z = B.y".
    Text previousGroup(u"0");
    Text previousReference;
    for (bool more = joins.MoveFirst(); more && !joins.IsEof(); more = joins.MoveNext()) {
        Text table = joins.GetFieldText(0);
        Text column = joins.GetFieldText(1);
        if (Unsafe(table) || Unsafe(column)) return u"Invalid name: " + table + u"." + column;
        Text reference = ColumnReference(profile, table, column);
        Text group = joins.GetFieldText(2);
        if (group == previousGroup) {
            if (!texts.joinConditions.IsEmpty()) texts.joinConditions += u" And ";
            texts.joinConditions += reference + u" = " + previousReference;
        }
        previousGroup = group;
        previousReference = reference;
    }
    return Text();
}

bool IsClauseFilter(const Text& filter) {
    // The comparison ignores case and accepts one or two spaces, but leading blanks are not
    // skipped.
    Text eight = filter.Left(8);
    Text nine = filter.Left(9);
    return eight.EqualsNoCase(u"ORDER BY") || eight.EqualsNoCase(u"GROUP BY") || nine.EqualsNoCase(u"ORDER  BY") ||
           nine.EqualsNoCase(u"GROUP  BY");
}

}  // namespace wc
