// The platform path of the FTP actions over the client's own engine; see
// internet_ftp.h.
#include "comms/ftp/internet_ftp.h"

#include <fnmatch.h>

#include <string_view>

#include "foundation/numbers.h"
#include "foundation/text_fields.h"

namespace wc::ftp {

namespace {

// Pairs a library error number with the system message that LastErrorText puts before the server's
// response.
struct ErrorMessage {
    std::uint32_t code;
    std::u16string_view text;
};

// Searched by LastErrorText; a number missing from this table gives no message text, only the
// response and the number.
constexpr ErrorMessage kErrorMessages[] = {
    {kErrorNoMoreFiles, u"There are no more files."},
    {kErrorFileExists, u"The file exists."},
    {kErrorExtended, u"An extended error was returned from the server."},
    {kErrorLoginFailure, u"The request to connect and log on to an FTP server failed."},
    {kErrorCannotConnect, u"A connection with the server could not be established."},
};

// The response text the library keeps is at most this long.
constexpr int kResponseLimit = 1000;

// Names joined by the engine are split again at a separator no entry name
// holds (the listing reader drops names with one).
const Text kJoin(u"/");

// Only a wildcard in the last segment makes FindFiles list the folder and match names; otherwise
// the pattern itself is listed.
bool HasWildcard(const Text& segment) { return segment.FindOneOf(u"*?") >= 0; }

}  // namespace

// Keeps the number and the engine's last reply, cut to kResponseLimit characters, and gives false
// so that an action can end in "|| Failed(...)".
bool InternetFtpConnection::Failed(std::uint32_t code) {
    lastError_ = code;
    response_ = client_.GetLastReply().Left(kResponseLimit);
    return false;
}

// For kErrorFileExists with an empty response the text is "The file exists.(80)": there is no
// space before the parenthesis.
Text InternetFtpConnection::LastErrorText() const {
    Text text;
    for (const ErrorMessage& message : kErrorMessages) {
        if (message.code == lastError_) text = Text(message.text);
    }
    if (!response_.IsEmpty()) text += u"\n" + response_;
    return text + u"(" + UIntToText(lastError_) + u")";
}

bool InternetFtpConnection::Connect(const Text& host, std::uint16_t port, const Text& user, const Text& password) {
    if (client_.Login(host, port, user, password, kFtpPlain)) return true;
    // A failure after the connection was made, or a reply starting "Login error!", counts as a
    // refused log-on; any other failure counts as no connection.
    return Failed(client_.IsConnected() || client_.GetLastReply().StartsWith(u"Login error!") ? kErrorLoginFailure
                                                                                               : kErrorCannotConnect);
}

bool InternetFtpConnection::GetCurrentDirectory(Text& directory) {
    return client_.GetCurrentDirectory(directory) || Failed(kErrorExtended);
}

bool InternetFtpConnection::SetCurrentDirectory(const Text& directory) {
    return client_.ChangeDirectory(directory) || Failed(kErrorExtended);
}

bool InternetFtpConnection::CreateDirectory(const Text& directory) {
    return client_.MakeDirectory(directory) || Failed(kErrorExtended);
}

bool InternetFtpConnection::RemoveDirectory(const Text& directory) {
    return client_.SendCommand(u"RMD " + directory) || Failed(kErrorExtended);
}

bool InternetFtpConnection::DeleteFile(const Text& path) {
    return client_.SendCommand(u"DELE " + path) || Failed(kErrorExtended);
}

bool InternetFtpConnection::RenameFile(const Text& oldName, const Text& newName) {
    return client_.Rename(oldName, newName) || Failed(kErrorExtended);
}

bool InternetFtpConnection::GetFile(const Text& remotePath, const std::filesystem::path& localPath, bool failIfExists,
                                    bool ascii) {
    if (client_.GetFile(remotePath, localPath, !failIfExists, ascii)) return true;
    // The engine's own refusal to overwrite a local file becomes kErrorFileExists with no
    // response, since no server reply is involved.
    if (client_.GetLastReply() == u"Local file already exists!") {
        lastError_ = kErrorFileExists;
        response_.Empty();
        return false;
    }
    return Failed(kErrorExtended);
}

bool InternetFtpConnection::PutFile(const std::filesystem::path& localPath, const Text& remotePath, bool ascii) {
    return client_.PutFile(localPath, remotePath, true, ascii) || Failed(kErrorExtended);
}

bool InternetFtpConnection::FindFiles(const Text& pattern, std::vector<FoundFile>& found) {
    found.clear();
    int cut = pattern.FindOneOf(u"/") >= 0 ? pattern.ReverseFind(u'/') : pattern.ReverseFind(u'\\');
    Text folder = cut >= 0 ? pattern.Left(cut + 1) : Text();
    Text last = pattern.Mid(cut + 1);
    bool matching = HasWildcard(last);
    Text files, directories;
    int fileCount = 0, directoryCount = 0;
    // The engine joins the names with kJoin and gives their counts.
    if (!client_.ListDirectory(matching ? folder : pattern, &files, &fileCount, &directories, &directoryCount, kJoin)) {
        return Failed(kErrorExtended);
    }
    // "*.*" becomes "*" so that names without a dot match as well; FNM_CASEFOLD makes the match
    // ignore letter case.
    std::string wanted = last == u"*.*" ? std::string("*") : last.ToUtf8();
    auto take = [&](const Text& joined, int count, bool directory) {
        for (int i = 0; i < count; ++i) {
            // The split uses "/", the same character as kJoin.
            Text name = GetFieldByChar(joined, i, u'/');
            if (matching && ::fnmatch(wanted.c_str(), name.ToUtf8().c_str(), FNM_CASEFOLD) != 0) continue;
            found.push_back({name, directory});
        }
    };
    // Files come first, then directories, each in the order of the listing.
    take(files, fileCount, false);
    take(directories, directoryCount, true);
    // An empty result, from an empty folder or from no name matching, gives kErrorNoMoreFiles with
    // no response.
    if (!found.empty()) return true;
    lastError_ = kErrorNoMoreFiles;
    response_.Empty();
    return false;
}

}  // namespace wc::ftp
