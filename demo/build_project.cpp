// wclient-project: makes one database file of a project, keyed as the client
// opens it, from SQL text files or from a plain SQLite database.
//
//   wclient-project [--root=DEVICE_ROOT] <output folder> <file name> package|data|plain <source>...
//   wclient-project [--root=DEVICE_ROOT] encipher < key.txt
//
// "package" keys the file with the project-package key (a project's .WPR);
// "data" keys it with the data key the project's .WPR beside it sets in
// DB_ENCRYPT_KEY (plain when it sets none), as the client opens the .WDB;
// "plain" leaves it unkeyed. Each source is a file of SQL statements, run in
// order, or else a single plain SQLite database, which is copied and keyed.
// "encipher" turns the first line of its input into the value DB_ENCRYPT_KEY
// holds. The secrets file that may replace the built-in keys is looked for
// where the client looks: in the program folder of the device root
// ($WCLIENT_ROOT, else ./device), or of --root. The file is built under a
// temporary name and takes its own only when whole, so a failed build leaves
// the folder as it was. The demo project is built with this tool.
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "data/database_connection.h"
#include "data/query.h"
#include "data/terminal_parameters.h"
#include "foundation/secrets.h"
#include "foundation/text_cipher.h"
#include "platform/device_fs.h"
#include "shell/project_keys.h"

namespace {

constexpr char kUsage[] =
    "usage: wclient-project [--root=DEVICE_ROOT] <output folder> <file name> package|data|plain <source>...\n"
    "       wclient-project [--root=DEVICE_ROOT] encipher < key.txt\n"
    "  package    key the file with the project-package key (the project's .WPR)\n"
    "  data       the project's .WDB, keyed with the key its .WPR (already in the output\n"
    "             folder) sets in DB_ENCRYPT_KEY, or plain when it sets none\n"
    "  plain      leave the file without a key\n"
    "  source     SQL text files run in order, or one plain SQLite database\n"
    "  encipher   print the DB_ENCRYPT_KEY value for the key text on the first input line\n"
    "  --root     the device root whose wclient-secrets.ini holds the keys\n"
    "             (default: $WCLIENT_ROOT, else ./device, as for wclient)\n"
    "Example, in the source folder:\n"
    "  wclient-project device/demo demo.WPR package demo/schema.sql demo/demo.sql\n";

constexpr const char* kKinds[] = {"package", "data", "plain"};

int Fail(const std::string& message) {
    std::fprintf(stderr, "wclient-project: %s\n", message.c_str());
    return 1;
}

bool IsSqliteFile(const std::string& path) {
    char header[16] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(header, sizeof header) && std::memcmp(header, "SQLite format 3", 16) == 0;
}

// SQLite's message without the statement text the query adds after it.
std::string FirstLine(const wc::Text& message) {
    std::string text = message.ToUtf8();
    return text.substr(0, text.find_first_of("\r\n"));
}

// Runs one SQL file statement by statement, so a failure names the line the
// statement starts on: "shop.sql:12: no such table: MFPGX".
bool RunSqlFile(wc::Query& query, const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::string statement;
    std::string line;
    int lineNumber = 0;
    int startLine = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (statement.empty()) {
            // Blank and comment lines between statements start none.
            std::size_t first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos || line.compare(first, 2, "--") == 0) continue;
            startLine = lineNumber;
        }
        statement += line;
        statement += '\n';
        if (!sqlite3_complete(statement.c_str())) continue;
        if (!query.Execute(wc::Text::FromUtf8(statement))) {
            error = path + ":" + std::to_string(startLine) + ": " + FirstLine(query.lastError);
            return false;
        }
        statement.clear();
    }
    if (!statement.empty() && !query.Execute(wc::Text::FromUtf8(statement))) {
        error = path + ":" + std::to_string(startLine) + ": " + FirstLine(query.lastError);
        return false;
    }
    return true;
}

// The data key the project's definition sets, read as the client reads it.
bool DataKeyOf(const std::filesystem::path& definition, const wc::Text& packageKey, const wc::Text& storedPasswordKey,
               wc::Text& key, std::string& error) {
    if (!std::filesystem::exists(definition)) {
        error = definition.string() + ": not found: build the project's .WPR first (the data key is its DB_ENCRYPT_KEY)";
        return false;
    }
    wc::SetDeviceRoot(definition.parent_path());
    const wc::Text devicePath = u"\\" + wc::Text::FromUtf8(definition.filename().string());
    wc::DatabaseConnection connection;
    if (!connection.Open(devicePath, packageKey, 1000, true) || !connection.IsSchemaReadable()) {
        error = definition.string() + ": not a project keyed with the project-package key (" +
                connection.LastOpenError() + ")";
        return false;
    }
    wc::Query query(&connection);
    bool failed = false;
    key = wc::DecipherText(wc::ReadTerminalParameter(query, u"DB_ENCRYPT_KEY", &failed), storedPasswordKey);
    connection.Close();
    if (failed) {
        error = definition.string() + ": cannot read DB_ENCRYPT_KEY from MFTER (" + query.lastError.ToUtf8() + ")";
        return false;
    }
    return true;
}

