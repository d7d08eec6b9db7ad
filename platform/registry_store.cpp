// The registry kept in a text file of the device root. One line per key,
// "K <root> <path>", and one per value, "V <root> <path> <name> <type>
// <data>", the root and the type in decimal and the other fields written as
// hexadecimal (paths and names in UTF-8; "-" for an empty one), so no name
// or byte can break the file's lines. A line that does not read so (an
// editor's slip, a disk that lost a block) is left out and logged: the rest
// of the registry stays readable, and the next change writes the file
// without it.
#include "platform/registry_store.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "platform/device_fs.h"
#include "platform/log.h"

namespace wc {

namespace {

std::atomic<RegistryStore*> installedStore{nullptr};
std::mutex fileLock;

std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char byte : bytes) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out.empty() ? "-" : out;
}

int HexDigit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

// The bytes of a field written by Hex; nothing when it is not one.
std::optional<std::string> Unhex(std::string_view text) {
    if (text == "-") return std::string();
    if (text.empty() || text.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = HexDigit(text[i]);
        int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high << 4 | low);
    }
    return out;
}

// A decimal field of 32 bits.
std::optional<std::uint32_t> Decimal(std::string_view text) {
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::string KeyOf(std::uint32_t root, const Text& path) {
    Text lower = path.Lower();
    return std::to_string(root) + " " + Hex(lower.ToUtf8());
}

struct StoredValue {
    std::string name;   // as written
    std::uint32_t type = 0;
    std::string data;
};

struct Registry {
    std::map<std::string, std::string> keys;                        // lower-case key -> path as written
    std::map<std::string, std::map<std::string, StoredValue>> values;   // key -> lower-case name -> value
};

// Reads one line into the registry; false when it is damaged.
bool ReadLine(const std::string& line, Registry& registry) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    if (fields.size() < 3 || (fields[0] != "K" && fields[0] != "V")) return false;
    std::optional<std::uint32_t> root = Decimal(fields[1]);
    std::optional<std::string> path = Unhex(fields[2]);
    if (!root || !path) return false;
    std::string key = KeyOf(*root, Text::FromUtf8(*path));
    if (fields[0] == "K") {
        registry.keys[key] = *path;
        return true;
    }
    if (fields.size() < 6) return false;
    std::optional<std::string> name = Unhex(fields[3]);
    std::optional<std::uint32_t> type = Decimal(fields[4]);
    std::optional<std::string> data = Unhex(fields[5]);
    if (!name || !type || !data) return false;
    registry.values[key][Text::FromUtf8(*name).Lower().ToUtf8()] = StoredValue{*name, *type, *data};
    return true;
}

Registry Load(const std::filesystem::path& file) {
    Registry registry;
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!ReadLine(line, registry)) {
            LogLine("registry", Text::FromUtf8(file.string() + ":" + std::to_string(number) +
                                               ": a damaged line is left out"));
        }
    }
    return registry;
}

int Save(const Registry& registry, const std::filesystem::path& file) {
    std::filesystem::path temporary = file;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const auto& [key, path] : registry.keys) {
            out << "K " << key.substr(0, key.find(' ')) << " " << Hex(path) << "\n";
        }
        for (const auto& [key, names] : registry.values) {
            std::string root = key.substr(0, key.find(' '));
            auto shown = registry.keys.find(key);
            std::string path =
                shown != registry.keys.end() ? shown->second : Unhex(key.substr(key.find(' ') + 1)).value_or("");
            for (const auto& [lower, value] : names) {
                out << "V " << root << " " << Hex(path) << " " << Hex(value.name) << " " << value.type << " "
                    << Hex(value.data) << "\n";
            }
        }
        out.flush();
        if (!out) return errno ? errno : EIO;
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0) return errno;
    return 0;
}

bool Exists(const Registry& registry, std::uint32_t root, const Text& path) {
    return path.IsEmpty() || registry.keys.count(KeyOf(root, path)) > 0;
}

Text ParentOf(const Text& path) {
    int slash = path.ReverseFind(u'\\');
    return slash < 0 ? Text() : path.Left(slash);
}

}  // namespace

FileRegistryStore::FileRegistryStore(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path FileRegistryStore::File() const {
    return file_.empty() ? DeviceRoot() / "wclient-registry.txt" : file_;
}

int FileRegistryStore::OpenKey(std::uint32_t root, const Text& path) {
    std::lock_guard<std::mutex> lock(fileLock);
    return Exists(Load(File()), root, path) ? 0 : kRegistryNotFound;
}

int FileRegistryStore::CreateKey(std::uint32_t root, const Text& path) {
    std::lock_guard<std::mutex> lock(fileLock);
    Registry registry = Load(File());
    if (Exists(registry, root, path)) return 0;
    if (!Exists(registry, root, ParentOf(path))) return kRegistryNotFound;
    registry.keys[KeyOf(root, path)] = path.ToUtf8();
    return Save(registry, File());
}

int FileRegistryStore::QueryValue(std::uint32_t root, const Text& path, const Text& name, std::uint32_t& type,
                                  std::vector<std::uint8_t>& data) {
    std::lock_guard<std::mutex> lock(fileLock);
    Registry registry = Load(File());
    if (!Exists(registry, root, path)) return kRegistryNotFound;
    auto key = registry.values.find(KeyOf(root, path));
    if (key == registry.values.end()) return kRegistryNotFound;
    auto value = key->second.find(name.Lower().ToUtf8());
    if (value == key->second.end()) return kRegistryNotFound;
    type = value->second.type;
    data.assign(value->second.data.begin(), value->second.data.end());
    return 0;
}

int FileRegistryStore::SetValue(std::uint32_t root, const Text& path, const Text& name, std::uint32_t type,
                                const std::vector<std::uint8_t>& data) {
    std::lock_guard<std::mutex> lock(fileLock);
    Registry registry = Load(File());
    if (!Exists(registry, root, path)) return kRegistryNotFound;
    registry.values[KeyOf(root, path)][name.Lower().ToUtf8()] =
        StoredValue{name.ToUtf8(), type, std::string(data.begin(), data.end())};
    return Save(registry, File());
}

RegistryStore& GetRegistryStore() {
    static FileRegistryStore file;
    RegistryStore* installed = installedStore.load();
    return installed ? *installed : file;
}

void SetRegistryStore(RegistryStore* store) { installedStore.store(store); }

}  // namespace wc
