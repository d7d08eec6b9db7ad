// Attaching and detaching the linked sub-projects of the open project.
#include "shell/linked_projects.h"

#include "data/database_connection.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"
#include "platform/device_fs.h"
#include "shell/application_state.h"
#include "shell/shell_messages.h"

namespace wc {

namespace {

Text AttachStatement(const Text& devicePath, const Text& alias) {
    // The device path is turned into a host path and its apostrophes are doubled, so it fits
    // inside the quoted SQL literal of the ATTACH statement.
    return u"Attach '" + DoubleApostrophes(TextFromHostPath(ToHostPath(devicePath))) + u"' As " + alias;
}

void AddAlias(ApplicationState& app, const Text& alias) {
    // Aliases are kept as a ';'-separated list in attach order, and LinkedProjectCount matches
    // their number. DetachLinkedProjects relies on that to find alias i.
    if (!app.SubProjectAliases.IsEmpty()) app.SubProjectAliases += u';';
    app.SubProjectAliases += alias;
    ++app.LinkedProjectCount;
}

bool AttachOne(ApplicationState& app, DatabaseConnection& definition, DatabaseConnection& data,
               const Text& name, bool required, Text& guardList, const LinkedProjectKeys& keys) {
    Text definitionPath = app.ProjectFolder + u"\\" + name + u".WPR";
    if (!FileExists(definitionPath)) {
        // A missing optional sub-project is skipped without counting it, and the walk goes on.
        if (!required) return true;
        ShowShellMessage(u"Error attaching sub project!\r\nFile \"" + definitionPath + u"\" not found!");
        return false;
    }
    // The name becomes an alias in SQL: only names an identifier may carry.
    if (!IsSafeIdentifier(name)) {
        ShowShellMessage(u"Error attaching sub project!\r\nInvalid project name: " + name);
        return false;
    }
    Text error;
    if (!definition.AttachKeyed(AttachStatement(definitionPath, name), keys.definition, &error)) {
        ShowShellMessage(u"Error attaching sub project!\r\n" + name + u": " + error);
        return false;
    }
    // Counted from here, so a failure below detaches this one too.
    AddAlias(app, name);
    Text dataPath = app.ProjectFolder + u"\\" + name + u".WDB";
    if (!data.AttachKeyed(AttachStatement(dataPath, name), keys.data, &error)) {
        ShowShellMessage(u"Error attaching sub project database!\r\n" + name + u": " + error);
        return false;
    }
    // The name is recorded before recursing, so a sub-project that links back to an ancestor is
    // skipped. The recursion reads that sub-project's own settings under the prefix "NAME.".
    guardList += name.Upper() + u";";
    return AttachLinkedProjects(app, definition, data, name + u".", guardList, keys);
}

// Undoes a partial attach: every alias counted so far is detached from both
// connections, and no sub-project is left in the state.
void ForgetPartialAttach(ApplicationState& app, DatabaseConnection& definition, DatabaseConnection& data) {
    DetachLinkedProjects(app, definition, data);
}

}  // namespace

bool AttachLinkedProjects(ApplicationState& app, DatabaseConnection& definition, DatabaseConnection& data,
                          const Text& prefix, Text& guardList, const LinkedProjectKeys& keys) {
    // Only the outermost call (empty prefix) handles the exclusive transaction, cleans up on
    // failure and creates the variable stores. Nested calls just report false upward.
    bool top = prefix.IsEmpty();
    Query query(&definition);
    if (!query.Execute(u"Select TERVAL From " + prefix + u"MFTER Where TERPAR='LINKED_PROJECTS'")) {
        ShowShellMessage(u"Error reading project properties!");
        if (top) ForgetPartialAttach(app, definition, data);
        return false;
    }
    Text setting = query.MoveFirst() ? query.GetFieldText(0) : Text();
    if (!setting.IsEmpty()) {
        // Databases cannot be attached inside the held exclusive transaction.
        if (top && definition.InTransaction() && !query.CommitExclusiveTransaction()) {
            ShowShellMessage(u"Error commiting exclusive transaction!");
            return false;
        }
        // Items are separated by U+0002, and each item's fields by U+0005. Field 0 is a file name
        // whose extension is dropped, and field 1 is a non-zero required flag. For example,
        // "SALES.WPR" U+0005 "1" gives name SALES, required.
        StringTokenizer items(setting, u'\u0002');
        while (items.HasMoreTokens()) {
            Text item = items.NextToken();
            Text name = TextBefore(GetFieldByChar(item, 0, u'\u0005'), u".");
            bool required = TextToInt(GetFieldByChar(item, 1, u'\u0005')) != 0;
            if (name.IsEmpty()) continue;
            // Names are compared in upper case against ";NAME;", so a project already attached or
            // on the current path is attached only once.
            if (guardList.Find((u";" + name.Upper() + u";").view()) >= 0) continue;
            if (!AttachOne(app, definition, data, name, required, guardList, keys)) {
                if (top) {
                    ForgetPartialAttach(app, definition, data);
                    // After a failure the exclusive transaction that was committed for attaching
                    // is begun again, so the caller is left holding it as before.
                    if (definition.HoldsExclusiveTransaction()) query.BeginExclusiveTransaction();
                }
                return false;
            }
        }
        if (top && definition.HoldsExclusiveTransaction() && !query.BeginExclusiveTransaction()) {
            ShowShellMessage(u"Error strating exclusive transaction!");
            ForgetPartialAttach(app, definition, data);
            return false;
        }
    }
    if (top) {
        app.LinkedProjectVariables.clear();
        // One cleared store is made for each sub-project counted in the whole tree. This runs only
        // after every level has attached.
        for (int i = 0; i < app.LinkedProjectCount; ++i) {
            auto store = std::make_unique<VariableStore>(ApplicationState::kProjectVariableCount);
            store->Clear();
            app.LinkedProjectVariables.push_back(std::move(store));
        }
    }
    return true;
}

bool DetachLinkedProjects(ApplicationState& app, DatabaseConnection& definition, DatabaseConnection& data) {
    if (app.LinkedProjectCount != 0) {
        app.LinkedProjectVariables.clear();
        Query onDefinition(&definition);
        Query onData(&data);
        for (int i = 0; i < app.LinkedProjectCount; ++i) {
            Text alias = GetFieldByChar(app.SubProjectAliases, i, u';');
            // Empty or non-identifier aliases are skipped rather than put into SQL. The results of
            // the detach statements are not checked.
            if (alias.IsEmpty() || !IsSafeIdentifier(alias)) continue;
            onDefinition.Execute(u"Detach " + alias);
            onData.Execute(u"Detach " + alias);
        }
    }
    // The count and the alias list are reset even when nothing was attached, so the state always
    // ends with no sub-project.
    app.LinkedProjectCount = 0;
    app.SubProjectAliases.Empty();
    return true;
}

}  // namespace wc
