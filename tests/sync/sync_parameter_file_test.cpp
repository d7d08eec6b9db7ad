/*
 * Checks WriteSyncParameterFile against a small project definition: SetUp inserts two server
 * profiles and three tables, then each test compares what lands in the ToPC folder byte for byte.
 * The run's evaluateFilter hook records the filter, version and statement it is handed as one
 * "filter|version|statement" string and returns the filter unchanged, so the expected Where clause
 * is the stored filter text. File reads a file whole in binary mode from ToPC, and gives an empty
 * string when the file cannot be opened.
 */
#include "sync/sync_parameter_file.h"

#include <filesystem>
#include <fstream>

#include "sync_fixture.h"

namespace wc::test {
namespace {

class SyncParameterFileTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        // Profile 1's values SRV, SHOP, u, pw, 30 and 60 reappear in the CUSTOMERS line of the
        // expected file, and its 'dbo' becomes the prefix in that line's statement.
        Run(definition,
            u"Insert Into MFODB (ODBIDP, ODBTYP, ODBODB, ODBDBN, ODBOUS, ODBOPW, ODBLTM, ODBRTM, ODBUAQ, ODBNLO, "
            u"ODBPRF) Values(1, 1, 'SRV', 'SHOP', 'u', 'pw', '30', '60', '1', '1', 'dbo')");
        // Profile 2 stores the type '2x' and ' 7' with a leading space; the expected ORDERS line
        // shows them as 2 and 7, and its empty time fields stay empty.
        Run(definition,
            u"Insert Into MFODB (ODBIDP, ODBTYP, ODBODB, ODBDBN, ODBOUS, ODBOPW, ODBOLP, ODBPRT, ODBCST, ODBLTM, "
            u"ODBRTM, ODBUAQ, ODBNLO, ODBPRF) Values(2, '2x', 'HOST', 'DB', 'v', 'pw2', ' 7', '1433', 'cs', '', '', "
            u"'0', '0', '')");
        AddTable(1, u"CUSTOMERS", 1);
        AddColumn(1, u"CODE", 1, u"10", 1, 1);
        AddColumn(1, u"NAME", 1, u"40", 0, 2);
        // The filter and its version '2.4' are what evaluateFilter receives; the text it returns
        // is what follows Where in the expected statement.
        Run(definition, u"Update MFTAB Set TABFLT = 'CODE > 5', TABFVR = '2.4' Where TABIDO = 1");
        AddTable(2, u"ORDERS", 2);
        AddColumn(2, u"ID", 2, u"", 1, 1);
        AddTable(3, u"LOCALONLY", 1);
        std::filesystem::create_directories(root_.path() / "ToPC");
        run.definition = &definition;
        run.projectName = u"demo";
        run.evaluateFilter = [this](const Text& filter, const Text& version, const SyncFilterContext& context) {
            filters.push_back(filter.ToUtf8() + "|" + version.ToUtf8() + "|" + context.statement.ToUtf8());
            return filter;
        };
    }
    std::string File(const char* name) {
        std::ifstream in(root_.path() / "ToPC" / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    SyncParameterRun run;
    std::vector<std::string> filters;
};

TEST_F(SyncParameterFileTest, WritesOneLinePerTableByteForByte) {
    // The list holds CUSTOMERS with two extra fields (R1 and 1), an empty entry, ORDERS with none,
    // and LOCALONLY with R3; only CUSTOMERS and ORDERS produce lines, and the hook is called once,
    // for CUSTOMERS alone.
    run.receiveList = u"CUSTOMERS\x05R1\x05" u"1\x04\x04ORDERS\x04LOCALONLY\x05R3";
    ASSERT_TRUE(WriteSyncParameterFile(run)) << run.errorMessage.ToUtf8();
    EXPECT_EQ(File("WDriverProject.WDR"), "demo");
    EXPECT_EQ(File("demo.WDD"),
              "\x02" "CUSTOMERS\x08R1\x08" "1\x08SRV\x08SHOP\x08u\x08pw\x08" "30\x08" "60\x08" "2\x08"
              "Select \"CODE\", \"NAME\" From dbo.\"CUSTOMERS\"(nolock) Where CODE > 5\x03\r\n"
              "\x02ORDERS\x08\x08" "2\x08" "7\x08HOST\x08" "1433\x08" "DB\x08v\x08pw2\x08" "cs\x08\x08\x08" "1\x08"
              "Select ID From ORDERS\x03\r\n");
    EXPECT_EQ(filters, (std::vector<std::string>{
                           "CODE > 5|2.4|Select \"CODE\", \"NAME\" From dbo.\"CUSTOMERS\"(nolock)"}));
}

TEST_F(SyncParameterFileTest, EmptyListAndMissingProfile) {
    // With receiveList left empty, the write still succeeds and demo.WDD is written empty.
    ASSERT_TRUE(WriteSyncParameterFile(run));
    EXPECT_EQ(File("demo.WDD"), "");
    // Table 4 points at profile 9, which SetUp never inserted, so the write fails and leaves error
    // id 3.2.
    AddTable(4, u"NOPROFILE", 9);
    run.receiveList = u"NOPROFILE";
    EXPECT_FALSE(WriteSyncParameterFile(run));
    EXPECT_EQ(run.errorId.ToUtf8(), "3.2");
}

}  // namespace
}  // namespace wc::test
