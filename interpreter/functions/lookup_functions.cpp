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

}  // namespace wc::builtins