// Makes the file at a device path of the root with the key from the
// sources. "" on success, else the reason.
std::string BuildFile(const wc::Text& devicePath, const wc::Text& key, const std::vector<std::string>& sources) {
    wc::DatabaseConnection connection;
    if (sources.size() == 1 && IsSqliteFile(sources[0])) {
        std::error_code ec;
        std::filesystem::copy_file(sources[0], wc::ToHostPath(devicePath), ec);
        if (ec) return "cannot copy " + sources[0] + ": " + ec.message();
        if (!connection.Open(devicePath, wc::Text(), 1000, false) || !connection.IsSchemaReadable())
            return sources[0] + ": not a plain SQLite database (" + connection.LastOpenError() + ")";
        if (!key.IsEmpty() && !connection.ChangeKey(key)) return "cannot key the copy of " + sources[0];
        connection.Close();
        return {};
    }
    for (const std::string& source : sources) {
        if (IsSqliteFile(source)) return source + ": a database is copied only as the one source";
    }
    if (!connection.Open(devicePath, key, 1000, false)) return "cannot create the file";
    // The files hold many statements, some with texts the guard would stop.
    connection.injectionGuard = false;
    wc::Query query(&connection);
    std::string error;
    for (const std::string& source : sources) {
        if (!RunSqlFile(query, source, error)) return error;
    }
    connection.Close();
    return {};
}

void RemoveWithCompanions(const std::filesystem::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix, ec);
}

int Encipher(const wc::Text& storedPasswordKey) {
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return Fail("encipher: no key text on the first input line");
    std::printf("%s\n", wc::EncipherText(wc::Text::FromUtf8(line), storedPasswordKey).ToUtf8().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!args.empty() && args[0].rfind("--root=", 0) == 0) {
        wc::SetDeviceRoot(args[0].substr(7));
        args.erase(args.begin());
    }
    // The secrets are read before anything moves the root; a file others can
    // read gives no key, as for the client, rather than a file made with the
    // built-in key in place of the user's.
    wc::SetSecretsFolder(wc::ProgramFolder());
    if (const wc::Text refusal = wc::SecretsFileRefusal(); !refusal.IsEmpty()) return Fail(refusal.ToUtf8());
    const wc::Text packageKey = wc::ProjectPackageKey();
    const wc::Text storedPasswordKey = wc::StoredPasswordKey();

    if (args.size() == 1 && args[0] == "encipher") return Encipher(storedPasswordKey);
    if (args.size() < 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string& kind = args[2];
    if (std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds)) {
        std::fprintf(stderr, "wclient-project: unknown kind \"%s\": use package, data or plain\n%s", kind.c_str(),
                     kUsage);
        return 2;
    }
    const std::filesystem::path folder = args[0];
    const std::string fileName = args[1];
    if (fileName.find('/') != std::string::npos || fileName.find('\\') != std::string::npos)
        return Fail(fileName + ": give a file name; the folder is the first argument");
    const std::vector<std::string> sources(args.begin() + 3, args.end());

    wc::Text key;
    if (kind == "package") key = packageKey;
    std::string error;
    if (kind == "data" &&
        !DataKeyOf(folder / (std::filesystem::path(fileName).stem().string() + ".WPR"), packageKey, storedPasswordKey,
                   key, error))
        return Fail(error);

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Fail(folder.string() + ": cannot create the folder: " + ec.message());
    wc::SetDeviceRoot(folder);
    const std::string partName = fileName + ".part";
    const std::filesystem::path part = folder / partName;
    RemoveWithCompanions(part);
    error = BuildFile(u"\\" + wc::Text::FromUtf8(partName), key, sources);
    if (error.empty()) {
        std::filesystem::rename(part, folder / fileName, ec);
        if (ec) error = "cannot replace " + (folder / fileName).string() + ": " + ec.message();
    }
    if (!error.empty()) {
        RemoveWithCompanions(part);
        return Fail(fileName + ": " + error + " (nothing written)");
    }
    return 0;
}
