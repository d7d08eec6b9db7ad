// Device path translation: one device root, case-insensitive lookup of
// existing names, and the reduction of outside names to safe ones.
#include "platform/device_fs.h"

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

namespace wc {

namespace fs = std::filesystem;

namespace {

// Guards configuredRoot. Both DeviceRoot and SetDeviceRoot take it.
std::mutex rootMutex;
fs::path configuredRoot;

// Both separators split the path, and empty components are dropped, so "\\a//b\\" gives {"a",
// "b"}. The leading separator is lost, so absolute and relative paths split alike.
std::vector<Text> SplitComponents(const Text& path) {
    std::vector<Text> parts;
    Text current;
    for (char16_t u : path.view()) {
        if (u == u'\\' || u == u'/') {
            if (!current.IsEmpty()) parts.push_back(current);
            current.Empty();
        } else {
            current += u;
        }
    }
    if (!current.IsEmpty()) parts.push_back(current);
    return parts;
}

// The entry of a folder whose name equals the component without regard to
// case; the component itself when nothing matches.
fs::path MatchEntry(const fs::path& folder, const Text& component) {
    fs::path exact = folder / HostPathFromText(component);
    std::error_code ec;
    // The exact name is tried first. symlink_status makes a dangling link count as present, and a
    // match here skips the folder scan. Otherwise the first case-insensitive match in directory
    // order wins.
    if (fs::exists(fs::symlink_status(exact, ec))) return exact;
    fs::directory_iterator it(folder, ec);
    // When the folder is missing or unreadable, the exact name is used, so later components simply
    // extend a path that does not exist.
    if (ec) return exact;
    for (const auto& entry : it) {
        if (TextFromHostPath(entry.path().filename()).EqualsNoCase(component)) return entry.path();
    }
    return exact;
}

// Compares whole components after weakly_canonical has resolved links and ".." in the existing
// part. A folder /r holds /r/a, but not /rx, because "r" and "rx" differ as components rather than
// as string prefixes.
bool IsInside(const fs::path& folder, const fs::path& candidate) {
    std::error_code ec;
    fs::path base = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    fs::path full = fs::weakly_canonical(candidate, ec);
    if (ec) return false;
    auto b = base.begin();
    auto c = full.begin();
    for (; b != base.end(); ++b, ++c) {
        if (c == full.end() || *b != *c) return false;
    }
    return true;
}

}  // namespace

fs::path DeviceRoot() {
    std::lock_guard lock(rootMutex);
    if (configuredRoot.empty()) {
        const char* env = std::getenv("WCLIENT_ROOT");
        // An empty $WCLIENT_ROOT counts as unset.
        configuredRoot = (env && *env) ? fs::path(env) : fs::current_path() / "device";
        configuredRoot = fs::absolute(configuredRoot).lexically_normal();
    }
    return configuredRoot;
}

void SetDeviceRoot(const fs::path& root) {
    std::lock_guard lock(rootMutex);
    configuredRoot = fs::absolute(root).lexically_normal();
}

Text ProgramFolder() {
    const char* env = std::getenv("WCLIENT_PROGRAM_FOLDER");
    if (env && *env) {
        Text folder = Text::FromUtf8(env);
        // Adds the leading and trailing backslash, so "App" becomes "\App\".
        if (!folder.StartsWith(u"\\")) folder = u"\\" + folder;
        if (!folder.EndsWith(u"\\")) folder += u'\\';
        return folder;
    }
    return Text(u"\\");
}

Text ModuleFileName() { return ProgramFolder() + u"WClient.exe"; }

Text TemporaryFolder() {
    const Text folder(u"\\Temp");
    std::error_code ec;
    // Any failure to create the folder is dropped into ec; the device path is returned regardless.
    fs::create_directories(ToHostPath(folder), ec);
    return folder;
}

fs::path ToHostPath(const Text& devicePath) {
    fs::path current = DeviceRoot();
    std::vector<fs::path> trail;
    for (const Text& component : SplitComponents(devicePath)) {
        // trail holds each host path reached, so ".." steps back to the previous one, and ".." at
        // the root is ignored. For example, "a\..\..\b" gives root/b.
        if (component == u".") continue;
        if (component == u"..") {
            if (!trail.empty()) {
                trail.pop_back();
                current = trail.empty() ? DeviceRoot() : trail.back();
            }
            continue;
        }
        // Each component is matched against the real entries of the folder reached so far, which
        // keeps lookup case-insensitive at every level.
        current = MatchEntry(current, component);
        trail.push_back(current);
    }
    return current;
}

std::optional<Text> ToDevicePath(const fs::path& hostPath) {
    fs::path root = DeviceRoot();
    fs::path full = fs::absolute(hostPath).lexically_normal();
    fs::path rel = full.lexically_relative(root);
    // The root itself yields a relative path of ".", which the loop skips, so it becomes "\" at
    // the return.
    if (rel.empty() || *rel.begin() == "..") {
        if (full == root) return Text(u"\\");
        return std::nullopt;
    }
    Text out;
    for (const auto& part : rel) {
        if (part == ".") continue;
        out += u'\\';
        out += TextFromHostPath(part);
    }
    return out.IsEmpty() ? Text(u"\\") : out;
}

Text SafeRelativeName(const Text& outsideName) {
    Text out;
    for (Text component : SplitComponents(outsideName)) {
        // A drive letter ("C:") only ever starts an absolute path.
        if (component.GetLength() == 2 && component[1] == u':') continue;
        Text clean;
        for (char16_t u : component.view()) {
            // Drops control characters and the characters that Windows file names cannot hold.
            if (u < 0x20 || u == u':' || u == u'*' || u == u'?' || u == u'"' || u == u'<' ||
                u == u'>' || u == u'|')
                continue;
            clean += u;
        }
        clean.TrimRight(u" .");
        clean.TrimLeft();
        // After the right trim, "..." or " . " become empty and are dropped along with "." and
        // "..".
        if (clean.IsEmpty() || clean == u"." || clean == u"..") continue;
        if (!out.IsEmpty()) out += u'\\';
        out += clean;
    }
    return out;
}

Text SafeFileName(const Text& outsideName) {
    Text rel = SafeRelativeName(outsideName);
    // ReverseFind gives -1 when there is no backslash, and then the whole name is returned.
    int slash = rel.ReverseFind(u'\\');
    return slash < 0 ? rel : rel.Mid(slash + 1);
}

std::optional<fs::path> JoinInside(const fs::path& folder, const Text& outsideName) {
    Text rel = SafeRelativeName(outsideName);
    // A name that reduces to nothing gives nullopt, not the folder itself.
    if (rel.IsEmpty()) return std::nullopt;
    fs::path result = folder;
    for (const Text& component : SplitComponents(rel)) result = MatchEntry(result, component);
    // The name is already free of "..", but a link inside the folder can still lead out; the
    // canonical comparison catches that.
    if (!IsInside(folder, result)) return std::nullopt;
    return result;
}

// The file system takes its names as UTF-8 bytes.
fs::path HostPathFromText(const Text& hostPathText) { return fs::path(hostPathText.ToUtf8()); }

Text TextFromHostPath(const fs::path& p) { return Text::FromUtf8(p.string()); }

}  // namespace wc
