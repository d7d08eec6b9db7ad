// The worked examples of docs/examples, each loaded as written into a
// project over the demo's schema and run on its first page the way the
// client runs it: the FOR EACH over a query, the XML structure import, the
// FTP get against pyftpdlib and the BbApp scanner connect and read through
// the fake vendor library. Each test checks what the example's comments
// promise a designer who copies it.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "actions/action_families.h"
#include "comms/ftp/ftp_session.h"
#include "comms/ftp_test_server.h"
#include "controls/controls_fixture.h"
#include "demo/project_builder.h"
#include "devices/scanners/scanners.h"
#include "forms/page_runner.h"
#include "platform/device_fs.h"
#include "support/fake_vendor_control.h"
#include "support/test_ca.h"

namespace wc {
namespace {

using Lines = std::vector<std::string>;

class WorkedExampleTest : public test::ControlsTest {
protected:
    WorkedExampleTest() {
        for (std::unique_ptr<DriverAdapter>& adapter : Scanners()) {
            if (auto* scanner = dynamic_cast<ScanDriver*>(adapter.get())) scanner->references = {};
        }
        RegisterScanDrivers(DeviceDrivers());
        RegisterActionFamilies();
        app.DataConnection = std::make_unique<DatabaseConnection>();
        EXPECT_TRUE(app.DataConnection->Open(Text(u"\\data.wdb"), Text(), 1000, false));
    }
    ~WorkedExampleTest() override { ftp::FtpSessionOf(app).Close(); }

    // docs/examples/<name>.sql into the project, and <name>_data.sql, when
    // the example has one, into the data database.
    void Load(const std::string& name) {
        std::string project;
        ASSERT_TRUE(demo::ReadSqlFile(WC_EXAMPLES_DIR "/" + name + ".sql", project)) << name;
        RunScript(*app.ProjectConnection, project);
        std::string data;
        if (demo::ReadSqlFile(WC_EXAMPLES_DIR "/" + name + "_data.sql", data)) RunScript(*app.DataConnection, data);
    }
    static void RunScript(DatabaseConnection& connection, const std::string& sql) {
        connection.injectionGuard = false;
        Query query(&connection);
        EXPECT_TRUE(query.Execute(Text::FromUtf8(sql))) << query.lastError.ToUtf8();
        connection.injectionGuard = true;
    }

    // Runs page 1 as the client runs the project's first page, with the
    // steps inside it, then ends it.
    void RunFirstPage(test::StepDriver& steps) {
        steps.Then([&] { Current().EndPage(5, ActionCall()); });
        FormsPageRunner runner;
        EXPECT_EQ(runner.RunFirstPage(app, SettingsOf(1), std::nullopt), 5);
        EXPECT_FALSE(steps.RanOut());
    }

    void Tap(int control) { ui::InjectTap(CentreOf(control)); }
    std::string ValueOf(int control) { return Control(control).GetValue().ToUtf8(); }

