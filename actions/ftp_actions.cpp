// FTP through the one session of the application state: 109 connects (kinds
// 2 and 3 on the client's own engine with explicit TLS or plain, 4 to 6 are
// refused as SSH, any other kind on the platform path), 111 downloads, 112
// uploads, 114 closes; 110 changes the remote directory, 113 tests whether a
// remote file exists, 130 makes a remote directory, 131 deletes a remote
// file or directory, 132 renames, 210 lists remote files, through the
// subdirectories when asked.
//
// The stored password is deciphered with the stored-password key of the
// secrets file before it is evaluated; the server's certificate is checked
// as the terminal's TLS settings say (WClient.ini, [TLS]). Remote paths are
// written with the separator the server's own directory used at connect
// time; local paths are device paths.
#include "actions/action_families.h"
#include "comms/ftp/ftp_session.h"
#include "comms/net/tls_session.h"
#include "foundation/char_codes.h"
#include "foundation/numbers.h"
#include "foundation/text_cipher.h"
#include "foundation/text_fields.h"
#include "interpreter/action_call_reader.h"
#include "platform/device_fs.h"
#include "shell/application_of.h"

namespace wc {

namespace {

using ftp::FtpSession;
using ftp::FtpSessionOf;

// How deep action 210 goes into subdirectories: a server whose folders lead
// back into themselves would otherwise keep the listing going for ever.
constexpr int kListDepthLimit = 32;

// The session, or null with "No active connection!" set.
FtpSession* ActiveSession(ActionCallReader& action, const char16_t* errorId) {
    // The session is reached through the form's application state, so actions 109 to 210 all work
    // on the same session object: 109 replaces what it holds and 114 closes it.
    FtpSession& session = FtpSessionOf(ApplicationOf(action.Form()));
    if (session.IsOpen()) return &session;
    // Each caller passes its own error id, for example 1.425 for 111 and 1.774 for 210, and
    // returns at once on null without reading its own parameters.
    action.Fail(-1303, u"No active connection!", errorId);
    return nullptr;
}

// The path is taken by value so it can be rewritten. With a backslash server, "data/in.csv"
// becomes "data\in.csv"; with an unknown separator kind the path stays as written.
Text RemotePath(const FtpSession& session, Text path) {
    if (session.remoteSeparatorKind == ftp::kSeparatorBackslash) path.Replace(u'/', u'\\');
    else if (session.remoteSeparatorKind == ftp::kSeparatorSlash) path.Replace(u'\\', u'/');
    return path;
}

std::filesystem::path LocalPath(Text path) {
    // Slashes are turned into backslashes before the conversion, so "out/a.txt" and "out\a.txt"
    // name the same device file.
    path.Replace(u'/', u'\\');
    return ToHostPath(path);
}

// The backslash is tested first, so a directory text holding both separators counts as backslash.
// A text holding neither gives the unknown kind, and RemotePath then leaves paths as written.
int SeparatorKindOf(const Text& directory) {
    if (directory.Find(u'\\') >= 0) return ftp::kSeparatorBackslash;
    if (directory.Find(u'/') >= 0) return ftp::kSeparatorSlash;
    return ftp::kSeparatorUnknown;
}

// The outcome of one operation on the session: success, or the failure set
// with the own path's reply text or the platform path's error text.
void Report(ActionCallReader& action, const FtpSession& session, bool ok, int code, const char16_t* ownId,
            const char16_t* platformId) {
    // The own engine's reply is used when client is set; otherwise the platform connection's error
    // text is used. So an open session is expected to hold one of the two connections.
    if (ok) action.Succeed();
    else if (session.client) action.Fail(code, session.client->GetLastReply(), ownId);
    else action.Fail(code, session.internet->LastErrorText(), platformId);
}

// 109
int ConnectFtpAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    FtpSession& session = FtpSessionOf(app);
    // Any earlier session is closed before anything is read or checked, so a 109 that fails later,
    // including the SSH refusal, leaves no connection open.
    session.Close();
    Text host = action.NextText();
    // The port is masked to 16 bits, so 65536 becomes 0 and 70000 becomes 4464.
    auto port = static_cast<std::uint16_t>(action.NextInt() & 0xFFFF);
    Text user = action.NextText();
    // The piece is deciphered first and only then evaluated, so what is stored enciphered is the
    // password expression, not its value.
    Text password = action.EvaluateText(DecipherText(action.NextPiece(), StoredPasswordKey()));
    action.NextInt();   // passive mode: every data connection here is passive
    int kind = action.NextInt();
    // These four pieces are read only to move past them; their values are never used.
    action.NextText();
    action.NextInt();
    action.NextPiece();
    action.NextText();
    // The refusal comes after every piece has been read and after the previous session was closed.
    if (kind >= 4 && kind <= 6) {
        action.Fail(-1301, u"SSH FTP not supported on this WClient!", u"1.2244");
        return 0;
    }
    Text directory;
    // Kind 2 asks for explicit TLS and kind 3 for plain FTP. Both use the own client, whose
    // certificate trust is read from the program folder before the login.
    if (kind == 2 || kind == 3) {
        session.client = std::make_unique<ftp::FtpClient>();
        session.client->SetTlsTrust(net::ReadTlsTrust(app.ProgramFolder));
        if (!session.client->Login(host, port, user, password, kind == 2 ? ftp::kFtpExplicitTls : ftp::kFtpPlain)) {
            action.Fail(-1301, session.client->GetLastReply(), u"1.1940");
            // Only the client was created, so resetting it leaves the session with neither
            // connection.
            session.client.reset();
            return 0;
        }
        // The current directory is read only to learn the server's separator. If it cannot be
        // read, the whole session is closed even though the login succeeded.
        if (!session.client->GetCurrentDirectory(directory)) {
            action.Fail(-1301, session.client->GetLastReply(), u"1.1941");
            session.Close();
            return 0;
        }
    } else {
        // Every kind outside 2 to 6, such as 0, 1 or 7, takes the platform connection.
        session.internet = std::make_unique<ftp::InternetFtpConnection>();
        if (!session.internet->Connect(host, port, user, password)) {
            action.Fail(-1301, session.internet->LastErrorText(), u"1.422");
            session.internet.reset();
            return 0;
        }
        if (!session.internet->GetCurrentDirectory(directory)) {
            action.Fail(-1301, session.internet->LastErrorText(), u"1.1191");
            session.internet.reset();
            return 0;
        }
    }
    // Only the separator kind is kept, not the directory itself. RemotePath, DeleteFtpFileAction
    // and RemoteFileList read it for the rest of the session.
    session.remoteSeparatorKind = SeparatorKindOf(directory);
    action.Succeed();
    return 0;
}

// 111
int GetFtpFileAction(ActionCallReader& action) {
    FtpSession* session = ActiveSession(action, u"1.425");
    if (!session) return 0;
    Text remote = RemotePath(*session, action.NextText());
    std::filesystem::path local = LocalPath(action.NextText());
    // Overwrite is set only when the arithmetic piece evaluates to exactly "1"; "2" or "1.0" count
    // as not overwriting.
    bool overwrite = action.NextArithmetic() == u"1";
    // Transfer type 2 selects ASCII; any other number selects binary.
    bool ascii = action.NextInt() == 2;
    // The own client takes the overwrite flag as read, while the platform call is given its
    // inverse.
    bool ok = session->client ? session->client->GetFile(remote, local, overwrite, ascii)
                              : session->internet->GetFile(remote, local, !overwrite, ascii);
    Report(action, *session, ok, -1304, u"1.1943", u"1.426");
    return 0;
}

// Whether the remote file exists; false with the failure set.
bool RemoteFileExists(ActionCallReader& action, FtpSession& session, const Text& path, bool& exists) {
    // On the own engine the client answers the question itself; a test that cannot be made fails
    // with 1.1945.
    if (session.client) {
        if (session.client->FileExists(path, exists)) return true;
        action.Fail(-1304, session.client->GetLastReply(), u"1.1945");
        return false;
    }
    std::vector<ftp::FoundFile> found;
    // A find that returns false with "no more files" or the extended error counts as "not there":
    // exists stays false and true is returned. Any other error fails with 1.432.
    exists = session.internet->FindFiles(path, found);
    std::uint32_t error = session.internet->LastError();
    if (exists || error == ftp::kErrorNoMoreFiles || error == ftp::kErrorExtended) return true;
    action.Fail(-1304, session.internet->LastErrorText(), u"1.432");
    return false;
}

// 112
int PutFtpFileAction(ActionCallReader& action) {
    FtpSession* session = ActiveSession(action, u"1.427");
    if (!session) return 0;
    std::filesystem::path local = LocalPath(action.NextText());
    Text remote = RemotePath(*session, action.NextText());
    bool overwrite = action.NextArithmetic() == u"1";
    bool ascii = action.NextInt() == 2;
    // The own client is given the overwrite flag directly, so no separate existence test is made.
    // Its platform id is empty because this branch never reports through the platform path.
    if (session->client) {
        Report(action, *session, session->client->PutFile(local, remote, overwrite, ascii), -1304, u"1.1944", u"");
        return 0;
    }
    // The platform PutFile has no overwrite flag, so a refusal to overwrite is made here with an
    // existence test before the upload. A test that fails stops the upload with the test's own
    // failure.
    if (!overwrite) {
        bool exists = false;
        if (!RemoteFileExists(action, *session, remote, exists)) return 0;
        if (exists) {
            action.Fail(-1304, u"File already exists!", u"1.428");
            return 0;
        }
    }
    // The own-path id is empty because client is null on this branch.
    Report(action, *session, session->internet->PutFile(local, remote, ascii), -1304, u"", u"1.429");
    return 0;
}

// 114: the error record is left as it is.
int CloseFtpAction(ActionCallReader& action) {
    // Neither Succeed nor Fail is called, so the error record keeps the previous action's result.
    // Close is called even when no session is open.
    FtpSessionOf(ApplicationOf(action.Form())).Close();
    return 0;
}

// One remote directory from the whole parameter text, on either path.
int RemoteDirectoryAction(ActionCallReader& action, const char16_t* noSessionId, bool (ftp::FtpClient::*own)(const Text&),
                          bool (ftp::InternetFtpConnection::*platform)(const Text&), const char16_t* ownId,
                          const char16_t* platformId) {
    // Shared by 110 and 130, which differ only in the member functions and error ids. The whole
    // parameter text, not a next piece, is evaluated as the directory.
    FtpSession* session = ActiveSession(action, noSessionId);
    if (!session) return 0;
    Text directory = RemotePath(*session, action.EvaluateText(action.Parameters()));
    // The member-function pointer is called on whichever connection the session holds.
    bool ok = session->client ? (session->client.get()->*own)(directory)
                              : (session->internet.get()->*platform)(directory);
    Report(action, *session, ok, -1304, ownId, platformId);
    return 0;
}

// 110
int ChangeFtpDirectoryAction(ActionCallReader& action) {
    return RemoteDirectoryAction(action, u"1.423", &ftp::FtpClient::ChangeDirectory,
                                 &ftp::InternetFtpConnection::SetCurrentDirectory, u"1.1942", u"1.424");
}

// 113
int FtpFileExistsAction(ActionCallReader& action) {
    FtpSession* session = ActiveSession(action, u"1.430");
    if (!session) return 0;
    Text path = RemotePath(*session, action.NextText());
    // The reference is taken as written and is not evaluated here.
    Text target = action.NextPiece();
    bool exists = false;
    // When the test itself fails, the reference keeps its value.
    if (!RemoteFileExists(action, *session, path, exists)) return 0;
    // The result is stored as the number 1 or 0.
    action.Assign(target, exists ? u"1" : u"0", VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 130
int MakeFtpDirectoryAction(ActionCallReader& action) {
    return RemoteDirectoryAction(action, u"1.447", &ftp::FtpClient::MakeDirectory,
                                 &ftp::InternetFtpConnection::CreateDirectory, u"1.1946", u"1.448");
}

// 131: a path ending in the server's separator names a directory.
int DeleteFtpFileAction(ActionCallReader& action) {
    FtpSession* session = ActiveSession(action, u"1.449");
    if (!session) return 0;
    Text path = action.EvaluateText(action.Parameters());
    // Trailing whitespace is trimmed before the separator test below, so "logs/ " still ends in
    // the separator.
    path.TrimRight();
    path = RemotePath(*session, path);
    // The own client is given the path as it is, with no choice made here between a file and a
    // directory.
    if (session->client) {
        Report(action, *session, session->client->Delete(path), -1304, u"1.1947", u"");
        return 0;
    }
    // On a slash server, "logs/" removes the directory logs while "logs/a.txt" deletes the file.
    // With an unknown separator kind, a trailing backslash marks a directory.
    bool directory = path.EndsWith(session->remoteSeparatorKind == ftp::kSeparatorSlash ? u"/" : u"\\");
    if (directory) Report(action, *session, session->internet->RemoveDirectory(path), -1304, u"", u"1.450");
    else Report(action, *session, session->internet->DeleteFile(path), -1304, u"", u"1.451");
    return 0;
}

// 132
int RenameFtpFileAction(ActionCallReader& action) {
    FtpSession* session = ActiveSession(action, u"1.452");
    if (!session) return 0;
    // Both names are converted with the same separator, so a mixed pair such as "a\x.txt" and
    // "b/y.txt" ends up consistent.
    Text oldPath = RemotePath(*session, action.NextText());
    Text newPath = RemotePath(*session, action.NextText());
    bool ok = session->client ? session->client->Rename(oldPath, newPath)
                              : session->internet->RenameFile(oldPath, newPath);
    Report(action, *session, ok, -1304, u"1.1948", u"1.453");
    return 0;
}

// The listing of action 210: the files a path or pattern names, then, when
// going through subdirectories, those of each subdirectory in the server's
// order, depth first, each name written with the subdirectories it lies in.
class RemoteFileList {
public:
    // The remote separator is "/" only for slash servers; unknown and backslash servers both get
    // "\". separator_ only joins the names of the output list and has nothing to do with the
    // server.
    RemoteFileList(ActionCallReader& action, FtpSession& session, bool throughSubdirectories, const Text& separator)
        : action_(action), session_(session), throughSubdirectories_(throughSubdirectories), separator_(separator),
          remoteSeparator_(session.remoteSeparatorKind == ftp::kSeparatorSlash ? u"/" : u"\\") {}

    // Depth starts at 0, so the limit allows 32 levels below the starting path; entering a 33rd
    // fails. The first failure ends the whole walk, and the caller then assigns nothing.
    bool List(const Text& path, const Text& prefix, int depth) {
        if (depth > kListDepthLimit) {
            action_.Fail(-1304, u"Error listing files!\r\nThe folders go deeper than 32 levels!",
                         session_.client ? u"1.1950" : u"1.772");
            return false;
        }
        std::vector<Text> subdirectories;
        // The folder's own files are added before any subdirectory is entered, which puts each
        // folder's files ahead of its subfolders' files.
        bool listed = session_.client ? ListOwn(path, prefix, subdirectories)
                                      : ListPlatform(path, prefix, subdirectories);
        if (!listed) return false;
        for (const Text& directory : subdirectories) {
            // "." and ".." are skipped because entering them would repeat the same folder or climb
            // above it.
            if (directory == u"." || directory == u"..") continue;
            if (!List(PathBelow(path, directory), prefix + directory + remoteSeparator_, depth + 1)) return false;
        }
        return true;
    }

    // The caller reads both fields, and only after List has returned true.
    Text list;
    int count = 0;

private:
    void Add(const Text& prefix, const Text& name) {
        ++count;
        // The separator goes before every name but the first, so three names give a, sep, b, sep,
        // c with count 3.
        if (count > 1) list += separator_;
        list += prefix + name;
    }

    bool ListOwn(const Text& path, const Text& prefix, std::vector<Text>& subdirectories) {
        ftp::FtpClient& client = *session_.client;
        Text files;
        int fileCount = 0;
        // The first call asks only for the files of path, which come back as one text of
        // '*'-separated fields together with their count.
        if (!client.ListDirectory(path, &files, &fileCount, nullptr, nullptr, u"*")) {
            action_.Fail(-1304, u"Error listing files!\r\n" + client.GetLastReply(), u"1.1949");
            return false;
        }
        for (int i = 0; i < fileCount; ++i) Add(prefix, GetFieldByChar(files, i, u'*'));
        if (!throughSubdirectories_) return true;
        Text directories;
        int directoryCount = 0;
        // Subdirectories are asked for with the prefix as the path, in a second call that returns
        // only directory names.
        if (!client.ListDirectory(prefix, nullptr, nullptr, &directories, &directoryCount, u"*")) {
            action_.Fail(-1304, u"Error listing files!\r\n" + client.GetLastReply(), u"1.1950");
            return false;
        }
        for (int i = 0; i < directoryCount; ++i) {
            Text name = GetFieldByChar(directories, i, u'*');
            // Empty fields are not queued, so a trailing '*' adds no subdirectory.
            if (!name.IsEmpty()) subdirectories.push_back(name);
        }
        return true;
    }

    // False with the failure set; "nothing found" is an empty find.
    bool Find(const Text& pattern, std::vector<ftp::FoundFile>& found) {
        if (session_.internet->FindFiles(pattern, found)) return true;
        std::uint32_t error = session_.internet->LastError();
        // As in RemoteFileExists, "no more files" and the extended error mean an empty result
        // rather than a failure.
        if (error == ftp::kErrorNoMoreFiles || error == ftp::kErrorExtended) return true;
        action_.Fail(-1304, u"Error listing files!\r\n" + session_.internet->LastErrorText(), u"1.772");
        return false;
    }

    bool ListPlatform(const Text& path, const Text& prefix, std::vector<Text>& subdirectories) {
        std::vector<ftp::FoundFile> found;
        if (!Find(path, found)) return false;
        for (const ftp::FoundFile& entry : found) {
            // Only non-directory entries are listed, and "." and ".." are excluded even if they
            // are not flagged as directories.
            if (!entry.directory && entry.name != u"." && entry.name != u"..") Add(prefix, entry.name);
        }
        if (!throughSubdirectories_) return true;
        // Subdirectories come from a second find with the prefix plus "*.*", reusing the same
        // vector. Every directory entry is queued, and List skips "." and "..".
        if (!Find(prefix + u"*.*", found)) return false;
        for (const ftp::FoundFile& entry : found) {
            if (entry.directory) subdirectories.push_back(entry.name);
        }
        return true;
    }

    // The path one directory down: data/*.csv with old gives data/old/*.csv.
    Text PathBelow(const Text& path, const Text& directory) const {
        int last = path.ReverseFind(remoteSeparator_[0]);
        if (last < 0) return directory + remoteSeparator_ + path;
        return path.Left(last + 1) + directory + path.Mid(last);
    }

    // These references tie the object to one action call; it is built and used only inside
    // ListFtpFilesAction.
    ActionCallReader& action_;
    FtpSession& session_;
    bool throughSubdirectories_;
    Text separator_;
    Text remoteSeparator_;
};

// 210
int ListFtpFilesAction(ActionCallReader& action) {
    FtpSession* session = ActiveSession(action, u"1.774");
    if (!session) return 0;
    // The path is read raw and converted to the server's separator only when the listing starts.
    Text path = action.NextText();
    bool throughSubdirectories = action.NextInt() == 1;
    Text listTarget = action.NextPiece();
    Text countTarget = action.NextPiece();
    // Character codes written in the separator text are decoded first, and an empty result falls
    // back to a carriage return.
    Text separator = DecodeCharCodes(action.NextText());
    if (separator.IsEmpty()) separator = u"\r";
    RemoteFileList files(action, *session, throughSubdirectories, separator);
    // The walk starts with an empty prefix at depth 0. On a failure, neither reference is touched
    // because the failure has already been set inside.
    if (!files.List(RemotePath(*session, path), Text(), 0)) return 0;
    // The list goes in as text and the count as a number, and both only after the whole walk
    // succeeded.
    action.Assign(listTarget, files.list, VariableStore::kText);
    action.Assign(countTarget, IntToText(files.count), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// Each entry ties an action number to its routine and to four texts: the title, the parameters,
// the effect and the possible errors.
constexpr ActionRoutineEntry kFtpActions[] = {
    {109, ConnectFtpAction,
     {u"Connect to an FTP server",
      u"host (text) · port (number) · user name (text) · password (text, stored enciphered) · passive mode (number; "
      u"not used: every data connection is passive) · kind (number: 2 TLS asked for with AUTH TLS, 3 plain, 4 to 6 "
      u"SSH refused, else the platform path) · four pieces not used (a text, a number, one as written, a text)",
      u"closes the program's FTP session and opens a new one, the certificate checked as WClient.ini [TLS] says; the "
      u"separator of the server's current folder is kept for the remote paths of 110 to 210; a failed connect leaves "
      u"no session",
      u"-1301 \"SSH FTP not supported on this WClient!\" 1.2244; -1301 \"<the last reply>\" 1.1940 (connect and "
      u"login); -1301 \"<the last reply>\" 1.1941 (the current folder); -1301 \"<error text>\\n<the last "
      u"reply>(<error number>)\" 1.422 (connect and login, platform path); -1301 \"<error text>\\n<the last "
      u"reply>(<error number>)\" 1.1191 (the current folder, platform path)"}},
    {110, ChangeFtpDirectoryAction,
     {u"Change the FTP server's current folder",
      u"folder (text): the whole parameter",
      u"the session's current remote folder, which later relative paths start from",
      u"-1303 \"No active connection!\" 1.423; -1304 \"<the last reply>\" 1.1942; -1304 \"<error text>\\n<the last "
      u"reply>(<error number>)\" 1.424 (platform path)"}},
    {111, GetFtpFileAction,
     {u"Get a file from the FTP server",
      u"remote file (text) · local file (text) · overwrite (flag) · transfer type (number: 2 ASCII, else binary)",
      u"the remote file into the local file",
      u"-1303 \"No active connection!\" 1.425; -1304 \"Local file already exists!\" 1.1943; -1304 \"<the last "
      u"reply>\" 1.1943; -1304 \"<error text>\\n<the last reply>(<error number>)\" 1.426 (platform path)"}},
    {112, PutFtpFileAction,
     {u"Put a file on the FTP server",
      u"local file (text) · remote file (text) · overwrite (flag) · transfer type (number: 2 ASCII, else binary)",
      u"the local file onto the server under the remote name",
      u"-1303 \"No active connection!\" 1.427; -1304 \"Remote file already exists!\" 1.1944; -1304 \"<the last "
      u"reply>\" 1.1944; -1304 \"File already exists!\" 1.428 (platform path); -1304 \"<error text>\\n<the last "
      u"reply>(<error number>)\" 1.432 (the test for an existing file, platform path); -1304 \"<error text>\\n<the "
      u"last reply>(<error number>)\" 1.429 (platform path)"}},
    {113, FtpFileExistsAction,
     {u"Test whether a file exists on the FTP server",
      u"remote file (text) · reference",
      u"1 into the reference when the file exists, else 0",
      u"-1303 \"No active connection!\" 1.430; -1304 \"<the last reply>\" 1.1945; -1304 \"<error text>\\n<the last "
      u"reply>(<error number>)\" 1.432 (platform path)"}},
    {114, CloseFtpAction,
     {u"Close the FTP connection",
      u"(none)",
      u"ends the FTP session (QUIT); ERRORCODE keeps the previous action's result",
      u"none"}},
    {130, MakeFtpDirectoryAction,
     {u"Create a folder on the FTP server",
      u"folder (text): the whole parameter",
      u"a new remote folder",
      u"-1303 \"No active connection!\" 1.447; -1304 \"<the last reply>\" 1.1946; -1304 \"<error text>\\n<the last "
      u"reply>(<error number>)\" 1.448 (platform path)"}},
    {131, DeleteFtpFileAction,
     {u"Delete a file or folder on the FTP server",
      u"remote path (text): the whole parameter; ending with the server's separator it names a folder",
      u"removes the remote file, or the empty folder",
      u"-1303 \"No active connection!\" 1.449; -1304 \"<the last reply>\" 1.1947; -1304 \"<error text>\\n<the last "
      u"reply>(<error number>)\" 1.450 (a folder, platform path); -1304 \"<error text>\\n<the last reply>(<error "
      u"number>)\" 1.451 (a file, platform path)"}},
    {132, RenameFtpFileAction,
     {u"Rename a file on the FTP server",
      u"remote path (text) · new remote path (text)",
      u"the remote file under its new name",
      u"-1303 \"No active connection!\" 1.452; -1304 \"<the last reply>\" 1.1948; -1304 \"<error text>\\n<the last "
      u"reply>(<error number>)\" 1.453 (platform path)"}},
    {210, ListFtpFilesAction,
     {u"List files on the FTP server",
      u"remote path or pattern (text) · through the subfolders (number: 1 yes) · reference for the list · reference "
      u"for the count · separator (text; <n> codes decoded; empty a carriage return)",
      u"the names of the files that match joined by the separator (the subfolders' files after the folder's own, "
      u"written with the subfolders they lie in) and their number; nothing on a failure",
      u"-1303 \"No active connection!\" 1.774; -1304 \"Error listing files!\\r\\n<the last reply>\" 1.1949 (files), "
      u"1.1950 (subfolders); -1304 \"Error listing files!\\r\\n<error text>\\n<the last reply>(<error number>)\" "
      u"1.772 (platform path); -1304 \"Error listing files!\\r\\nThe folders go deeper than 32 levels!\" 1.1950, "
      u"1.772 (platform path)"}},
};

}  // namespace

void RegisterFtpActions() { RegisterActionFamily(kFtpActions); }

}  // namespace wc
