// Builds a database file from SQL texts: the demo project at build time and
// the projects of the shell tests are made this way, so both follow the one
// schema in demo/schema.sql. Not part of the client.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/database_connection.h"
#include "data/query.h"
#include "platform/device_fs.h"

namespace wc::demo {

inline bool ReadSqlFile(const std::string& hostPath, std::string& text) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Creates the database at a device path afresh with the key ("" plain) and
// runs the SQL texts in order. "" on success, else the reason.
inline Text BuildDatabase(const Text& devicePath, const Text& key, const std::vector<std::string>& sqlTexts) {
    std::error_code ec;
    std::filesystem::path host = ToHostPath(devicePath);
    std::filesystem::create_directories(host.parent_path(), ec);
    std::filesystem::remove(host, ec);
    DatabaseConnection connection;
    if (!connection.Open(devicePath, key, 1000, false)) return u"cannot create " + devicePath;
    // The texts hold many statements each.
    connection.injectionGuard = false;
    Query query(&connection);
    for (const std::string& sql : sqlTexts) {
        if (!query.Execute(Text::FromUtf8(sql))) return query.lastError;
    }
    connection.Close();
    return Text();
}

}  // namespace wc::demo
