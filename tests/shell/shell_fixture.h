// Shared ground of the shell tests: a temporary device root, message boxes
// answered by script and recorded, and projects and terminal databases made
// from SQL on the project schema.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "data/database_connection.h"
#include "data/query.h"
#include "demo/project_builder.h"
#include "platform/message_box.h"
#include "shell/project_keys.h"
#include "shell/project_sync.h"
#include "support/temp_root.h"
#include "support/text_printer.h"

namespace wc::test {

inline constexpr char kDefaultDataSql[] = "CREATE TABLE NOTES (NOTIDN NUMERIC, M_SYN TEXT);";

inline std::string ProjectSchema() {
    std::string text;
    EXPECT_TRUE(demo::ReadSqlFile(WC_PROJECT_SCHEMA, text));
    return text;
}

// A project folder \<name> with its definition database (the schema, a
// project row, a first page and the given SQL) and a data database.
inline void MakeProject(const Text& name, const std::string& extraSql = "",
                        const std::string& dataSql = kDefaultDataSql) {
    Text folder = u"\\" + name + u"\\";
    std::string basics =
        "INSERT INTO MFPRJ (PRJIDF) VALUES ('" + name.ToUtf8() + "');"
        "INSERT INTO MFPAG (PAGIDJ, PAGFPG, PAGTIT, PAGWDT, PAGHGT, PAGFSC) VALUES (1, 1, '" +
        name.ToUtf8() + " main', 240, 320, 1);";
    Text error = demo::BuildDatabase(folder + name + u".WPR", ProjectPackageKey(), {ProjectSchema(), basics, extraSql});
    ASSERT_EQ(error, u"") << name.ToUtf8();
    error = demo::BuildDatabase(folder + name + u".WDB", Text(), {dataSql});
    ASSERT_EQ(error, u"");
}

// The terminal database; a code of "" leaves COD out.
inline void MakeTerminalDatabase(const Text& path, const std::string& code) {
    std::string sql = "CREATE TABLE MFTER (TERPAR TEXT, TERVAL TEXT, TERST3 TEXT);";
    if (!code.empty()) sql += "INSERT INTO MFTER (TERPAR, TERVAL) VALUES ('COD', '" + code + "');";
    ASSERT_EQ(demo::BuildDatabase(path, Text(), {sql}), u"");
}

// One value read through a fresh connection, "<error>" when it fails.
inline Text Value(const Text& path, const Text& key, const Text& sql) {
    DatabaseConnection connection;
    if (!connection.Open(path, key, 1000, false)) return u"<error>";
    Query query(&connection);
    if (!query.Execute(sql)) return u"<error>";
    query.MoveFirst();
    return query.GetFieldText(0);
}

// Records the synchronisation runs that the launcher and project opening ask for.
class RecordingSync : public ProjectSynchronizer {
public:
    void Run(ApplicationState&, const ProjectSyncRequest& request) override { runs.push_back(request); }
    std::vector<ProjectSyncRequest> runs;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousHandler_ = SetMessageBoxHandler([this](const Text& text, const Text&, unsigned type) {
            messages.push_back(text);
            if (answers.empty()) return DefaultMessageBoxAnswer(type);
            int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    void TearDown() override { SetMessageBoxHandler(previousHandler_); }

    static std::string Schema() { return ProjectSchema(); }
    static void MakeProject(const Text& name, const std::string& extraSql = "",
                            const std::string& dataSql = kDefaultDataSql) {
        test::MakeProject(name, extraSql, dataSql);
    }
    static void MakeTerminalDatabase(const Text& path, const std::string& code) {
        test::MakeTerminalDatabase(path, code);
    }
    static Text Value(const Text& path, const Text& key, const Text& sql) { return test::Value(path, key, sql); }

    TempRoot root_;
    std::vector<Text> messages;
    std::deque<int> answers;

private:
    MessageBoxHandler previousHandler_;
};

}  // namespace wc::test
