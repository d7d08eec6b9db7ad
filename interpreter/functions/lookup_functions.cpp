// Lookup and project functions of the expression language: whether a table
// holds a matching row, label texts in the current language, the yes-or-no
// question, the answer of the last popup message, and the parts of a path.
#include "interpreter/functions/builtin_functions.h"

namespace wc::builtins {

// The separator is the backslash, or the slash for a path that has slashes
// and no backslash; dots count in the file name only.
Text FileExtractPart(const Text& path, const Text& part) {
    char16_t separator = u'\\';
    if (path.Find(u'\\') < 0 && path.Find(u'/') >= 0) separator = u'/';
    int lastSeparator = path.ReverseFind(separator);
    Text name(part);
    name.Trim();
    if (name.EqualsNoCase(u"PARENT_FOLDER")) return lastSeparator < 0 ? Text() : path.Left(lastSeparator);

    Text fileName = path.Mid(lastSeparator + 1);
    int dot = fileName.ReverseFind(u'.');
    if (name.EqualsNoCase(u"FILE_NAME")) return dot < 0 ? fileName : fileName.Left(dot);
    if (name.EqualsNoCase(u"FILE_EXTENSION")) return dot < 0 ? Text() : fileName.Mid(dot + 1);
    return fileName;
}

namespace {

Text SqlLiteral(const Text& value) {
    Text doubled(value);
    doubled.Replace(u"'", u"''");
    return u"'" + doubled + u"'";
}

}  // namespace

Text BuildValueExistsStatement(const Text& table, const std::vector<TableCondition>& conditions,
                               const TableSqlForm& form) {
    Text where(u" Where ");
    bool first = true;
    for (const TableCondition& condition : conditions) {
        where += first ? u" " : u" And ";
        first = false;
        where += form.quoteIdentifiers ? u"\"" + condition.column + u"\"" : condition.column;
        where += u" " + condition.comparison + u" ";
        if (condition.numeric) {
            where += condition.value.IsEmpty() ? Text(u"0") : condition.value;
        } else {
            where += SqlLiteral(condition.value);
        }
        where += u" ";
    }
    Text firstColumn = conditions.empty() ? Text() : conditions.front().column;
    Text statement(u"Select ");
    if (form.quoteIdentifiers) {
        statement += u"\"" + firstColumn + u"\" From " + form.schemaPrefix + u"\"" + table + u"\"";
    } else {
        statement += firstColumn + u" From " + form.schemaPrefix + table;
    }
    statement += form.noLockHint ? u"(nolock) " : u" ";
    return statement + where;
}

bool IsSqlNumber(const Text& text) {
    int i = 0;
    int n = text.GetLength();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        if (text[i] >= u'0' && text[i] <= u'9') {
            ++digits;
        } else if (text[i] == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits > 0;
}

Text MultiLanguageStatement(const Text& tablePrefix, const Text& languageId, const Text& labelId) {
    return u"Select LBLVAL From " + tablePrefix + u"MFLBL Where LBLIDL=" + languageId +
           u" And LBLIDR=" + labelId;
}

Text MultiLanguagePlaceholder(const Text& labelId) {
    return u"#MultiLanguageText(" + labelId + u")#";
}

}  // namespace wc::builtins
