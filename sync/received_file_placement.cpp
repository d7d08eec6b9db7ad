// Moving received files out of \ToPDA by their names or by the project's
// received-file rules.
#include "sync/received_file_placement.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/files.h"
#include "foundation/system_services.h"
#include "platform/device_fs.h"
#include "platform/message_box.h"
#include "shell/application_state.h"
#include "sync/sync_progress_dialog.h"

namespace wc {

namespace {

namespace fs = std::filesystem;

struct ReceivedEntry {
    Text name;
    bool folder = false;
};

// The entries of \ToPDA whose names match the pattern, in name order; false
// when the folder could not be listed.
bool ListReceived(const Text& receivedFolder, const Text& pattern, std::vector<ReceivedEntry>& entries) {
    entries.clear();
    std::error_code error;
    const fs::path host = ToHostPath(receivedFolder);
    if (!fs::exists(host, error)) return true;
    for (fs::directory_iterator it(host, error), end; !error && it != end; it.increment(error)) {
        Text name = TextFromHostPath(it->path().filename());
        if (WildcardMatch(pattern.view(), name.view())) {
            entries.push_back({name, it->is_directory(error)});
        }
    }
    if (error) {
        errno = error.value();
        return false;
    }
    std::sort(entries.begin(), entries.end(), [](const ReceivedEntry& a, const ReceivedEntry& b) {
        return a.name.CompareNoCase(b.name.view()) < 0;
    });
    return true;
}

// One name that stands alone inside its folder: nothing to climb or split.
bool IsPlainName(const Text& name) {
    return !name.IsEmpty() && name != u"." && name != u".." && SafeFileName(name) == name;
}

// A file the late binding could load as code.
bool IsLibraryName(const Text& name) {
    Text lower = name;
    lower.MakeLower();
    return lower.EndsWith(u".so") || lower.Find(u".so.") >= 0 || lower.EndsWith(u".dll");
}

bool ShowListingError() {
    ShowMessageBox(u"Error listing files!\r\n" + LastErrorText(false), Text(), kMbOk | kMbIconError);
    return false;
}

bool ShowRenameError(const Text& received, const Text& target) {
    ShowMessageBox(u"Error renaming file \"" + received + u"\" to \"" + target + u"\"!\r\n" + LastErrorText(false),
                   Text(), kMbOk | kMbIconError);
    return false;
}

// A name that may not choose its place is shown like a failed move; the
// file stays in \ToPDA and the placement goes on with the next one, so the
// refused file does not hold back every later file of every later run.
void RefuseName(const Text& received, const Text& target) {
    errno = EACCES;
    ShowRenameError(received, target);
}

// Replaces the target by the received file. The target must lie inside
// `inside` (a host folder), through no link.
bool MoveInto(const Text& received, const Text& target, const fs::path& inside, const Text& relative) {
    std::optional<fs::path> host = JoinInside(inside, relative);
    if (!host) {
        errno = EACCES;
        return ShowRenameError(received, target);
    }
    DeleteDeviceFile(target);
    std::error_code error;
    fs::rename(ToHostPath(received), *host, error);
    if (error) {
        errno = error.value();
        return ShowRenameError(received, target);
    }
    return true;
}

}  // namespace

bool MoveReceivedFiles(SyncProgressDialog& context) {
    if (context.app && context.app->ReceivedFiles.Count() > 0) return ApplyReceivedFileRules(context);
    const Text program = context.ProgramFolder();
    const Text receivedFolder = program + u"\\ToPDA";
    const fs::path programHost = ToHostPath(program.IsEmpty() ? Text(u"\\") : program);
    std::vector<ReceivedEntry> entries;
    bool allPlaced = true;

    if (!ListReceived(receivedFolder, u"#01*.*", entries)) return ShowListingError();
    for (const ReceivedEntry& entry : entries) {
        if (entry.folder) continue;
        const Text received = receivedFolder + u"\\" + entry.name;
        const Text name = entry.name.Mid(3);
        const Text target = program + u"\\" + name;
        if (!IsPlainName(name) || IsLibraryName(name)) {
            RefuseName(received, target);
            allPlaced = false;
            continue;
        }
        if (!MoveInto(received, target, programHost, name)) return false;
    }

    if (!ListReceived(receivedFolder, u"#*#*.*", entries)) return ShowListingError();
    for (const ReceivedEntry& entry : entries) {
        if (entry.folder) continue;
        const Text received = receivedFolder + u"\\" + entry.name;
        // Fields between the "#": the folder, then the file up to a third "#".
        const int second = entry.name.Find(u'#', 1);
        const Text folder = entry.name.Mid(1, second - 1);
        Text file = entry.name.Mid(second + 1);
        if (int third = file.Find(u'#'); third >= 0) file = file.Left(third);
        const Text target = program + u"\\" + folder + u"\\" + file;
        if (!IsPlainName(folder) || !IsPlainName(file)) {
            RefuseName(received, target);
            allPlaced = false;
            continue;
        }
        if (!MoveInto(received, target, programHost, folder + u"\\" + file)) return false;
    }
    return allPlaced;
}

bool ApplyReceivedFileRules(SyncProgressDialog& context) {
    const Text program = context.ProgramFolder();
    const Text receivedFolder = program + u"\\ToPDA";
    std::vector<ReceivedEntry> entries;
    bool allPlaced = true;
    for (const ReceivedFileRoutes::Route& rule : context.app->ReceivedFiles.Routes()) {
        if (rule.prefix.IsEmpty() || rule.folder.IsEmpty()) continue;
        if (!ListReceived(receivedFolder, rule.prefix + u"*.*", entries)) return ShowListingError();
        Text folder = rule.folder;
        if (!folder.EndsWith(u"\\")) folder += u"\\";
        for (const ReceivedEntry& entry : entries) {
            if (entry.folder) continue;
            const Text received = receivedFolder + u"\\" + entry.name;
            const Text name = entry.name.Mid(rule.prefix.GetLength());
            const Text target = folder + name;
            if (!IsPlainName(name)) {
                RefuseName(received, target);
                allPlaced = false;
                continue;
            }
            if (!MoveInto(received, target, ToHostPath(folder), name)) return false;
        }
    }
    return allPlaced;
}

}  // namespace wc
