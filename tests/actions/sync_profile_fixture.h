// The fixture of the actions that work with synchronisation profiles: the
// running project of the database action tests with a whole MFSYN table,
// profiles added by column, an attached sub-project with a table of its
// own, and a run of one routine by its number through the recording reader.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "actions/action_families.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "database_action_fixture.h"
#include "foundation/text_cipher.h"
#include "interpreter/actions.h"

namespace wc::test {

inline constexpr char16_t kSyncProfileColumns[] =
    u"SYNNUM Integer, SYNDSC Text, SYNTIP Integer, SYNPRT Text, SYNBDR Integer, SYNPAR Integer, SYNDTB Integer, "
    u"SYNSTB Integer, SYNFLX Integer, SYNTMO Integer, SYNTNT Integer, SYNTMW Integer, SYNREC Text, SYNALT Text, "
    u"SYNNOM Text, SYNSRV Text, SYNTEL Text, SYNUSR Text, SYNPWD Text, SYNMPW Text, SYNCMG Text, SYNENC Integer";

class SyncProfileActionTest : public DatabaseActionTest {
protected:
    void SetUp() override {
        DatabaseActionTest::SetUp();
        Run(*state_.ProjectConnection, u"Drop Table MFSYN");
        Run(*state_.ProjectConnection, u"Create Table MFSYN(" + Text(kSyncProfileColumns) + u")");
        state_.TerminalNumber = u"42";
        state_.ClientVersionText = u"V4.0.0 2019-02-05";
    }

    // A profile row: the columns given, with texts framed as SQL values.
    // The server password is given in clear and stored enciphered.
    void AddSyncProfile(int number, std::map<std::string, std::string> columns, const Text& table = u"MFSYN") {
        Text names = u"SYNNUM";
        Text values = IntText(number);
        for (const auto& [column, value] : columns) {
            Text stored = Text::FromUtf8(value);
            if (column == "SYNMPW" || column == "SYNPWD") stored = EncipherText(stored, StoredPasswordKey());
            names += u", " + Text::FromUtf8(column);
            values += u", '" + DoubleApostrophes(stored) + u"'";
        }
        Run(*state_.ProjectConnection, u"Insert Into " + table + u"(" + names + u") Values(" + values + u")");
    }

    // A sub-project "SUB" attached to the project, with its own MFSYN.
    void AttachSubProject() {
        {
            DatabaseConnection sub;
            ASSERT_TRUE(sub.Open(u"\\Sub.WPR", u"", 1000, false));
            Run(sub, u"Create Table MFSYN(" + Text(kSyncProfileColumns) + u")");
        }
        Query hold(state_.ProjectConnection.get());
        ASSERT_TRUE(hold.CommitExclusiveTransaction());
        Run(*state_.ProjectConnection,
            u"Attach Database '" + Text::FromUtf8(Host(u"\\Sub.WPR").string()) + u"' As SUB");
        ASSERT_TRUE(hold.BeginExclusiveTransaction());
        state_.SubProjectAliases = u";SUB";
    }

    std::string ProfileColumn(int number, const Text& column, const Text& table = u"MFSYN") {
        return Value(*state_.ProjectConnection,
                     u"Select " + column + u" From " + table + u" Where SYNNUM = " + IntText(number));
    }

    // Runs the routine of an action number with the pieces joined by U+0002.
    int Do(int number, const std::vector<Text>& pieces) {
        Text parameters;
        for (std::size_t i = 0; i < pieces.size(); ++i) parameters += (i ? Text(u"\x0002") : Text()) + pieces[i];
        ProjectForm form(state_, formPrefix_);
        ActionCall call = Call({});
        call.parameters = parameters;
        RecordingReader reader(form, call, record_);
        return RoutineOf(number)(reader);
    }
};

}  // namespace wc::test
