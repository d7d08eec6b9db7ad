// Fuzzes the readers of what a synchronisation receives. The first byte picks
// the reader, the rest is its input:
//   0  a received data file applied line by line (ApplySyncFileLines)
//   1  the same file imported whole at the end of a run by files
//   2  a project package: the archive check and the extraction of its entries
//   3  a file name given by the server (UTF-8), reduced and joined to a folder
//   4  WClient.ini with the connection profiles, each profile loaded
// Databases live in memory; the project's one table (ORDERS: a text key, a
// number, a date with a mask, a text) is made once. Received rows must never
// change the table's columns, and a name accepted as plain must stay one.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "comms/sync_server_link.h"
#include "data/database_connection.h"
#include "data/query.h"
#include "fuzz/fuzz_files.h"
#include "platform/device_fs.h"
#include "platform/message_box.h"
#include "sync/connection_settings.h"
#include "sync/project_package.h"
#include "sync/project_tables.h"
#include "sync/received_data_lines.h"
#include "sync/sync_file_import.h"
#include "sync/transfer_context.h"

using namespace wc;

namespace {

class NoProgress final : public ProgressList {
public:
    int ItemCount() const override { return 0; }
    void InsertItem(int, const Text&) override {}
};

bool Run(DatabaseConnection& connection, const Text& sql) {
    Query query(&connection);
    return query.Execute(sql);
}

struct Project {
    DatabaseConnection definition;
    DatabaseConnection data;
    NoProgress progress;
    Project() {
        fuzz::FuzzRoot();
        SetMessageBoxHandler([](const Text&, const Text&, unsigned) { return kIdOk; });
        bool made = definition.Open(u":memory:", Text(), 1000, false) && data.Open(u":memory:", Text(), 1000, false) &&
                    Run(definition, u"Create Table MFTAB (TABIDO INTEGER, TABTAB TEXT, TABIDP INTEGER, TABSYN TEXT, "
                                    u"TABFLT TEXT, TABFVR TEXT)") &&
                    Run(definition, u"Create Table MFTBC (TBCIDO INTEGER, TBCCOL TEXT, TBCTYP INTEGER, TBCSIZ TEXT, "
                                    u"TBCDEC TEXT, TBCKEY INTEGER, TBCORD INTEGER, TBCSYN TEXT, TBCTPD INTEGER, "
                                    u"TBCMSK TEXT, TBCIMK TEXT, TBCTPC INTEGER)") &&
                    Run(definition, u"Create Table MFIND (INDIDI INTEGER, INDIDO INTEGER, INDTBL TEXT, INDCOL TEXT, "
                                    u"INDWAY INTEGER, INDORD INTEGER)") &&
                    Run(definition, u"Create Table MFODB (ODBIDP INTEGER, ODBNUM INTEGER, ODBTYP INTEGER, "
                                    u"ODBODB TEXT, ODBDBN TEXT)") &&
                    Run(definition, u"Insert Into MFTAB (TABIDO, TABTAB, TABIDP, TABSYN) Values(1, 'ORDERS', 0, 'N')") &&
                    Run(definition, u"Insert Into MFTBC Values(1, 'CODE', 1, '20', '2', 1, 1, 'N', 1, '', '', 1)") &&
                    Run(definition, u"Insert Into MFTBC Values(1, 'QTY', 3, '10', '2', 0, 2, 'N', 1, '', '', 1)") &&
                    Run(definition, u"Insert Into MFTBC Values(1, 'DAY', 4, '', '2', 0, 3, 'N', 1, 'DD/MM/YYYY', "
                                    u"'DD/MM/YYYY', 1)") &&
                    Run(definition, u"Insert Into MFTBC Values(1, 'NOTE', 1, '100', '2', 0, 4, 'N', 1, '', '', 1)") &&
                    CreateProjectTables(&definition, &data) == 1;
        if (!made) __builtin_trap();
    }
};

Project& TheProject() {
    static Project project;
    return project;
}

std::filesystem::path Folder(const char* name) {
    const std::filesystem::path folder = fuzz::FuzzRoot() / name;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    return folder;
}

// The received lines change rows only: the table keeps its columns.
void CheckOrdersTable(Project& project) {
    Query query(&project.data);
    if (!query.Execute(u"Select CODE, QTY, DAY, NOTE, M_SYN From ORDERS")) __builtin_trap();
    Run(project.data, u"Delete From ORDERS");
}

void ApplyLines(const std::string& bytes) {
    Project& project = TheProject();
    Folder("ToPDA");
    fuzz::WriteFuzzFile("ToPDA/demo.WDF", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    TransferContext context(&project.progress, nullptr, u"001");
    context.paths.receivedDataFile = u"\\ToPDA\\demo.WDF";
    ApplySyncFileLines(context, &project.definition, &project.data);
    CheckOrdersTable(project);
}

void ImportFile(const std::string& bytes) {
    Project& project = TheProject();
    Folder("ToPDA");
    fuzz::WriteFuzzFile("ToPDA/demo.WDF", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    SyncImportRun run;
    run.definition = &project.definition;
    run.data = &project.data;
    run.projectName = u"demo";
    ImportSyncFile(run);
    CheckOrdersTable(project);
}

// Whatever the package holds, nothing is written outside the project folder.
void ExtractPackage(const std::string& bytes) {
    Project& project = TheProject();
    const std::filesystem::path root = fuzz::FuzzRoot();
    Folder("PKG");
    const std::filesystem::path outside = Folder("OUT");
    fuzz::WriteFuzzFile("PKG/P.WZP", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (!IsPackageWhole(u"\\PKG\\P.WZP")) return;
    TransferContext context(&project.progress, nullptr, u"001");
    PackageInstallOptions options;
    options.repairMode = 2;
    ProjectPackageInstaller installer(context, options);
    bool replace = true;
    Text key;
    installer.Extract(u"PKG", u"P", u"\\PKG\\P.WZP", &replace, &key);
    if (!std::filesystem::is_empty(outside)) __builtin_trap();
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (name != "PKG" && name != "OUT" && name != "ToPDA" && name != "PF") __builtin_trap();
    }
}

bool HasSeparator(const Text& name) { return name.Find(u'\\') >= 0 || name.Find(u'/') >= 0; }

void CheckServerName(const std::string& bytes) {
    const Text name = Text::FromUtf8(bytes);
    const Text received = link::ReceivedFileName(name);
    if (!received.IsEmpty() && (HasSeparator(received) || received == u".." || received == u".")) __builtin_trap();
    const Text plain = SafeFileName(name);
    if (HasSeparator(plain) || plain == u"..") __builtin_trap();
    if (IsPlainFileName(name) && (HasSeparator(name) || name == u"..")) __builtin_trap();
    const Text relative = SafeRelativeName(name);
    for (int start = 0; start <= relative.GetLength();) {
        int end = relative.Find(u'\\', start);
        if (end < 0) end = relative.GetLength();
        const Text part = relative.Mid(start, end - start);
        if (part == u".." || part == u".") __builtin_trap();
        start = end + 1;
    }
    const std::filesystem::path folder = fuzz::FuzzRoot() / "ToPDA";
    if (std::optional<std::filesystem::path> joined = JoinInside(folder, name)) {
        const std::filesystem::path normal = joined->lexically_normal();
        const std::string inside = folder.lexically_normal().string();
        if (normal.string().compare(0, inside.size(), inside) != 0) __builtin_trap();
    }
}

void ReadProfiles(const std::string& bytes) {
    Folder("PF");
    fuzz::WriteFuzzFile("PF/WClient.ini", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ConnectionProfiles profiles;
    if (!ReadConnectionProfiles(u"\\PF", nullptr, profiles)) return;
    if (profiles.descriptions.size() != profiles.numbers.size()) __builtin_trap();
    for (int number : profiles.numbers) {
        ConnectionSettings settings;
        LoadConnectionProfile(u"\\PF", nullptr, profiles.sectionBase, number, settings);
        // A password read from the file comes back from its enciphered form.
        if (ProfilePasswordFromFile(EncipherProfilePassword(settings.password)) != settings.password) __builtin_trap();
    }
    ProfilePasswordFromFile(Text::FromUtf8(bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
        case 0: ApplyLines(rest); break;
        case 1: ImportFile(rest); break;
        case 2: ExtractPackage(rest); break;
        case 3: CheckServerName(rest); break;
        default: ReadProfiles(rest); break;
    }
    return 0;
}
