// Action lists kept between runs: a list is read from MFACT once and again
// only when the project definition may have changed, however it changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/database_connection.h"
#include "data/query.h"
#include "fixtures.h"
#include "interpreter/action_call_reader.h"
#include "platform/device_fs.h"

namespace wc {
namespace {

constexpr int kTrace = 5;    // appends the text value of its parameter to the log
constexpr int kCallSet = 47;  // runs the named set of its parameter
constexpr int kChange = 6;   // once: runs its parameter as SQL on the project, then the event again

std::string traceLog;
test::ProjectDb* project = nullptr;
bool changed = false;

int Trace(ActionCallReader& action) {
    traceLog += action.EvaluateText(action.Parameters()).ToUtf8() + ";";
    return 0;
}

int CallSet(ActionCallReader& action) {
    return RunActionSet(action.Form(), action.Parameters(), action.Args().setPageId, action.Args().controlId,
                        MakeEventContext(action.Form()), nullptr, false)
               ? 1
               : 0;
}

int ChangeThenRunAgain(ActionCallReader& action) {
    if (changed) return 0;
    changed = true;
    project->Exec(action.Parameters().ToUtf8());
    RunEventActions(action.Form(), Text(u"7"), 12, Text(u"X1"), nullptr, false);
    return 0;
}

// The cases of a table reach the fixture, so it keeps nothing to itself.
class KeptActionLists : public ::testing::Test {
public:
    test::TestInterpreterState app;
    test::FakeForm form{app};
    test::RecordingPresenter presenter;
    test::ProjectDb db{app};

    void SetUp() override {
        traceLog.clear();
        project = &db;
        changed = false;
        RegisterActionRoutine(kTrace, Trace);
        RegisterActionRoutine(kCallSet, CallSet);
        RegisterActionRoutine(kChange, ChangeThenRunAgain);
    }
    void TearDown() override {
        for (int n : {kTrace, kCallSet, kChange}) UnregisterActionRoutine(n);
        project = nullptr;
    }