    Lines DataRows(const char16_t* sql) {
        Query query(app.DataConnection.get());
        Lines rows;
        if (!query.Execute(Text(sql))) return {"failed: " + query.lastError.ToUtf8()};
        for (query.MoveFirst(); !query.IsEof(); query.MoveNext()) {
            std::string row;
            for (int i = 0; i < query.ColumnCount(); ++i) row += (i ? "|" : "") + query.GetFieldText(i).ToUtf8();
            rows.push_back(row);
        }
        return rows;
    }
    void WriteDeviceFile(const char16_t* path, const std::string& bytes) {
        std::ofstream(ToHostPath(Text(path)), std::ios::binary) << bytes;
    }
};

// Twice, so that the list shows it starts the text afresh.
TEST_F(WorkedExampleTest, ForEachOverAQueryFillsTheCustomersAboveTenAndTheirCount) {
    Load("for_each_query");
    test::StepDriver steps;
    for (int run = 0; run < 2; ++run) {
        steps.Then([&] { Tap(1); }).Then([&, run] {
            EXPECT_EQ(ValueOf(2), "Ann;Bob;") << "run " << run;
            EXPECT_EQ(ValueOf(3), "2") << "run " << run;
        });
    }
    RunFirstPage(steps);
    EXPECT_EQ(messages, Lines{});
}

TEST_F(WorkedExampleTest, StructureImportFillsTheTableWithRowsToSend) {
    Load("structure_import");
    WriteDeviceFile(u"\\orders.xml",
                    "<?xml version=\"1.0\"?>\r\n<orders><order id=\"7\"><customer>Ann</customer><amount>12.50</amount>"
                    "</order>\r\n<order id=\"8\"><customer>Bob</customer><amount>40</amount></order></orders>\r\n");
    test::StepDriver steps;
    steps.Then([&] { Tap(1); }).Then([&] { EXPECT_EQ(ValueOf(2), "2"); });
    RunFirstPage(steps);
    EXPECT_EQ(messages, Lines{});
    EXPECT_EQ(DataRows(u"Select ORDNUM, CUSTOMER, AMOUNT, M_SYN From ORDERS Order By ORDNUM"),
              (Lines{"7|Ann|12.5|N", "8|Bob|40|N"}));
}

// A port nobody listens on first: the failure is shown and nothing is
// fetched; then the server's port, twice, the second fetch replacing the
// file.
TEST_F(WorkedExampleTest, FtpGetFetchesTheFileAndShowsAFailedConnect) {
    test::TestCertificates certificates;
    ASSERT_TRUE(certificates.ok());
    test::FtpTestServer server;
    ASSERT_TRUE(server.Start(certificates, {})) << server.Log();
    const std::string prices = "tea;2.40\r\ncoffee;3.10\r\n";
    std::ofstream(server.Home() / "prices.csv", std::ios::binary) << prices;
    Load("ftp_get");
    const std::filesystem::path local = ToHostPath(Text(u"\\prices.csv"));
    test::StepDriver steps;
    steps.Then([&] {
             EXPECT_EQ(ValueOf(1), "127.0.0.1");
             Control(2).SetValue(Text(u"1"));
             Tap(3);
         })
        .Then([&] {
            EXPECT_EQ(messages.size(), 1u) << "the connect's failure";
            EXPECT_FALSE(std::filesystem::exists(local));
            messages.clear();
            Control(2).SetValue(IntText(server.port()));
            Tap(3);
        })
        .Then([&] {
            EXPECT_FALSE(ftp::FtpSessionOf(app).IsOpen()) << "closed at the end";
            EXPECT_EQ(test::ReadWholeFile(local), prices);
            std::ofstream(server.Home() / "prices.csv", std::ios::binary) << "tea;2.60\r\n";
            Tap(3);
        });
    RunFirstPage(steps);
    EXPECT_EQ(messages, Lines{}) << server.Log();
    EXPECT_EQ(test::ReadWholeFile(local), "tea;2.60\r\n") << "a second fetch replaces the file";
}

TEST_F(WorkedExampleTest, ScannerConnectAndReadShowsEachLabelOnScanned) {
    test::FakeVendorLibrary bbapp(FAKE_BBAPP);
    ASSERT_TRUE(bbapp.Loaded());
    Load("scanner_read");
    test::StepDriver steps;
    // AfterOpenForm runs once the page's after-open timer has fired.
    steps.Wait(1000).Then([&] {
             EXPECT_EQ(messages, Lines{});
             bbapp.SetLabel(u"4006381333931", 21);
             ASSERT_TRUE(bbapp.Fire("label"));
         })
        .Then([&] {
            EXPECT_EQ(ValueOf(1), "4006381333931");
            EXPECT_EQ(ValueOf(2), "1");
            bbapp.SetLabel(u"ABC-123", 26);
            ASSERT_TRUE(bbapp.Fire("label"));
        })
        .Then([&] { EXPECT_EQ(ValueOf(1), "ABC-123") << "still scanning"; });
    RunFirstPage(steps);
    EXPECT_EQ(messages, Lines{});
    const Lines calls = bbapp.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "BBBarcodeClose 17"), calls.end()) << "closed with the page";
}

}  // namespace
}  // namespace wc
