// Placing received files by their function files: each data file in the
// working folder (\ToPDA\Temp or \ToPDA\TempR) has a companion "<name>.FUN"
// holding one letter: "A" appends it to the target, "R" replaces the
// target, "C" keeps the target and places the file under the first free
// name "<stem>_<n>.<ext>". A pair that was placed leaves the working folder;
// what could not be placed stays for the next call. A pair that no call
// could ever place (a data file named like a working folder or a function
// file) is removed, so what a broken session left behind never blocks the
// sessions after it.
#include <cstdio>
#include <filesystem>
#include <set>

#include "comms/sync_server_link.h"
#include "foundation/files.h"
#include "foundation/system_services.h"
#include "platform/clock.h"
#include "platform/device_fs.h"

namespace wc::link {

namespace {

constexpr std::size_t kCopyBufferSize = 1000;

std::FILE* OpenDeviceFile(const Text& path, const char* mode) {
    return std::fopen(ToHostPath(path).c_str(), mode);
}

bool MoveDeviceFile(const Text& from, const Text& to) {
    return std::rename(ToHostPath(from).c_str(), ToHostPath(to).c_str()) == 0;
}

// A function file that will not go even after a second try, one second
// later, ends the call.
bool DeleteWithRetry(const Text& path) {
    if (DeleteDeviceFile(path)) return true;
    GetClock().Sleep(1000);
    return DeleteDeviceFile(path);
}

}  // namespace

int SyncServerLink::ProcessFunctionFiles(const Text& subfolder, const Text& target) {
    ResetIdleTimer();
    ShowStatus(1, StatusText(35), false);
    Text working = settings_.receiveFolder + u"\\" + subfolder + u"\\";
    // A letter other than A, R and C is left alone; remembering it keeps the
    // search from returning it for ever.
    std::set<Text> skipped;
    for (;;) {
        Text functionName;
        {
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(ToHostPath(working), ec)) {
                if (entry.is_directory(ec)) continue;
                Text name = TextFromHostPath(entry.path().filename());
                if (!WildcardMatch(u"*.FUN", name.view()) || skipped.count(name)) continue;
                if (functionName.IsEmpty() || name < functionName) functionName = name;
            }
        }
        Text dataName = functionName.Left(functionName.GetLength() - 4);
        Text dataPath = working + dataName;
        Text functionPath = working + functionName;
        // A data file named like a function file has its own function file
        // beside it ("X.FUN" beside "X.FUN.FUN"): that pair is the one found.
        if (!functionName.IsEmpty() && FileExists(functionPath + u".FUN")) {
            dataName = functionName;
            dataPath = functionPath;
            functionPath += u".FUN";
        }
        if (!functionName.IsEmpty() && !IsPlaceableReceivedName(dataName)) {
            DeleteDeviceFile(dataPath);
            if (!DeleteWithRetry(functionPath)) {
                lastError_ = u"Error deleting temporary file\r\n" + LastErrorText(false);
                return 22;
            }
            continue;
        }
        Text letter = functionName.IsEmpty() ? Text() : ReadTextFile(functionPath);
        if (letter.IsEmpty()) {
            ShowStatus(2, Text(), false);
            return 0;
        }
        ShowStatus(2, dataName, false);
        ResetIdleTimer();
        Text destination = target.IsEmpty() ? settings_.receiveFolder + u"\\" + dataName : target;

        if (letter == u"A") {
            std::FILE* probe = OpenDeviceFile(destination, "rb");
            if (probe) {
                std::fclose(probe);
            } else {
                letter = u"R";
            }
        }
        if (letter == u"A") {
            std::FILE* out = OpenDeviceFile(destination, "ab");
            if (!out) {
                lastError_ = u"Error opening target file!";
                return 21;
            }
            std::FILE* in = OpenDeviceFile(dataPath, "rb");
            if (!in) {
                std::fclose(out);
                lastError_ = u"Error opening temporary source file!";
                return 21;
            }
            char buffer[kCopyBufferSize];
            // A UTF-16 text appended to another keeps one byte-order mark.
            std::size_t got = std::fread(buffer, 1, 2, in);
            bool first = true;
            while (got > 0) {
                bool byteOrderMark = first && got == 2 && static_cast<unsigned char>(buffer[0]) == 0xFF &&
                                     static_cast<unsigned char>(buffer[1]) == 0xFE;
                if (!byteOrderMark && std::fwrite(buffer, 1, got, out) != got) {
                    std::fclose(in);
                    std::fclose(out);
                    lastError_ = u"Error writing to target file!";
                    return 21;
                }
                first = false;
                got = std::fread(buffer, 1, kCopyBufferSize, in);
            }
            std::fclose(in);
            if (std::fclose(out) != 0) {
                lastError_ = u"Error writing to target file!";
                return 21;
            }
            DeleteDeviceFile(functionPath);
            DeleteDeviceFile(dataPath);
            continue;
        }
        if (letter != u"R" && letter != u"C") {
            skipped.insert(functionName);
            continue;
        }
        Text placed = destination;
        if (letter == u"R") {
            DeleteDeviceFile(destination);
        } else {
            // The extension is the file name's: a dot in a folder of the
            // path ("\\W.Client\\ToPDA\\DATA") is no extension.
            int dot = destination.ReverseFind(u'.');
            if (dot < destination.ReverseFind(u'\\')) dot = -1;
            Text stem = dot >= 0 ? destination.Left(dot) : destination;
            Text extension = dot >= 0 ? destination.Mid(dot + 1) : Text();
            for (int n = 1; FileExists(placed); ++n) placed = stem + u"_" + IntText(n) + u"." + extension;
        }
        if (!MoveDeviceFile(dataPath, placed)) {
            lastError_ = u"Error renaming temporary file to target file!\r\n" + LastErrorText(false);
            return 21;
        }
        if (!DeleteWithRetry(functionPath)) {
            lastError_ = u"Error deleting temporary file\r\n" + LastErrorText(false);
            return 22;
        }
    }
}

}  // namespace wc::link
