// A project for the synchronisation tests: a definition database with MFTAB,
// MFTBC, MFIND and MFODB and a data database, both under a temporary device
// root; message boxes answered and recorded; a progress list in memory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database_connection.h"
#include "data/query.h"
#include "platform/message_box.h"
#include "support/temp_root.h"
#include "sync/transfer_context.h"

namespace wc::test {

// Keeps progress lines in memory; InsertItem takes an index from 0 to the current count, as vector
// insert does.
class MemoryProgressList : public ProgressList {
public:
    int ItemCount() const override { return static_cast<int>(rows.size()); }
    void InsertItem(int index, const Text& text) override { rows.insert(rows.begin() + index, text.ToUtf8()); }
    std::vector<std::string> rows;
};

class SyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler it replaces is kept so TearDown can put it back.
        previousHandler_ = SetMessageBoxHandler([this](const Text& text, const Text&, unsigned) {
            messages.push_back(text.ToUtf8());
            return kIdOk;
        });
        // The paths are relative to the device root set up by root_, which is constructed before
        // these connections.
        ASSERT_TRUE(definition.Open(u"\\demo.WPR", Text(), 1000, false));
        ASSERT_TRUE(data.Open(u"\\demo.WDB", Text(), 1000, false));
        Run(definition,
            u"Create Table MFTAB (TABIDO INTEGER, TABTAB TEXT, TABIDP INTEGER, TABSYN TEXT, TABFLT TEXT, TABFVR TEXT)");
        Run(definition,
            u"Create Table MFTBC (TBCIDO INTEGER, TBCCOL TEXT, TBCTYP INTEGER, TBCSIZ TEXT, TBCDEC TEXT, "
            u"TBCKEY INTEGER, TBCORD INTEGER, TBCSYN TEXT, TBCTPD INTEGER, TBCMSK TEXT, TBCIMK TEXT, TBCTPC INTEGER)");
        Run(definition,
            u"Create Table MFIND (INDIDI INTEGER, INDIDO INTEGER, INDTBL TEXT, INDCOL TEXT, INDWAY INTEGER, "
            u"INDORD INTEGER)");
        Run(definition,
            u"Create Table MFODB (ODBIDP INTEGER, ODBNUM INTEGER, ODBTYP INTEGER, ODBODB TEXT, ODBDBN TEXT, "
            u"ODBOUS TEXT, ODBOPW TEXT, ODBOLP TEXT, ODBPRT TEXT, ODBCST TEXT, ODBLTM TEXT, ODBRTM TEXT, "
            u"ODBUAQ TEXT, ODBNLO TEXT, ODBPRF TEXT, ODBPTH TEXT)");
    }
    // Restores the earlier handler, so later tests do not record into a destroyed fixture.
    void TearDown() override { SetMessageBoxHandler(previousHandler_); }

    // A fatal assertion here ends only this helper; the SQL and the database error are printed
    // with the failure.
    static void Run(DatabaseConnection& connection, const Text& sql) {
        Query query(&connection);
        ASSERT_TRUE(query.Execute(sql)) << sql.ToUtf8() << ": " << query.lastError.ToUtf8();
    }
    // Every row of a reading statement, cells joined by "|", rows by ";".
    static std::string Rows(DatabaseConnection& connection, const Text& sql) {
        Query query(&connection);
        if (!query.Execute(sql)) return "<error> " + query.lastError.ToUtf8();
        std::string out;
        for (query.MoveFirst(); !query.IsEof(); query.MoveNext()) {
            if (!out.empty()) out += ";";
            for (int c = 0; c < query.ColumnCount(); ++c) {
                if (c) out += "|";
                out += query.GetFieldText(c).ToUtf8();
            }
        }
        return out;
    }

    // Profile 0 by default. TABSYN is always 'N'.
    void AddTable(int id, const std::u16string& name, int profile = 0) {
        Run(definition, u"Insert Into MFTAB (TABIDO, TABTAB, TABIDP, TABSYN) Values(" + IntText(id) + u", '" +
                            Text(name) + u"', " + IntText(profile) + u", 'N')");
    }
    // type, size, decimals as stored; key 1 for a key column.
    void AddColumn(int table, const std::u16string& name, int type, const std::u16string& size, int key, int order,
                   const std::u16string& mask = u"") {
        // Decimals are always stored as '2'. TBCSYN is 'N', and TBCTPD and TBCTPC are 1. The mask
        // goes into both TBCMSK and TBCIMK.
        Run(definition, u"Insert Into MFTBC Values(" + IntText(table) + u", '" + Text(name) + u"', " + IntText(type) +
                            u", '" + Text(size) + u"', '2', " + IntText(key) + u", " + IntText(order) + u", 'N', 1, '" +
                            Text(mask) + u"', '" + Text(mask) + u"', 1)");
    }
    void AddIndexColumn(int index, int table, const std::u16string& tableName, const std::u16string& column, int way,
                        int order) {
        // One MFIND row per column of an index; the same index number groups the columns, and
        // `order` places each one within the index.
        Run(definition, u"Insert Into MFIND Values(" + IntText(index) + u", " + IntText(table) + u", '" +
                            Text(tableName) + u"', '" + Text(column) + u"', " + IntText(way) + u", " +
                            IntText(order) + u")");
    }

    // Declared before the connections, so it is destroyed after them and the databases are closed
    // before the temporary root goes.
    TempRoot root_;
    DatabaseConnection definition;
    DatabaseConnection data;
    std::vector<std::string> messages;
    // Starts empty for each test.
    MemoryProgressList progress;

private:
    MessageBoxHandler previousHandler_;
};

}  // namespace wc::test
