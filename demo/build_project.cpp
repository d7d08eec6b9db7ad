// wclient-project: makes one database file of a project, keyed as the client
// opens it, from SQL text files or from a plain SQLite database.
//
//   wclient-project [--root=DEVICE_ROOT] <output folder> <file name> package|plain <source>...
//
// "package" keys the file with the project-package key (a project's .WPR),
// "plain" leaves it unkeyed (a .WDB without DB_ENCRYPT_KEY). Each source is a
// file of SQL statements, run in order, or else a single plain SQLite
// database, which is copied and keyed. The key is the one the client uses
// with the secrets of --root (its wclient-secrets.ini), else the built-in one.
// The output file is made afresh. The demo project is built with this tool.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "demo/project_builder.h"
#include "foundation/secrets.h"
#include "shell/project_keys.h"

namespace {

constexpr char kUsage[] =
    "usage: wclient-project [--root=DEVICE_ROOT] <output folder> <file name> package|plain <source>...\n"
    "  package    key the file with the project-package key (a project's .WPR)\n"
    "  plain      leave it without a key (the project's .WDB)\n"
    "  source     SQL text files run in order, or one plain SQLite database\n"
    "  --root     take the key from this device root's wclient-secrets.ini\n"
    "Example: wclient-project device/shop shop.WPR package shop.sql\n";

bool IsSqliteFile(const std::string& path) {
    char header[16] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(header, sizeof header) && std::memcmp(header, "SQLite format 3", 16) == 0;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "wclient-project: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string keyRoot;
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!args.empty() && args[0].rfind("--root=", 0) == 0) {
        keyRoot = args[0].substr(7);
        args.erase(args.begin());
    }
    if (args.size() < 4 || (args[2] != "package" && args[2] != "plain")) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string folder = args[0];
    const std::string fileName = args[1];
    const bool keyed = args[2] == "package";
    const std::vector<std::string> sources(args.begin() + 3, args.end());

    // The key is read where the client will read it; by default the output
    // folder stands for the device root, so that the developer's own secrets
    // do not change the demo's key.
    wc::SetDeviceRoot(keyRoot.empty() ? folder : keyRoot);
    // A secrets file others can read gives no key: the built-in one in its
    // place would make a file the client then refuses to open.
    if (const wc::Text refusal = keyed ? wc::SecretsFileRefusal() : wc::Text(); !refusal.IsEmpty())
        return Fail(refusal.ToUtf8());
    const wc::Text key = keyed ? wc::ProjectPackageKey() : wc::Text();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Fail(folder + ": cannot create the folder: " + ec.message());
    wc::SetDeviceRoot(folder);
    const wc::Text devicePath = u"\\" + wc::Text::FromUtf8(fileName);

    if (sources.size() == 1 && IsSqliteFile(sources[0])) {
        const std::filesystem::path target = std::filesystem::path(folder) / fileName;
        std::filesystem::copy_file(sources[0], target, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) return Fail(target.string() + ": cannot copy " + sources[0] + ": " + ec.message());
        wc::DatabaseConnection connection;
        if (!connection.Open(devicePath, wc::Text(), 1000, false) || !connection.IsSchemaReadable())
            return Fail(sources[0] + ": not a plain SQLite database (" + connection.LastOpenError() + ")");
        if (keyed && !connection.ChangeKey(key)) {
            connection.Close();
            std::filesystem::remove(target, ec);
            return Fail(target.string() + ": cannot key the copy");
        }
        connection.Close();
        return 0;
    }

    std::vector<std::string> texts;
    for (const std::string& source : sources) {
        std::string text;
        if (IsSqliteFile(source)) return Fail(source + ": a database is copied only as the one source");
        if (!wc::demo::ReadSqlFile(source, text)) return Fail(source + ": " + std::strerror(errno));
        texts.push_back(std::move(text));
    }
    wc::Text error = wc::demo::BuildDatabase(devicePath, key, texts);
    if (!error.IsEmpty()) return Fail(fileName + ": " + error.ToUtf8());
    return 0;
}
