// Deleting and moving files: 105 removes a folder (a path ending with a
// backslash) or deletes a file, 106 moves or renames a file. What the file
// system refuses (a folder that is not empty, a destination that exists, a
// missing file) is reported with the system's reason.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "actions/action_families.h"
#include "foundation/system_services.h"
#include "interpreter/action_call_reader.h"
#include "platform/device_fs.h"

namespace wc {

namespace {

// 105: the whole parameter text is one expression.
int DeleteFileAction(ActionCallReader& action) {
    Text path = action.EvaluateText(action.Parameters());
    if (path.EndsWith(u"\\")) {
        if (::rmdir(ToHostPath(path).c_str()) != 0) return action.Fail(-516, LastErrorText(false), u"1.406"), 0;
    } else if (::unlink(ToHostPath(path).c_str()) != 0) {
        return action.Fail(-513, LastErrorText(false), u"1.407"), 0;
    }
    action.Succeed();
    return 0;
}

// 106: a file only, never onto an existing name.
int MoveFileAction(ActionCallReader& action) {
    Text from = action.NextText();
    Text to = action.NextText();
    std::filesystem::path source = ToHostPath(from);
    std::filesystem::path target = ToHostPath(to);
    std::error_code error;
    if (std::filesystem::is_directory(source, error)) {
        errno = EISDIR;
    } else if (std::filesystem::exists(target, error)) {
        errno = EEXIST;
    } else if (std::rename(source.c_str(), target.c_str()) == 0) {
        action.Succeed();
        return 0;
    }
    action.Fail(-514, LastErrorText(false), u"1.408");
    return 0;
}

constexpr ActionRoutineEntry kFileMoveActions[] = {
    {105, DeleteFileAction,
     {u"Delete a file or an empty folder",
      u"path (text): the whole parameter; a path ending with a backslash names a folder",
      u"deletes the file, or removes the empty folder",
      u"-516 \"<system text>\" 1.406 (the folder); -513 \"<system text>\" 1.407 (the file)"}},
    {106, MoveFileAction,
     {u"Move or rename a file",
      u"existing path (text) · new path (text)",
      u"moves or renames the file; an existing file at the new path is not replaced",
      u"-514 \"<system text>\" 1.408"}},
};

}  // namespace

void RegisterFileMoveActions() { RegisterActionFamily(kFileMoveActions); }

}  // namespace wc
