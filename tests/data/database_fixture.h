// Shared helpers of the database tests: a temporary device root, statements
// and single values through a Query, the bytes of a file, and the sqlite3
// shell as an outside reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/database_connection.h"
#include "data/query.h"
#include "support/temp_root.h"

namespace wc::test {

class DatabaseTest : public ::testing::Test {
protected:
    std::filesystem::path Host(const Text& devicePath) const { return ToHostPath(devicePath); }

    static void Run(DatabaseConnection& connection, const Text& sql) {
        Query query(&connection);
        ASSERT_TRUE(query.Execute(sql)) << query.lastError.ToUtf8();
    }

    // The first cell of a reading statement, or "<error>" with the reason.
    static std::string Value(DatabaseConnection& connection, const Text& sql) {
        Query query(&connection);
        if (!query.Execute(sql)) return "<error> " + query.lastError.ToUtf8();
        query.MoveFirst();
        return query.GetFieldText(0).ToUtf8();
    }

    static std::string FileBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static bool Contains(const std::string& haystack, const std::string& needle) {
        return haystack.find(needle) != std::string::npos;
    }

    // What the sqlite3 shell prints for a statement on a file, errors included.
    static std::string Shell(const std::filesystem::path& path, const std::string& sql) {
        std::string command = "sqlite3 -batch -readonly '" + path.string() + "' \"" + sql + "\" 2>&1";
        std::string output;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
            pclose(pipe);
        }
        while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
        return output;
    }

    TempRoot root_;
};

}  // namespace wc::test
