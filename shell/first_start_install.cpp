// Writing the program's embedded files on the first start of a build.
#include "shell/first_start_install.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "data/database_connection.h"
#include "data/query.h"
#include "data/terminal_parameters.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"
#include "platform/message_box.h"
#include "shell/application_state.h"
#include "shell/resource_bundle.h"
#include "shell/shell_messages.h"

namespace wc {

namespace fs = std::filesystem;

namespace {

constexpr char16_t kTerminalDatabase[] = u"Wendrel.wdb";

enum class WriteOutcome { Written, NotCreated, WrittenShort };

// Writes the bytes to a temporary file beside the target and puts it in the
// target's place in one step, so that a failed write leaves the old file as
// it was (a half-written terminal database would lose its terminal code).
WriteOutcome WriteFileInPlace(const Text& devicePath, std::string_view bytes) {
    fs::path target = ToHostPath(devicePath);
    fs::path temporary = target;
    temporary += ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return WriteOutcome::NotCreated;
    std::size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
    bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    std::fclose(file);
    std::error_code ec;
    if (written != bytes.size() || !flushed) {
        fs::remove(temporary, ec);
        return WriteOutcome::WrittenShort;
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return WriteOutcome::NotCreated;
    }
    return WriteOutcome::Written;
}

// Writes one file; false after showing why it failed.
bool WriteInstalledFile(const Text& path, std::string_view bytes) {
    switch (WriteFileInPlace(path, bytes)) {
        case WriteOutcome::Written:
            return true;
        case WriteOutcome::NotCreated:
            ShowShellMessage(u"Error creating file!\r\n" + path);
            return false;
        case WriteOutcome::WrittenShort:
            ShowShellMessage(u"Error writing to file!\r\n" + path);
            return false;
    }
    return false;
}

Text ResourceText8(const ResourceBundle& resources, int id) {
    auto bytes = resources.Find(id);
    return bytes ? Text::FromLatin1(*bytes) : Text();
}

Text ReadStoredStamp(const Text& path) {
    auto bytes = ReadWholeFile(path);
    if (!bytes) return Text();
    return Text::FromLatin1(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// The terminal code of the terminal database; false when the database is
// there but its code cannot be read, so the install must not replace it.
bool SaveTerminalCode(ApplicationState& app, const Text& path, Text& code) {
    code.Empty();
    if (!FileExists(path)) return true;
    DatabaseConnection& connection = app.TerminalConnection;
    if (!connection.Open(path, Text(), 1000, false)) return false;
    bool failed = false;
    {
        Query query(&connection);
        code = ReadTerminalParameter(query, u"COD", &failed);
    }
    connection.Close();
    return !failed;
}

bool RestoreTerminalCode(ApplicationState& app, const Text& path, const Text& code) {
    if (code.IsEmpty() || !FileExists(path)) return true;
    DatabaseConnection& connection = app.TerminalConnection;
    if (!connection.Open(path, Text(), 1000, false)) return false;
    bool written = false;
    {
        Query query(&connection);
        written = WriteTerminalParameter(query, u"COD", code, false);
    }
    connection.Close();
    return written;
}

// Goes through the file list: items separated by U+0002, each a resource id,
// U+0005 and a file name; an empty item ends the list.
bool WriteListedFiles(const ResourceBundle& resources, const Text& programFolder) {
    auto listBytes = resources.Find(kResourceFileList);
    if (!listBytes) return true;
    Text list = Text::FromUtf8(*listBytes);
    int start = 0;
    while (start <= list.GetLength()) {
        int end = list.Find(u'\u0002', start);
        if (end < 0) end = list.GetLength();
        Text item = list.Mid(start, end - start);
        if (item.IsEmpty()) break;
        int split = item.Find(u'\u0005');
        Text idText = split < 0 ? item : item.Left(split);
        Text name = split < 0 ? Text() : item.Mid(split + 1);
        auto bytes = resources.Find(TextToInt(idText));
        if (bytes && !bytes->empty() && !WriteInstalledFile(programFolder + u"\\" + name, *bytes)) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

InstallResult RunFirstStartInstall(const ResourceBundle& resources, const Text& programFolder,
                                   ApplicationState& app) {
    InstallResult result;
    if (auto name = resources.Find(kResourceApplicationName)) result.applicationName = Text::FromUtf8(*name);
    const Text& application = result.applicationName;
    if (application.IsEmpty()) return result;

    Text stampFolder = programFolder.EndsWith(u"\\") ? programFolder : programFolder + u"\\";
    Text stampPath = stampFolder + application + u"\\" + application + u".WPT";
    Text buildStamp = ResourceText8(resources, kResourceBuildStamp);
    Text storedStamp = ReadStoredStamp(stampPath);
    if (!storedStamp.IsEmpty() && storedStamp == buildStamp) return result;

    Text terminalPath = programFolder + u"\\" + kTerminalDatabase;
    Text terminalCode;
    if (!SaveTerminalCode(app, terminalPath, terminalCode)) {
        ShowShellMessage(u"Error reading the terminal code!\r\n" + terminalPath);
        result.proceed = false;
        return result;
    }
    if (!WriteListedFiles(resources, programFolder)) {
        result.proceed = false;
        return result;
    }
    if (!RestoreTerminalCode(app, terminalPath, terminalCode)) {
        ShowShellMessage(u"Error writing the terminal code!\r\n" + terminalPath);
        result.proceed = false;
        return result;
    }
    result.startMode = u"2";

    auto package = resources.Find(kResourcePackagedProject);
    if (package && !package->empty()) {
        std::error_code ec;
        fs::create_directories(ToHostPath(programFolder + u"\\ToPDA"), ec);
        if (!WriteInstalledFile(programFolder + u"\\ToPDA\\" + application + u".WZP", *package)) {
            result.proceed = false;
            return result;
        }
    }
    // The stamp goes last: a start interrupted before it installs again. A
    // build without a package records it too, so that its later starts do
    // not replace the terminal database once more.
    std::error_code ec;
    fs::create_directories(ToHostPath(programFolder + u"\\" + application), ec);
    std::string stampBytes = buildStamp.ToTruncatedBytes();
    WriteFileInPlace(stampPath, stampBytes);
    return result;
}

}  // namespace wc
