// Finding and starting helper programs with posix_spawn.
#include "platform/helper_program.h"

#include <spawn.h>
#include <unistd.h>

#include <string>

#include "platform/device_fs.h"

extern char** environ;

namespace wc {

namespace fs = std::filesystem;

std::optional<fs::path> FindHelperProgram(const Text& deviceFolder, const Text& name) {
    Text folder = deviceFolder.EndsWith(u"\\") ? deviceFolder : deviceFolder + u"\\";
    Text candidates[2] = {name, name};
    if (name.Right(4).EqualsNoCase(u".exe")) candidates[1] = name.Left(name.GetLength() - 4);
    for (const Text& candidate : candidates) {
        fs::path host = ToHostPath(folder + candidate);
        std::error_code ec;
        if (fs::is_regular_file(host, ec) && access(host.c_str(), X_OK) == 0) return host;
    }
    return std::nullopt;
}

bool StartHelperProgram(const Text& deviceFolder, const Text& name, const Text& commandLine) {
    auto program = FindHelperProgram(deviceFolder, name);
    if (!program) return false;
    std::string path = program->string();
    std::string argument = commandLine.ToUtf8();
    char* argv[] = {path.data(), argument.data(), nullptr};
    pid_t child = 0;
    return posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, environ) == 0;
}

}  // namespace wc
