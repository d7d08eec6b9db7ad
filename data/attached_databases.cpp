// Attaching and detaching databases on the data connection, and the list of
// names attached (U+0002 + name + U+0003 per item, in the order attached).
#include "data/attached_databases.h"

#include "data/data_state.h"
#include "data/database_connection.h"
#include "data/query.h"
#include "data/qvx_database.h"
#include "data/sql_text.h"
#include "platform/device_fs.h"

namespace wc {

namespace {

// The two units that frame each item of AttachedDatabaseList, so a name is found and removed by
// its framed form and never matches inside a longer name that contains it.
constexpr char16_t kItemStart = u'\x0002';
constexpr char16_t kItemEnd = u'\x0003';
// A key that begins with these four units is the administrator password and not a file key;
// AttachDatabase compares key.Left(4) with it.
constexpr char16_t kQvxKeyMark[] = u"QVX:";

// Example: the name "prof" becomes U+0002, "prof", U+0003, and DetachDatabase removes exactly that
// text from the list.
Text Item(const Text& name) { return Text(kItemStart) + name + Text(kItemEnd); }

// The name stands unquoted in the statements, so it must be an identifier;
// the list's framing characters can then never be part of it.
bool IsUsableName(const Text& name) { return IsSafeIdentifier(name) && name.Find(u'.') < 0; }

// DetachDatabase and DetachAllDatabases both use this, so a failed detach is reported in the same
// words, with the reason on the line after.
Text DetachFailure(const Text& name, const Text& reason) {
    return u"Error detaching database \"" + name + u"\"!\r\n" + reason;
}

}  // namespace

bool RunAttachStatement(DataState& state, const Text& name, const Text& file, const Text& key,
                        Text* reason) {
    // The name is checked before the connection, and nothing runs when either check fails.
    if (!IsUsableName(name)) {
        *reason = u"Invalid database name \"" + name + u"\"!";
        return false;
    }
    if (!state.DataConnection) {
        *reason = u"The project's data database is not open!";
        return false;
    }
    // The device path becomes the host path and is quoted, because a file name may hold characters
    // that an identifier may not; the key goes to AttachKeyed apart from the text.
    Text hostFile = Text::FromUtf8(ToHostPath(file).string());
    return state.DataConnection->AttachKeyed(u"Attach Database " + QuotedIdentifier(hostFile) + u" As " + name, key,
                                             reason);
}

bool RunDetachStatement(DataState& state, const Text& name, Text* reason) {
    if (!IsUsableName(name)) {
        *reason = u"Invalid database name \"" + name + u"\"!";
        return false;
    }
    Query query(state.DataConnection.get());
    // IsUsableName has already passed the name, so it stands unquoted after "Detach Database".
    if (query.Execute(u"Detach Database " + name)) return true;
    *reason = query.lastError;
    return false;
}

Text AttachDatabase(DataState& state, const Text& name, const Text& file, const Text& key) {
    if (name.IsEmpty()) return u"No database name specified!";
    if (file.IsEmpty()) return u"No file name specified for database \"" + name + u"\"!";
    // A duplicate is refused, so the Replace in DetachDatabase removes one item.
    if (state.IsInList(name)) return u"A DataBase named \"" + name + u"\" is already connected!";
    Text fileKey = key;
    // Example: "QVX:abc" passes "abc" to VerifyQvxAdministrator; a non-empty answer is its refusal
    // and is returned unchanged.
    if (key.Left(4) == kQvxKeyMark) {
        Text refused = VerifyQvxAdministrator(file, key.Mid(4));
        if (!refused.IsEmpty()) return refused;
        fileKey = QvxDatabaseKey();
    }
    Text reason;
    if (!RunAttachStatement(state, name, file, fileKey, &reason)) {
        return u"Error attaching database \"" + name + u"\" with file \"" + file + u"\"!\r\n" + reason;
    }
    // The item is appended only after the attach succeeds, so a failed attach leaves the list as
    // it was.
    state.AttachedDatabaseList += Item(name);
    return Text();
}

Text DetachDatabase(DataState& state, const Text& name) {
    if (name.IsEmpty()) return u"No database name specified!";
    if (!state.IsInList(name)) return u"A DataBase named \"" + name + u"\" is not connected!";
    Text reason;
    if (!RunDetachStatement(state, name, &reason)) return DetachFailure(name, reason);
    state.AttachedDatabaseList.Replace(Item(name), u"");
    return Text();
}

Text DetachAllDatabases(DataState& state) {
    // Each turn takes the first framed name, detaches it and cuts the list after its end mark; the
    // loop returns "" when no whole item is left.
    for (;;) {
        Text& list = state.AttachedDatabaseList;
        int start = list.Find(kItemStart);
        int end = list.Find(kItemEnd);
        // No start mark, no end mark, or an end before the start means that no further whole item
        // remains.
        if (start < 0 || end < 0 || end < start) return Text();
        Text name = list.Mid(start + 1, end - start - 1);
        Text reason;
        // The function returns at once, and the failed item and the items after it stay in the
        // list, because only items already detached were cut off.
        if (!RunDetachStatement(state, name, &reason)) return DetachFailure(name, reason);
        // Example: "\2a\3\2b\3" becomes "\2b\3" once "a" is detached.
        list = list.Mid(end + 1);
    }
}

}  // namespace wc
