// The remote controller program (QOR_Remote_Controller.exe in the program
// folder) connects the device for remote control to the server of a TCP/IP
// synchronisation profile. The client drives it through two files only:
// 302 writes its settings (QOR_Remote_Controller.ini, section Config) and
// starts it with "START"; 303 creates the empty end file that asks it to
// stop.
//
// The server password reaches the settings file enciphered under the
// remote-controller key, which the program holds as well; the key comes
// from the secrets file. A start removes an end file left from an earlier
// stop, which would otherwise end the new program at once.
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "actions/action_families.h"
#include "actions/database_actions.h"
#include "data/query.h"
#include "foundation/files.h"
#include "foundation/ini_file.h"
#include "foundation/numbers.h"
#include "foundation/secrets.h"
#include "foundation/system_services.h"
#include "foundation/text_cipher.h"
#include "platform/device_fs.h"
#include "platform/helper_program.h"
#include "shell/application_of.h"
#include "sync/sync_profile_table.h"

namespace wc {

namespace {

constexpr char16_t kProgram[] = u"QOR_Remote_Controller.exe";
constexpr char16_t kSettingsFile[] = u"\\QOR_Remote_Controller.ini";
constexpr char16_t kEndFile[] = u"\\QOR_Remote_Controller.end";
constexpr char16_t kSection[] = u"Config";
constexpr int kDefaultRefreshMs = 1000;

// The key the remote controller program deciphers its password with.
Text RemoteControllerKey() { return ReadSecret(u"RemoteControllerKey", u"Rc4Lm8Qz2Tw6Yp1Hn5Vx9"); }

enum ProfileColumn { kTip, kSrv, kPrt, kMpw, kTmo, kTnt, kTmw, kNom, kEnc };
constexpr char16_t kProfileColumns[] = u"SYNTIP, SYNSRV, SYNPRT, SYNMPW, SYNTMO, SYNTNT, SYNTMW, SYNNOM, SYNENC";

// 302: writes the settings from a TCP/IP profile and starts the program.
int StartRemoteControllerAction(ActionCallReader& action) {
    const std::vector<Text> pieces = action.Pieces(4);
    Text number = action.EvaluateArithmetic(SyncProfileNumberOf(pieces[0]));
    if (number.IsEmpty()) number = u"0";
    int refresh = action.EvaluateInt(pieces[1]);
    if (refresh <= 0) refresh = kDefaultRefreshMs;
    const int quality = std::clamp(action.EvaluateInt(pieces[2]), 1, 100);
    const Text prefix = ProjectSelectorPrefix(action, pieces[3]);

    ApplicationState& state = ApplicationOf(action.Form());
    Query query(state.ProjectConnection.get());
    switch (SelectSyncProfile(query, kProfileColumns, prefix, number)) {
        case kSyncProfileReadFailed:
            action.Fail(-403, u"Error reading synchronization profile information!\r\n" + query.lastError, u"1.1092");
            return 0;
        case kSyncProfileMissing:
            action.Fail(-404, u"The specified synchronization profile was not found!", u"1.1093");
            return 0;
    }
    if (query.GetFieldText(kTip) != u"3") {
        action.Fail(-405, u"The specified synchronization profile is not TCP/IP type!", u"1.1094");
        return 0;
    }
    const Text password = EncipherText(DecipherText(query.GetFieldText(kMpw), StoredPasswordKey()), RemoteControllerKey());

    IniFile settings;
    settings.SetFileName(state.ProgramFolder + kSettingsFile);
    settings.writeUnicode = true;
    const std::pair<const char16_t*, Text> values[] = {
        {u"Terminal", state.TerminalNumber},
        {u"Server", query.GetFieldText(kSrv)},
        {u"Port", query.GetFieldText(kPrt)},
        {u"Password", password},
        {u"Encrypted", query.GetFieldText(kEnc)},
        {u"Timeout", query.GetFieldText(kTmo)},
        {u"Tries", query.GetFieldText(kTnt)},
        {u"Timewait", query.GetFieldText(kTmw)},
        {u"Connection", query.GetFieldText(kNom)},
        {u"Refresh Interval", IntText(refresh)},
        {u"JPG Quality", IntText(quality)},
    };
    for (const auto& [key, value] : values) settings.WriteValue(kSection, key, value);

    DeleteDeviceFile(state.ProgramFolder + kEndFile);
    if (!StartHelperProgram(state.ProgramFolder, kProgram, u"START")) {
        action.Fail(-4, u"Error executing QOR_Remote_Controller.exe!\r\n" + LastErrorText(false), u"1.1095");
        return 0;
    }
    action.Succeed();
    return 0;
}

// 303: the empty end file; a file that cannot be made is reported, since
// the program would otherwise go on running unnoticed.
int StopRemoteControllerAction(ActionCallReader& action) {
    const Text path = ApplicationOf(action.Form()).ProgramFolder + kEndFile;
    std::FILE* file = std::fopen(ToHostPath(path).c_str(), "w");
    if (file == nullptr) {
        action.Fail(-4, u"Error creating QOR_Remote_Controller.end!\r\n" + LastErrorText(false), u"1.1096");
        return 0;
    }
    std::fclose(file);
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kRemoteControllerActions[] = {
    {302, StartRemoteControllerAction,
     {u"Start the remote controller",
      u"SYN(expression) of a TCP/IP profile · refresh interval in ms (number; 0 or less 1000) · JPEG "
      u"quality (number, 1 to 100) · PRJ(alias)",
      u"writes the remote controller's settings from the profile (the server password enciphered for it) "
      u"and starts the remote controller program",
      u"-403 \"Error reading synchronization profile information!\\r\\n<error>\" 1.1092; -404 \"The "
      u"specified synchronization profile was not found!\" 1.1093; -405 \"The specified synchronization "
      u"profile is not TCP/IP type!\" 1.1094; -4 \"Error executing QOR_Remote_Controller.exe!\\r\\n<system "
      u"text>\" 1.1095"}},
    {303, StopRemoteControllerAction,
     {u"Stop the remote controller",
      u"(none)",
      u"creates the end file that tells the remote controller program to stop",
      u"-4 \"Error creating QOR_Remote_Controller.end!\\r\\n<system text>\" 1.1096"}},
};

}  // namespace

void RegisterRemoteControllerActions() { RegisterActionFamily(kRemoteControllerActions); }

}  // namespace wc
