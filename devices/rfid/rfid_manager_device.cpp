// The RFID manager device as a file in the device root; see
// rfid_manager_device.h.
#include "devices/rfid/rfid_manager_device.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device_fs.h"

namespace wc {

namespace {

// Every call rereads the file at path_, so the path is the only state kept and any outside change
// to the file shows at the next call.
class FileRfidManager final : public RfidManagerDevice {
public:
    explicit FileRfidManager(std::filesystem::path path) : path_(std::move(path)) {}

    bool SwitchConnectionOn() override { return WriteConnection("1"); }
    bool SwitchConnectionOff() override { return WriteConnection("0"); }
    // Only the first ComPort= line counts: the text after its 8-character key is parsed with
    // std::stoul, so ComPort=7 gives 7, and when it does not parse the search stops there with
    // EINVAL rather than trying a later ComPort line.
    bool ComPortNumber(std::uint32_t& port) override {
        std::vector<std::string> lines;
        if (!ReadLines(lines)) return false;
        for (const std::string& line : lines) {
            if (line.rfind("ComPort=", 0) != 0) continue;
            try {
                port = static_cast<std::uint32_t>(std::stoul(line.substr(8)));
                return true;
            } catch (...) {
                break;
            }
        }
        errno = EINVAL;
        return false;
    }

private:
    // Appends to `lines` without clearing them. A trailing carriage return is dropped so that
    // files with CRLF line ends still match the keys; any failure to open reads as ENOENT.
    bool ReadLines(std::vector<std::string>& lines) {
        std::ifstream in(path_);
        if (!in) {
            errno = ENOENT;
            return false;
        }
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return true;
    }
    // Rewrites the whole file: every line except the Connection ones is kept in order, and one
    // Connection line goes last, so lines Connection=0 and ComPort=3, switched on, become
    // ComPort=3 then Connection=1.
    bool WriteConnection(const char* state) {
        std::vector<std::string> lines;
        if (!ReadLines(lines)) return false;
        std::ostringstream text;
        for (const std::string& line : lines) {
            if (line.rfind("Connection=", 0) != 0) text << line << "\n";
        }
        text << "Connection=" << state << "\n";
        std::ofstream out(path_, std::ios::trunc);
        if (!(out << text.str()) || !out.flush()) {
            errno = EIO;
            return false;
        }
        return true;
    }

    std::filesystem::path path_;
};

// A function-local static that stays empty until SetRfidManagerOpener fills it; while it is empty,
// opening falls back to the file.
RfidManagerOpener& Opener() {
    static RfidManagerOpener opener;
    return opener;
}

}  // namespace

// A set opener decides alone. Otherwise the name must map to a regular file; a missing path, a
// directory or a filesystem error (absorbed by `error`) all give ENOENT.
std::unique_ptr<RfidManagerDevice> OpenRfidManagerDevice(const Text& name) {
    if (Opener()) return Opener()(name);
    std::filesystem::path path = ToHostPath(name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        errno = ENOENT;
        return nullptr;
    }
    return std::make_unique<FileRfidManager>(path);
}

// Handing back the previous opener lets a test restore it afterwards, and an empty opener brings
// back the file.
RfidManagerOpener SetRfidManagerOpener(RfidManagerOpener opener) {
    RfidManagerOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

}  // namespace wc
