// The registry kept in a text file of the device root. One line per key,
// "K <root> <path>", and one per value, "V <root> <path> <name> <type>
// <data>", each field after the first written as hexadecimal (paths and
// names in UTF-8), so no name or byte can break the file's lines.
#include "platform/registry_store.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>

#include "platform/device_fs.h"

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

std::string Unhex(const std::string& text) {
    if (text == "-") return {};
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    }
    return out;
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

std::filesystem::path FileOf() { return DeviceRoot() / "wclient-registry.txt"; }

Registry Load() {
    Registry registry;
    std::ifstream in(FileOf());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind, root, path, name, type, data;
        fields >> kind >> root >> path;
        if (kind == "K") {
            registry.keys[root + " " + Hex(Text::FromUtf8(Unhex(path)).Lower().ToUtf8())] = Unhex(path);
        } else if (kind == "V" && (fields >> name >> type >> data)) {
            std::string key = root + " " + Hex(Text::FromUtf8(Unhex(path)).Lower().ToUtf8());
            std::string shown = Unhex(name);
            registry.values[key][Text::FromUtf8(shown).Lower().ToUtf8()] =
                StoredValue{shown, static_cast<std::uint32_t>(std::stoul(type)), Unhex(data)};
        }
    }
    return registry;
}

int Save(const Registry& registry) {
    std::filesystem::path file = FileOf();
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
            std::string path = shown != registry.keys.end() ? shown->second : Unhex(key.substr(key.find(' ') + 1));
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

int FileRegistryStore::OpenKey(std::uint32_t root, const Text& path) {
    std::lock_guard<std::mutex> lock(fileLock);
    return Exists(Load(), root, path) ? 0 : kRegistryNotFound;
}

int FileRegistryStore::CreateKey(std::uint32_t root, const Text& path) {
    std::lock_guard<std::mutex> lock(fileLock);
    Registry registry = Load();
    if (Exists(registry, root, path)) return 0;
    if (!Exists(registry, root, ParentOf(path))) return kRegistryNotFound;
    registry.keys[KeyOf(root, path)] = path.ToUtf8();
    return Save(registry);
}

int FileRegistryStore::QueryValue(std::uint32_t root, const Text& path, const Text& name, std::uint32_t& type,
                                  std::vector<std::uint8_t>& data) {
    std::lock_guard<std::mutex> lock(fileLock);
    Registry registry = Load();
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
    Registry registry = Load();
    if (!Exists(registry, root, path)) return kRegistryNotFound;
    registry.values[KeyOf(root, path)][name.Lower().ToUtf8()] =
        StoredValue{name.ToUtf8(), type, std::string(data.begin(), data.end())};
    return Save(registry);
}

RegistryStore& GetRegistryStore() {
    static FileRegistryStore file;
    RegistryStore* installed = installedStore.load();
    return installed ? *installed : file;
}

void SetRegistryStore(RegistryStore* store) { installedStore.store(store); }

}  // namespace wc
