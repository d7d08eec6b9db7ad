// The project synchronisation dialog, headless on the fake clock: its
// profiles, the transfer from the test peer over loopback, the installation
// of received packages with their data, the repair and update openings, and
// its face on a small screen.
#include "sync/project_sync_dialog.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "data/query.h"
#include "foundation/file_compression.h"
#include "platform/network_connection.h"
#include "platform/ui/desktop.h"
#include "shell/application_state.h"
#include "package_builder.h"
#include "support/link_test_peer.h"
#include "support/temp_root.h"
#include "support/ui_fixture.h"
#include "sync/received_files.h"

namespace wc::test {
namespace {

// Opens the dialog and lets the test act once it stands, as a user would.
class ScriptedSyncDialog : public ProjectSyncDialog {
public:
    // Called from OnInitDialog only while the dialog runs modally, after the base class has set up
    // its controls, so each test acts on a dialog that already stands.
    std::function<void(ScriptedSyncDialog&)> onOpen;
    std::vector<std::vector<Text>> linesAtEnd;
    // Posts nothing: the BN_CLICKED command is sent straight to the dialog's handler, as a button
    // press would be, and the handler's result comes back at once.
    int Click(int id) {
        return static_cast<int>(SendMessage(ui::WM_COMMAND, ui::MakeWParam(id, ui::BN_CLICKED), 0));
    }

protected:
    // The base initialisation runs first so the combo, the status list and the chosen profile
    // exist before onOpen reads or clicks them; a dialog that is not modal never calls onOpen.
    bool OnInitDialog() override {
        bool result = ProjectSyncDialog::OnInitDialog();
        if (onOpen && IsRunningModal()) onOpen(*this);
        return result;
    }
};

// One data line of a received data file.
std::string Line(const std::string& table, const std::vector<std::string>& values) {
    // The literal is split after \x02 because a hex escape takes every hex digit that follows, so
    // "\x02A" would be read as one character; for example, Line("ITEMS", {"I1", "Tea"}) gives the
    // opening bytes, ITEMS, then I1 and Tea each after the same separator byte, then the closing
    // byte and CRLF.
    std::string line = "\x02" "A\x08" + table;
    for (const std::string& value : values) line += "\x08" + value;
    return line + "\x03\r\n";
}

class ProjectSyncDialogTest : public UiTest {
protected:
    // The default screen is portrait, 240 by 320; SmallScreenSyncDialogTest passes the landscape
    // 320 by 240.
    explicit ProjectSyncDialogTest(ui::Size screen = {240, 320}) : UiTest(screen) {}

