// Start-up: the program folder, the synchronisation folders, the terminal
// database and the client ini file.
#include "data/terminal_startup.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "data/data_state.h"
#include "data/database_connection.h"
#include "data/query.h"
#include "data/terminal_parameters.h"
#include "foundation/files.h"
#include "foundation/ini_file.h"
#include "foundation/numbers.h"
#include "foundation/secrets.h"
#include "platform/device_fs.h"
#include "platform/owner_only_file.h"
#include "platform/exit_status.h"
#include "platform/message_box.h"

namespace wc {

namespace {

constexpr char16_t kTerminalDatabase[] = u"\\Wendrel.wdb";

// The exchange folders of the synchronisation and its temporary folders.
constexpr const char16_t* kFolders[] = {u"\\ToPDA", u"\\ToPC", u"\\Temp", u"\\TempR"};

// A terminal database that did not exist starts with the parameter table, so
// the terminal number can be set on it.
bool CreateParameterTable(DatabaseConnection& connection) {
    Query query(&connection);
    return query.Execute(u"Create Table If Not Exists MFTER(TERPAR Text, TERVAL Text)") &&
           query.CommitExclusiveTransaction() && query.BeginExclusiveTransaction();
}

}  // namespace

Text TerminalProgramFolder(const Text& module, const Text& fallback) {
    Text folder = fallback;
    if (!module.IsEmpty()) {
        const int slash = module.ReverseFind(u'\\');
        folder = slash >= 0 ? module.Left(slash) : Text();
    }
    if (!FileExists(folder + kTerminalDatabase)) folder.Empty();
    return folder;
}

bool PrepareSyncFolders(DataState& state) {
    const Text module = ModuleFileName();
    const Text folder = TerminalProgramFolder(module, state.ProgramFolder);
    Text fileName;
    if (!module.IsEmpty()) {
        const int slash = module.ReverseFind(u'\\');
        fileName = slash >= 0 ? module.Mid(slash + 1) : module;
    }
    if (folder.IsEmpty() && fileName.IsEmpty()) {
        ShowMessageBox(u"Unable to determine wendrel location!", u"WClient", kMbOk | kMbIconError);
        return false;
    }
    for (const char16_t* name : kFolders) {
        std::error_code ignored;  // an existing folder is no error; others show later
        std::filesystem::create_directories(ToHostPath(folder + name), ignored);
    }
    state.ProgramFolder = folder;
    state.SyncFilePaths.toPdaTransfer = folder + u"\\ToPDA\\TRD_A_B.txt";
    state.SyncFilePaths.toPdaTemporary = folder + u"\\ToPDA\\TRF_A_B.tmp";
    state.SyncFilePaths.toPcTransfer = folder + u"\\ToPC\\TRF_B_A.txt";
    state.SyncFilePaths.log = folder + u"\\LogSinc.txt";
    state.SyncFilePaths.status = folder + u"\\SincStatus.txt";
    return true;
}

bool ReadClientIni(DataState& state) {
    Query query(&state.TerminalConnection);
    IniFile ini;
    ini.SetFileName(state.ProgramFolder + u"\\WClient.ini");
    state.SyncMode = 2;
    const Text code = ReadTerminalParameter(query, u"COD");
    state.TerminalNumber = ini.ReadValue(u"WConfig", u"Terminal", code);
    state.UnicodeFlag = ini.ReadValue(u"WConfig", u"Encoding", u"Unicode").EqualsNoCase(u"UNICODE");
    const int limitMegabytes = TextToInt(ini.ReadValue(u"WConfig", u"ReceivedSizeLimitMB", Text()));
    state.ReceivedSizeLimit =
        limitMegabytes > 0 ? static_cast<std::uint64_t>(limitMegabytes) << 20 : kDefaultReceivedSizeLimit;
    const int scriptSeconds = TextToInt(ini.ReadValue(u"WConfig", u"ScriptTimeLimitSeconds", Text()));
    state.ScriptTimeLimitSeconds = scriptSeconds > 0 ? scriptSeconds : kDefaultScriptTimeLimitSeconds;
    state.CbdCode = ReadTerminalParameter(query, u"QOR-CBD");
    return true;
}

bool ConnectTerminalDatabase(DataState& state) {
    if (!PrepareSyncFolders(state)) return false;
    // Keys and passwords are read from the settings file beside this
    // database. A file there that other users can read or change stops the
    // start: the built-in keys in place of the user's would fail to open the
    // user's projects, and would key new files with values everyone knows.
    SetSecretsFolder(state.ProgramFolder);
    if (const Text refusal = SecretsFileRefusal(); !refusal.IsEmpty()) {
        RecordExitFailure(kExitDeviceRootUnusable, refusal.ToUtf8());
        ShowMessageBox(refusal, u"WClient", kMbOk | kMbIconError);
        return false;
    }
    const Text path = state.ProgramFolder + kTerminalDatabase;
    const bool created = !FileExists(path);
    // The terminal's settings are its owner's alone.
    if (created) CreateOwnerOnlyFile(ToHostPath(path));
    if (!state.TerminalConnection.Open(path, u"", 1000, true) ||
        (created && !CreateParameterTable(state.TerminalConnection))) {
        const std::string cause = state.TerminalConnection.LastOpenError();
        RecordExitFailure(kExitDeviceRootUnusable,
                          ToHostPath(path).string() + ": cannot open the terminal database" +
                              (cause.empty() ? std::string() : " (" + cause + ")"));
        ShowMessageBox(u"Error. Unable to connect to the terminal configuration Data Base.",
                       u"WClient", kMbOk | kMbIconError);
        return false;
    }
    return ReadClientIni(state);
}

}  // namespace wc
