// Fuzzes where a received file lands: the bytes name one file that the
// server left in \ToPDA (a byte 0x01 splits off a second name), placed by
// the built-in conventions ("#01" + name, "#" + folder + "#" + name) or, when
// the first byte is odd, by a project rule whose prefix is "IN_" and whose
// folder is \In. Names are what a host folder can hold (no "/", no zero
// byte; a second name that differs from the first only in case is dropped,
// as the device's folders would hold one of them). Whatever the names, every
// file stays inside the device root: it is either still in \ToPDA or placed
// below the root, with its content.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "platform/message_box.h"
#include "platform/ui/desktop.h"
#include "platform/ui/display.h"
#include "platform/ui/system.h"
#include "shell/application_state.h"
#include "sync/received_file_placement.h"
#include "sync/sync_progress_dialog.h"

using namespace wc;
namespace fs = std::filesystem;

namespace {

struct World {
    ApplicationState state;
    World() {
        fuzz::FuzzRoot();
        ui::SetScreenDpi(96);
        ui::InstallDisplay(std::make_unique<ui::HeadlessDisplay>(), ui::Size{240, 320});
        SetMessageBoxHandler([](const Text&, const Text&, unsigned) { return kIdOk; });
        state.ProgramFolder = u"\\";
    }
};

World& TheWorld() {
    static World world;
    return world;
}

// The host name of a received file: at most 200 bytes, without what a host
// folder cannot hold.
std::string HostName(const std::string& bytes) {
    std::string name;
    for (char c : bytes) {
        if (c != '/' && c != '\0' && name.size() < 200) name.push_back(c);
    }
    return name;
}

// Whether a file with this content lies anywhere below the folder.
bool HoldsContent(const fs::path& folder, const std::string& content) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text == content) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    World& world = TheWorld();
    const fs::path root = fuzz::FuzzRoot();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root, error)) fs::remove_all(entry.path(), error);
    fs::create_directories(root / "ToPDA");
    fs::create_directories(root / "In");
    fs::create_directories(root / "Images");

    world.state.ReceivedFiles = ReceivedFileRoutes();
    if (data[0] & 1) world.state.ReceivedFiles.Set(u"IN_", u"\\In");
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> names;
    const std::size_t split = input.find('\x01');
    names.push_back(HostName(input.substr(0, split)));
    if (split != std::string::npos) {
        const std::string second = HostName(input.substr(split + 1));
        if (Text::FromUtf8(second).CompareNoCase(Text::FromUtf8(names[0]).view()) != 0) names.push_back(second);
    }
    std::vector<std::string> contents;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty() || names[i] == "." || names[i] == "..") continue;
        const std::string content = "received file " + std::to_string(i);
        std::ofstream(root / "ToPDA" / names[i], std::ios::binary) << content;
        if (fs::is_regular_file(root / "ToPDA" / names[i], error)) contents.push_back(content);
    }

    SyncProgressDialog context;
    context.app = &world.state;
    context.hidden = true;
    MoveReceivedFiles(context);
    for (const std::string& content : contents) {
        if (!HoldsContent(root, content)) __builtin_trap();
    }
    return 0;
}