    void SetUp() override {
        // Every message box is answered here: its text is recorded in boxes, and the answer is
        // taken from the front of answers, or kIdYes once the queue is empty.
        SetMessageBoxHandler([this](const Text& text, const Text&, unsigned) {
            boxes.push_back(text.ToUtf8());
            if (answers.empty()) return kIdYes;
            int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
        // Device paths that start with a backslash land under the temporary root, so \ToPC and
        // \ToPDA are these two folders, and Host and Exists check the same files.
        std::filesystem::create_directories(root_.path() / "ToPC");
        std::filesystem::create_directories(root_.path() / "ToPDA");
        app.LoadDefaultConnectionTexts();
        app.ProgramFolder = u"\\";
        app.TerminalNumber = u"7";
        app.DeviceIdentifier = u"00000000000001";
        app.IdentificationText = u"\x06" u"003abc V4.0.0";
        app.SyncFilePaths.log = u"\\LogSinc.txt";
        // The terminal database stays open for the whole test and is closed in TearDown.
        ASSERT_TRUE(app.TerminalConnection.Open(u"\\Wendrel.wdb", Text(), 1000, false));
    }
    void TearDown() override {
        SetNetworkConnections(nullptr);
        app.TerminalConnection.Close();
    }

    // Used for setup statements; a failure stops the test and shows both the statement and the
    // database's error.
    static void Run(DatabaseConnection& connection, const Text& sql) {
        Query query(&connection);
        ASSERT_TRUE(query.Execute(sql)) << sql.ToUtf8() << ": " << query.lastError.ToUtf8();
    }
    // Rows are joined by ";" and columns by "|", so two rows I1, Tea, Y and I2, Coffee, Y read
    // "I1|Tea|Y;I2|Coffee|Y"; a failed query yields text starting "<error>", which makes a
    // comparison fail with a readable value.
    static std::string Rows(DatabaseConnection& connection, const Text& sql) {
        Query query(&connection);
        if (!query.Execute(sql)) return "<error> " + query.lastError.ToUtf8();
        std::string out;
        for (query.MoveFirst(); !query.IsEof(); query.MoveNext()) {
            if (!out.empty()) out += ";";
            for (int c = 0; c < query.ColumnCount(); ++c) out += (c ? "|" : "") + query.GetFieldText(c).ToUtf8();
        }
        return out;
    }
    std::filesystem::path Host(const std::string& relative) { return root_.path() / relative; }
    bool Exists(const std::string& relative) { return std::filesystem::exists(Host(relative)); }
    // Binary mode keeps the CRLF line ends of data lines byte for byte, and parent folders are
    // made first, so nested paths need no setup.
    void WriteFile(const std::string& relative, const std::string& bytes) {
        std::filesystem::create_directories(Host(relative).parent_path());
        std::ofstream(Host(relative), std::ios::binary) << bytes;
    }
    // Reads the whole file as bytes; a missing file gives an empty string.
    std::string ReadFile(const std::string& relative) {
        std::ifstream in(Host(relative), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // An empty linked list builds a definition that names no linked projects; the returned path is
    // the built definition file, ready to be packed or copied.
    std::filesystem::path MakeDefinition(const std::string& name, const std::u16string& linked = u"") {
        DefinitionShape shape;
        shape.linked = linked;
        return MakePackagedDefinition(root_.path(), name, shape);
    }
    // A package of (entry name, source file) pairs; its bytes.
    std::string MakePackage(const std::string& relative,
                            const std::vector<std::pair<std::string, std::filesystem::path>>& entries) {
        MakePackageFile(Host(relative), entries);
        return ReadFile(relative);
    }
    // Compression runs through the device paths \plain.tmp and \packed.tmp in the root; an empty
    // Text from CompressFile means success, and both temporary files are removed so they never
    // show up in later existence checks.
    std::string Compressed(const std::string& bytes) {
        WriteFile("plain.tmp", bytes);
        EXPECT_EQ(CompressFile(u"\\plain.tmp", u"\\packed.tmp"), Text());
        std::string packed = ReadFile("packed.tmp");
        std::filesystem::remove(Host("plain.tmp"));
        std::filesystem::remove(Host("packed.tmp"));
        return packed;
    }
    // The existence check comes first, so a project without its database reads "<no database>"
    // instead of an error string; received rows show Y in M_SYN in these tests.
    std::string Items(const std::string& project) {
        DatabaseConnection wdb;
        const Text name = Text::FromUtf8(project);
        if (!Exists(project + "/" + project + ".WDB")) return "<no database>";
        if (!wdb.Open(u"\\" + name + u"\\" + name + u".WDB", Text(), 1000, false)) return "<no database>";
        return Rows(wdb, u"Select CODE, NAME, M_SYN From ITEMS Order By CODE");
    }
    void WriteProfiles(int count, int port = 0) {
        std::string ini;
        for (int n = 1; n <= count; ++n) {
            ini += "[Sinc" + std::to_string(n) + "]\r\nDescription=Server " + std::to_string(n) +
                   "\r\nType=3\r\nServer=127.0.0.1\r\nPort=" + std::to_string(port) + "\r\nTimeout=2\r\nTries=0\r\n"
                   "Password_QOR=" + EncipherProfilePassword(u"link-password").ToUtf8() + "\r\n";
        }
        WriteFile("WClient.ini", ini);
    }
    // Runs a dialog as the opener sets it and gives its result.
    int RunDialog(ScriptedSyncDialog& dialog) {
        dialog.terminalDatabase = &app.TerminalConnection;
        dialog.app = &app;
        int result = dialog.RunModal(nullptr);
        Drain();
        return result;
    }
    // Status lines are turned into UTF-8 so they compare directly with std::string expectations.
    static std::vector<std::string> Lines(const ProjectSyncDialog& dialog) {
        std::vector<std::string> lines;
        for (const Text& line : dialog.StatusLines()) lines.push_back(line.ToUtf8());
        return lines;
    }

    TempRoot root_;
    ApplicationState app;
    std::vector<std::string> boxes;
    // Consumed from the front by the message box handler; an empty queue means every later
    // question is answered yes.
    std::vector<int> answers;
};

TEST_F(ProjectSyncDialogTest, UnattendedRunFetchesFromTheServerInstallsAndCloses) {
    LinkTestPeer peer;
    WriteProfiles(1, peer.Port());
    // The stale marker holds text; the expected upload size is that of an empty compressed file,
    // so the run must replace its contents before sending it.
    WriteFile("ToPC/project.sinc", "left from before");
    const std::string package = MakePackage("build/SHOP.WZP", {{"SHOP.WPR", MakeDefinition("SHOP")}});
    const std::string data = Line("ITEMS", {"I1", "Tea"}) + Line("ITEMS", {"I2", "Coffee"});
    std::vector<std::string> uploads;
    // The peer serves the dialog on another thread; uploads is captured by reference and is read
    // only after server.get() has joined that thread.
    auto server = std::async(std::launch::async, [&] {
        if (!peer.Accept() || !peer.AnswerIdentification(u"link-password", true, u"")) return false;
        // Every request before the "07" code must be a "03" upload followed by its blocks; any
        // other request ends the thread with false.
        for (;;) {
            PeerFrame header = peer.ReadRequest();
            if (header.code == "07") break;
            std::string bytes;
            int blocks = 0;
            if (header.code != "03" || !peer.ReceiveBlocks(bytes, blocks)) return false;
            // Records the payload after its first 11 characters, which the assertion expects to be
            // the file name, with the received size.
            uploads.push_back(header.payload.substr(11) + " " + std::to_string(bytes.size()));
        }
        peer.Send("99", "");
        // Each file is sent compressed and must be acknowledged with OK before the next one; the
        // chain stops at the first failure and returns false.
        return peer.SendFile('R', "SHOP.WZP.LZM", Compressed(package)).payload == "OK" &&
               peer.SendFile('R', "SHOP.WDF.LZM", Compressed(data)).payload == "OK" && peer.Send("07", "") &&
               peer.AnswerEnd();
    });
    ScriptedSyncDialog dialog;
    // Unattended and without import questions, a good run shows no message box at all, which the
    // final check on boxes relies on.
    dialog.unattended = true;
    dialog.importWithoutAsking = true;
    // A failed step would keep the dialog open for the user: close it then.
    dialog.onOpen = [](ScriptedSyncDialog& d) {
        if (d.errorFlag) d.Click(kProjectSyncExitButtonId);
    };
    EXPECT_EQ(RunDialog(dialog), 0);
    // Joined before the uploads are read, and an assertion, since the other checks mean nothing if
    // the peer failed.
    ASSERT_TRUE(server.get());
    // The one profile was chosen at once; the marker went out empty.
    EXPECT_FALSE(dialog.errorFlag) << testing::PrintToString(Lines(dialog));
    EXPECT_EQ(uploads, std::vector<std::string>{"project.sinc.LZM " + std::to_string(Compressed("").size())});
    EXPECT_EQ(Items("SHOP"), "I1|Tea|Y;I2|Coffee|Y");
    // Both received files are gone from \ToPDA once the project and its data are installed.
    EXPECT_FALSE(Exists("ToPDA/SHOP.WZP"));
    EXPECT_FALSE(Exists("ToPDA/SHOP.WDF"));
    EXPECT_EQ(Lines(dialog), (std::vector<std::string>{
                                 "Initializing Synchronization...",
                                 "Transferring files...",
                                 "Processing project SHOP",
                                 "Project SHOP created!",
                                 "Integrating second synchronization file ...",
                                 "File successfully read",
                                 "Data added to project SHOP",
                                 "Deleting synchronized files!",
                                 "Synchronization finished!",
                             }));
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
}

TEST_F(ProjectSyncDialogTest, TheComboOffersTheProfilesAndTheButtonsRunAndClose) {
    // The table exists before every case, so each dialog opens against the same terminal database.
    Run(app.TerminalConnection, u"Create Table MFSYN (SYNNUM INTEGER, SYNDSC TEXT)");
    struct Case {
        const char* name;
        int profiles;
        std::vector<std::string> combo;
        int selection;
        const char16_t* server;
    };
    // A selection of -1 means an empty combo; 0 is the header line; 1 is the first profile, whose
    // server is copied into the settings.
    const Case cases[] = {
        {"no profile anywhere", 0, {}, -1, u""},
        {"one profile is chosen at once", 1, {"--- Sel. Comunic. ---", "Server 1"}, 1, u"127.0.0.1"},
        {"of two none is chosen", 2, {"--- Sel. Comunic. ---", "Server 1", "Server 2"}, 0, u""},
    };
    for (const Case& c : cases) {
        // Each case starts with no profile file, so the two-profile case cannot leak into the
        // others.
        std::filesystem::remove(Host("WClient.ini"));
        if (c.profiles) WriteProfiles(c.profiles);
        ScriptedSyncDialog dialog;
        std::vector<std::string> combo;
        // Starts at -2 so a dialog that never ran onOpen cannot pass for the empty-combo case,
        // which expects -1.
        int selection = -2;
        Text server;
        std::vector<std::string> linesAfterSync;
        dialog.onOpen = [&](ScriptedSyncDialog& d) {
            auto* box = dynamic_cast<ui::ComboBox*>(d.GetDlgItem(kProjectSyncProfileComboId));
            for (int i = 0; box && i < box->GetCount(); ++i) combo.push_back(box->GetLBText(i).ToUtf8());
            selection = d.ProfileSelection();
            server = d.settings.server;
            // Without a chosen profile the button does nothing.
            if (c.selection <= 0) {
                d.Click(kProjectSyncButtonId);
                linesAfterSync = Lines(d);
            }
            d.Click(kProjectSyncExitButtonId);
        };
        EXPECT_EQ(RunDialog(dialog), 0) << c.name;
        EXPECT_EQ(combo, c.combo) << c.name;
        EXPECT_EQ(selection, c.selection) << c.name;
        EXPECT_EQ(server, c.server) << c.name;
        EXPECT_TRUE(linesAfterSync.empty()) << c.name;
        EXPECT_TRUE(boxes.empty()) << c.name;
    }
}

TEST_F(ProjectSyncDialogTest, ChoosingTheHeaderKeepsTheProfileAndEnterRunsWithoutClosing) {
    int closedPort = 0;
    {
        // The peer is destroyed at the end of this block, so the port it held has nobody listening
        // when the dialog connects.
        LinkTestPeer gone;
        closedPort = gone.Port();
    }
    WriteProfiles(2, closedPort);
    ScriptedSyncDialog dialog;
    std::vector<std::string> lines;
    bool stillOpen = false;
    dialog.onOpen = [&](ScriptedSyncDialog& d) {
        // Profile 2 first, then the header: the port check shows the header keeps the settings of
        // the last profile chosen.
        d.SelectProfile(2);
        d.SelectProfile(0);
        EXPECT_EQ(d.settings.port, Text::FromUtf8(std::to_string(closedPort)));
        // Enter (the OK command) runs the synchronisation; the dialog stays.
        d.SendMessage(ui::WM_COMMAND, ui::MakeWParam(ui::IDOK, 0), 0);
        lines = Lines(d);
        stillOpen = d.IsRunningModal();
        d.Click(kProjectSyncExitButtonId);
    };
    // The header is chosen: the run of Enter needs a chosen profile.
    EXPECT_EQ(RunDialog(dialog), 0);
    // The header was chosen, so Enter added no status line at all.
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(stillOpen);

    // A fresh dialog with profile 1 chosen, so Enter does start a run against the closed port.
    ScriptedSyncDialog chosen;
    chosen.onOpen = [&](ScriptedSyncDialog& d) {
        d.SelectProfile(1);
        d.SendMessage(ui::WM_COMMAND, ui::MakeWParam(ui::IDOK, 0), 0);
        lines = Lines(d);
        stillOpen = d.IsRunningModal();
        d.Click(kProjectSyncExitButtonId);
    };
    EXPECT_EQ(RunDialog(chosen), 0);
    EXPECT_TRUE(stillOpen);
    // Nobody answered: the transfer failed, the run went on with \ToPDA.
    EXPECT_EQ(lines, (std::vector<std::string>{"Initializing Synchronization...", "Transferring files...",
                                               "Synchronization finished!"}));
    // The marker is written before the transfer, so it exists even though the transfer failed.
    EXPECT_TRUE(Exists("ToPC/project.sinc"));
}

TEST_F(ProjectSyncDialogTest, RepairInstallsWhatWaitsWithoutATransferAndRefusesABrokenPackage) {
    const std::string good = MakePackage("ToPDA/GOOD.WZP", {{"GOOD.WPR", MakeDefinition("GOOD")}});
    WriteFile("ToPDA/GOOD.WDF", Line("ITEMS", {"G1", "kept"}));
    // Cut short on its way, then with one byte of an entry changed.
    WriteFile("ToPDA/CUT.WZP", good.substr(0, good.size() / 2));
    std::string altered = good;
    // XOR with a nonzero value always changes the byte, so the altered package differs from the
    // good one in exactly one place.
    altered[altered.size() / 3] = static_cast<char>(altered[altered.size() / 3] ^ 0x5A);
    WriteFile("ToPDA/ALTERED.WZP", altered);
    WriteProfiles(1);

    ScriptedSyncDialog dialog;
    // Repair mode 1 installs what waits in \ToPDA and makes no transfer, which the count of
    // "Transferring files..." below confirms.
    dialog.repairMode = 1;
    bool stillOpen = false;
    int buttonBottom = 0;
    int clientBottom = -1;
    dialog.onOpen = [&](ScriptedSyncDialog& d) {
        // True only if the broken packages left the error flag set and the dialog stayed open for
        // the user.
        stillOpen = d.IsRunningModal() && d.errorFlag;
        // Put back after the question, the dialog still shows its buttons.
        buttonBottom = d.ScreenToClient(d.GetDlgItem(kProjectSyncExitButtonId)->GetWindowRect()).bottom;
        clientBottom = d.GetClientRect().bottom;
        d.Click(kProjectSyncExitButtonId);
    };
    answers = {kIdYes};  // "Do you wish to import data to this project?"
    EXPECT_EQ(RunDialog(dialog), 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_LE(buttonBottom, clientBottom);
    EXPECT_EQ(Items("GOOD"), "G1|kept|Y");
    EXPECT_FALSE(Exists("ToPDA/GOOD.WZP"));
    // A repair run writes no marker, unlike the run of the button.
    EXPECT_FALSE(Exists("ToPC/project.sinc"));
    // Nothing of a broken package reaches a project folder; it stays for the next run.
    for (const char* broken : {"CUT", "ALTERED"}) {
        EXPECT_TRUE(Exists(std::string("ToPDA/") + broken + ".WZP")) << broken;
        EXPECT_FALSE(Exists(std::string(broken) + "/" + broken + ".WPR")) << broken;
    }
    std::vector<std::string> lines = Lines(dialog);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Transferring files..."), 0);
    // Each broken package is reported exactly once, with its device path.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Error opening project file \"\\ToPDA\\CUT.WZP\""), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Error opening project file \"\\ToPDA\\ALTERED.WZP\""), 1);
    EXPECT_EQ(lines.back(), "Synchronization finished!");
    EXPECT_EQ(boxes, std::vector<std::string>{"Do you wish to import data to this project?"});
}

TEST_F(ProjectSyncDialogTest, WhatHappensToTheReceivedDataFile) {
    struct Case {
        const char* name;
        bool dataDatabase;
        int answer;
        const char16_t* filter;
        const char* items;
        bool packageStays;
        bool dataFileStays;
    };
    // The columns are the data database flag, the answer to the import question, the project
    // filter, the expected rows, and whether the package and the data file stay in \ToPDA.
    const Case cases[] = {
        {"imported", true, kIdYes, u"", "D1|new|Y", false, false},
        {"the user declines: both stay for a later run", true, kIdNo, u"", "", true, true},
        {"definition only: the data file goes unread", false, kIdYes, u"", "<no database>", false, false},
        {"another project's update leaves it alone", true, kIdYes, u"OTHER", "<no database>", true, true},
        {"the filter ignores case", true, kIdYes, u"shop", "D1|new|Y", false, false},
    };
    WriteProfiles(1);
    for (const Case& c : cases) {
        // Each case starts without a SHOP folder, so Items reads "<no database>" unless this case
        // installed the project.
        std::filesystem::remove_all(Host("SHOP"));
        MakePackage("ToPDA/SHOP.WZP", {{"SHOP.WPR", MakeDefinition("SHOP")}});
        WriteFile("ToPDA/SHOP.WDF", Line("ITEMS", {"D1", "new"}));
        ScriptedSyncDialog dialog;
        // Repair mode 2 works only on what is already in \ToPDA, like mode 1.
        dialog.repairMode = 2;
        dialog.dataDatabase = c.dataDatabase;
        dialog.projectFilter = c.filter;
        dialog.onOpen = [](ScriptedSyncDialog& d) { d.Click(kProjectSyncExitButtonId); };
        // The queue is reset and the recorded texts cleared in every case, so an unused answer
        // cannot carry over to the next one.
        answers = {c.answer};
        boxes.clear();
        EXPECT_EQ(RunDialog(dialog), 0) << c.name;
        EXPECT_FALSE(dialog.errorFlag) << c.name << testing::PrintToString(Lines(dialog));
        EXPECT_EQ(Items("SHOP"), c.items) << c.name;
        EXPECT_EQ(Exists("ToPDA/SHOP.WZP"), c.packageStays) << c.name;
        EXPECT_EQ(Exists("ToPDA/SHOP.WDF"), c.dataFileStays) << c.name;
    }
}

TEST_F(ProjectSyncDialogTest, AnUpdateWithoutItsPackageInstallsOnlyTheLinkedProjects) {
    std::filesystem::create_directories(Host("MAIN"));
    // The main project is put in place by hand with SUB listed as linked, so only SUB's package
    // waits in \ToPDA.
    std::filesystem::copy_file(MakeDefinition("MAIN", u"SUB.WPR\x05" u"0"), Host("MAIN/MAIN.WPR"));
    MakePackage("ToPDA/SUB.WZP", {{"SUB.WPR", MakeDefinition("SUB")}});
    // Two profiles mean none is chosen at open, yet the run still installs, since this update
    // makes no transfer.
    WriteProfiles(2);
    ScriptedSyncDialog dialog;
    ProjectSyncRequest request;
    request.automatic = true;
    request.automaticMode = 1;
    request.projectName = u"MAIN";
    request.linkedProjectsOnly = true;
    app.MainProjectName = u"MAIN";
    // No onOpen is set, so RunDialog returns only if the configured dialog ends by itself.
    ConfigureProjectSyncDialog(dialog, app, request);
    EXPECT_EQ(RunDialog(dialog), 0);
    EXPECT_FALSE(dialog.errorFlag) << testing::PrintToString(Lines(dialog));
    // The linked project is installed inside the main project's folder, definition and database
    // both.
    EXPECT_TRUE(Exists("MAIN/SUB.WPR"));
    EXPECT_TRUE(Exists("MAIN/SUB.WDB"));
    EXPECT_FALSE(Exists("ToPDA/SUB.WZP"));
    std::vector<std::string> lines = Lines(dialog);
    // No transfer was started: the line that opens every transfer never appears.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Initializing Synchronization..."), 0);
}

TEST_F(ProjectSyncDialogTest, TheShellsRequestsSetTheOptions) {
    struct Case {
        const char* name;
        bool automatic;
        int mode;
        const char16_t* project;
        bool linkedOnly;
        bool importWithoutAsking;
        bool unattended;
        bool packageMissing;
    };
    // In these cases, unattended is set exactly when a request is automatic with no project name,
    // and packageMissing follows linkedOnly.
    const Case cases[] = {
        {"launcher button", false, 0, u"", false, false, false, false},
        {"page result 6, package there", true, 1, u"MAIN", false, false, false, false},
        {"page result 7, package missing", true, 2, u"MAIN", true, false, false, true},
        {"command line mode 2", true, 1, u"", false, true, true, false},
        {"command line mode 5", true, 2, u"", false, true, true, false},
    };
    for (const Case& c : cases) {
        ProjectSyncRequest request;
        request.automatic = c.automatic;
        request.automaticMode = c.mode;
        request.projectName = c.project;
        request.linkedProjectsOnly = c.linkedOnly;
        request.importWithoutAsking = c.importWithoutAsking;
        // A plain dialog that is only configured and never run, so nothing but the option fields
        // is checked.
        ProjectSyncDialog dialog;
        ConfigureProjectSyncDialog(dialog, app, request);
        EXPECT_EQ(dialog.repairMode, c.mode) << c.name;
        EXPECT_EQ(dialog.unattended, c.unattended) << c.name;
        EXPECT_EQ(dialog.packageMissing, c.packageMissing) << c.name;
        EXPECT_EQ(dialog.projectFilter, c.project) << c.name;
        EXPECT_EQ(dialog.importWithoutAsking, c.importWithoutAsking) << c.name;
        // Every request turns the data database on and points the dialog at the application's
        // terminal connection.
        EXPECT_TRUE(dialog.dataDatabase) << c.name;
        EXPECT_EQ(dialog.terminalDatabase, &app.TerminalConnection) << c.name;
    }
}

TEST_F(ProjectSyncDialogTest, ATapOnTheExitButtonCancelsOnceAndIsTakenFromTheQueue) {
    WriteProfiles(1);
    ScriptedSyncDialog dialog;
    std::vector<bool> polls;
    dialog.onOpen = [&](ScriptedSyncDialog& d) {
        polls.push_back(d.IsExitButtonPressed());
        // A tap on the other button is queued too, but the poll right after it still reads false.
        ui::PostMessage(d.GetDlgItem(kProjectSyncButtonId)->Handle(), ui::WM_LBUTTONDOWN, 0, ui::MakeLParam(2, 2));
        polls.push_back(d.IsExitButtonPressed());
        ui::PostMessage(d.GetDlgItem(kProjectSyncExitButtonId)->Handle(), ui::WM_LBUTTONDOWN, 0, ui::MakeLParam(2, 2));
        // Only a tap on the exit button makes the poll true; the next poll is false because the
        // first one took that message from the queue.
        polls.push_back(d.IsExitButtonPressed());
        polls.push_back(d.IsExitButtonPressed());
        d.Click(kProjectSyncExitButtonId);
    };
    EXPECT_EQ(RunDialog(dialog), 0);
    EXPECT_EQ(polls, (std::vector<bool>{false, false, true, false}));
}

class SmallScreenSyncDialogTest : public ProjectSyncDialogTest {
protected:
    // Landscape, 320 by 240, where the dialog is expected to take the whole screen.
    SmallScreenSyncDialogTest() : ProjectSyncDialogTest({320, 240}) {}
};

TEST_F(SmallScreenSyncDialogTest, TakesTheWholeScreenAndHidesTheTaskBarUntilDestroyed) {
    WriteProfiles(2);
    const std::filesystem::path picture = Host("screens/sync-dialog.png");
    std::filesystem::create_directories(picture.parent_path());
    {
        ScriptedSyncDialog dialog;
        std::vector<ui::Rect> places;
        bool taskBarShown = true;
        ui::Rect client;
        dialog.onOpen = [&](ScriptedSyncDialog& d) {
            client = d.GetClientRect();
            d.SelectProfile(1);
            // Two status lines are inserted so the saved picture shows a filled list.
            d.InsertItem(0, u"Initializing Synchronization...");
            d.InsertItem(1, u"Synchronization finished!");
            d.Repaint();
            // Pending paints are processed before the screenshot, so the picture shows the
            // finished drawing.
            ui::PumpUntilIdle();
            std::string error;
            EXPECT_TRUE(ui::SaveScreenshot(picture.string(), &error)) << error;
            for (int id : {kProjectSyncProfileComboId, kProjectSyncStatusListId, kProjectSyncButtonId,
                           kProjectSyncExitButtonId}) {
                places.push_back(d.ScreenToClient(d.GetDlgItem(id)->GetWindowRect()));
            }
            taskBarShown = ui::Shell::State().taskBarShown;
            d.Click(kProjectSyncExitButtonId);
        };
        EXPECT_EQ(RunDialog(dialog), 0);
        EXPECT_TRUE(dialog.fullScreen);
        EXPECT_FALSE(taskBarShown);
        EXPECT_FALSE(ui::Shell::State().taskBarShown);
        ASSERT_EQ(places.size(), 4u);
        // The layout is checked against the border width e: with a client width of 320 and e of 1,
        // the exit button would start at 160 and be 160 wide, and the list would end e pixels
        // short of the right edge.
        const int e = ui::GetSystemMetrics(ui::SM_CXBORDER);
        const int w = client.Width();
        const int h = client.Height();
        EXPECT_EQ(places[0].top, 0);
        // The list starts 25 pixels below the top and leaves 20 pixels for the buttons at the
        // bottom.
        EXPECT_EQ(places[1], ui::Rect::FromSize(0, 25, w - e, h - 45));
        EXPECT_EQ(places[2], ui::Rect::FromSize(0, h - 20, (w + e) / 2, 20));
        EXPECT_EQ(places[3], ui::Rect::FromSize((w + e) / 2, h - 20, w - (w + e) / 2, 20));
        EXPECT_GE(w, 300);
    }
    // The dialog's scope has ended, so its destruction has brought back the task bar.
    EXPECT_TRUE(ui::Shell::State().taskBarShown);
    // The picture: a PNG of the whole screen.
    EXPECT_EQ(ReadFile("screens/sync-dialog.png").substr(1, 3), "PNG");
}

// On the default portrait screen the dialog neither fills the screen nor hides the task bar.
TEST_F(ProjectSyncDialogTest, KeepsItsOwnLayoutOnAPortraitScreen) {
    WriteProfiles(1);
    ScriptedSyncDialog dialog;
    dialog.onOpen = [](ScriptedSyncDialog& d) { d.Click(kProjectSyncExitButtonId); };
    EXPECT_EQ(RunDialog(dialog), 0);
    EXPECT_FALSE(dialog.fullScreen);
    EXPECT_TRUE(ui::Shell::State().taskBarShown);
}

}  // namespace
}  // namespace wc::test