    void Add(const std::string& event, int order, int number, std::u16string parameters) {
        db.AddAction({7, 12, event, order, number, std::move(parameters), order + 1000});
    }
    // What the event traces; reads counts the statements on MFACT.
    std::string RunEvent(const char16_t* event = u"X1") {
        traceLog.clear();
        RunEventActions(form, Text(u"7"), 12, Text(event), nullptr, false);
        return traceLog;
    }
    int Reads() const {
        return static_cast<int>(std::count_if(db.statements.begin(), db.statements.end(), [](const std::string& s) {
            return s.find("MFACT") != std::string::npos;
        }));
    }
    // A second connection of the process on the project file (or another).
    void ExecElsewhere(const std::string& sql, const char16_t* file = u"\\Project.wdb") {
        DatabaseConnection other;
        ASSERT_TRUE(other.Open(Text(file), Text(u"project key"), 1000, false));
        Query query(&other);
        ASSERT_TRUE(query.Execute(Text::FromUtf8(sql))) << query.lastError.ToUtf8();
    }
};

TEST_F(KeptActionLists, AnUnchangedListIsReadOnce) {
    Add("X1", 1, kTrace, u"\"first\"");
    Add("X1", 2, kTrace, u"\"second\"");
    EXPECT_EQ(RunEvent(), "first;second;");
    EXPECT_EQ(RunEvent(), "first;second;");
    EXPECT_EQ(RunEvent(u"x1"), "first;second;") << "another letter case is another statement";
    EXPECT_EQ(RunEvent(u"x1"), "first;second;");
    EXPECT_EQ(Reads(), 2);
    // An event without rows is kept as such.
    EXPECT_FALSE(RunEventActions(form, Text(u"7"), 12, Text(u"X9"), nullptr, false));
    EXPECT_FALSE(RunEventActions(form, Text(u"7"), 12, Text(u"X9"), nullptr, false));
    EXPECT_EQ(Reads(), 3);
}

// Each change lands between two runs of the event; the second run reads the
// list again and runs it as it is now.
TEST_F(KeptActionLists, AChangedDefinitionIsReadAgain) {
    struct Case {
        const char* name;
        std::function<void(KeptActionLists&)> change;
        const char* after;
    };
    const Case cases[] = {
        {"a parameter changed", [](KeptActionLists& t) { t.db.Exec("Update MFACT Set ACTPAR = '\"new\"' Where ACTORD = 1"); },
         "new;second;"},
        {"a row added", [](KeptActionLists& t) { t.Add("X1", 3, kTrace, u"\"third\""); }, "first;second;third;"},
        {"the rows deleted", [](KeptActionLists& t) { t.db.Exec("Delete From MFACT"); }, ""},
        {"changed inside a transaction the connection holds",
         [](KeptActionLists& t) {
             t.db.Exec("Begin Exclusive Transaction");
             t.db.Exec("Update MFACT Set ACTORD = 3 Where ACTORD = 1");
         },
         "second;first;"},
        {"changed through another connection",
         [](KeptActionLists& t) { t.ExecElsewhere("Update MFACT Set ACTPAR = '\"elsewhere\"' Where ACTORD = 2"); },
         "first;elsewhere;"},
        {"changed while the project connection was closed",
         [](KeptActionLists& t) {
             t.app.ProjectConnection->Close();
             t.ExecElsewhere("Update MFACT Set ACTPAR = '\"reopened\"' Where ACTORD = 2");
         },
         "first;reopened;"},
        {"the file replaced while the connection was closed",
         [](KeptActionLists& t) {
             t.app.ProjectConnection->Close();
             const std::filesystem::path file = ToHostPath(Text(u"\\Project.wdb"));
             const std::filesystem::path copy = ToHostPath(Text(u"\\Copy.wdb"));
             std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
             t.ExecElsewhere("Update MFACT Set ACTPAR = '\"replaced\"' Where ACTORD = 1", u"\\Copy.wdb");
             std::filesystem::copy_file(copy, file, std::filesystem::copy_options::overwrite_existing);
             ASSERT_TRUE(t.app.ProjectConnection->Reopen());
         },
         "replaced;second;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (app.ProjectConnection->InTransaction()) db.Exec("Rollback");
        db.Exec("Delete From MFACT");
        Add("X1", 1, kTrace, u"\"first\"");
        Add("X1", 2, kTrace, u"\"second\"");
        EXPECT_EQ(RunEvent(), "first;second;");
        int reads = Reads();
        c.change(*this);
        EXPECT_EQ(RunEvent(), c.after);
        EXPECT_EQ(Reads(), reads + 1);
    }
}

TEST_F(KeptActionLists, AFailedReadIsNotKept) {
    Add("X1", 1, kTrace, u"\"first\"");
    db.failNext = true;
    EXPECT_EQ(RunEvent(), "");
    EXPECT_EQ(RunEvent(), "first;");
    EXPECT_EQ(presenter.messages, std::vector<std::string>{"Error reading the actions of the page!"});
}

// A reader that cannot say whether the definition changed is read each time,
// its rows handed over through its table of texts.
TEST_F(KeptActionLists, AReaderWithoutAStampIsReadEveryTime) {
    class TextsOnly final : public ProjectTableReader {
    public:
        bool Select(const Text&, std::vector<std::vector<Text>>& rows, Text&) override {
            ++reads;
            rows = {{u"5", u"\"only\"", u"1", u"900"}, {u"5"}};
            return true;
        }
        int reads = 0;
    } reader;
    SetProjectTableReader(&reader);
    EXPECT_EQ(RunEvent(), "only;;");
    EXPECT_EQ(RunEvent(), "only;;");
    EXPECT_EQ(reader.reads, 2);
    SetProjectTableReader(&db);
}

// A list whose run changes its own rows and runs its event again: the inner
// run reads the list as it is now, while the outer one goes on with the list
// it began with.
TEST_F(KeptActionLists, AListChangedWhileItRunsFinishesAsItBegan) {
    Add("X1", 1, kChange, u"Update MFACT Set ACTPAR = '\"changed\"' Where ACTORD = 2");
    Add("X1", 2, kTrace, u"\"outer\"");
    EXPECT_EQ(RunEvent(), "changed;outer;");
    EXPECT_EQ(RunEvent(), "changed;");
    // A set that calls itself runs on copies of the list it holds.
    db.AddAction({7, -2, "SELF", 1, kTrace, u"\"self\"", 2});
    db.AddAction({7, -2, "SELF", 2, kCallSet, u"SELF", 3});
    traceLog.clear();
    RunActionSet(form, Text(u"SELF"), Text(u"7"), -2, MakeEventContext(form), nullptr, false);
    EXPECT_EQ(std::count(traceLog.begin(), traceLog.end(), ';'), kMaxRunDepth);
}

}  // namespace
}  // namespace wc
