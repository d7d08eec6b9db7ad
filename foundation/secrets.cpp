// Reading one value of the secrets file. The file is small and read on each
// request, so an edit takes effect without a restart.
#include "foundation/secrets.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "platform/device_fs.h"

namespace wc {

namespace {

constexpr char kSection[] = "secrets";

std::mutex folderMutex;
Text secretsFolder;
bool folderSet = false;

std::string Trimmed(const std::string& s) {
    std::size_t begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return std::string();
    std::size_t end = s.find_last_not_of(" \t\r\n");
    return s.substr(begin, end - begin + 1);
}

std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

}  // namespace

void SetSecretsFolder(const Text& deviceFolder) {
    std::lock_guard<std::mutex> lock(folderMutex);
    secretsFolder = deviceFolder;
    folderSet = true;
}

Text SecretsFolder() {
    std::lock_guard<std::mutex> lock(folderMutex);
    return folderSet ? secretsFolder : ProgramFolder();
}

Text ReadSecret(const Text& name, const Text& defaultValue) {
    Text folder = SecretsFolder();
    if (!folder.IsEmpty() && !folder.EndsWith(u"\\") && !folder.EndsWith(u"/")) folder += u'\\';
    std::ifstream file(ToHostPath(folder + kSecretsFileName));
    if (!file) return defaultValue;
    std::string wanted = Lower(name.ToUtf8());
    bool inSection = false;
    std::string line;
    while (std::getline(file, line)) {
        line = Trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[') {
            inSection = line.back() == ']' && Lower(Trimmed(line.substr(1, line.size() - 2))) == kSection;
            continue;
        }
        std::size_t equals = line.find('=');
        if (!inSection || equals == std::string::npos) continue;
        if (Lower(Trimmed(line.substr(0, equals))) == wanted) return Text::FromUtf8(Trimmed(line.substr(equals + 1)));
    }
    return defaultValue;
}

}  // namespace wc
