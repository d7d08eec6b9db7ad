// Fuzzes the script driver's reader: the bytes are a script. A script that
// parses has only commands it can run; one that does not says where.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/script.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    std::vector<ui::ScriptCommand> commands;
    std::string error;
    if (ui::ParseScript(source, "fuzz", commands, &error)) {
        for (const ui::ScriptCommand& command : commands) {
            if (command.kind == ui::ScriptCommand::Kind::Key && command.key < 0) __builtin_trap();
        }
    } else if (error.rfind("fuzz:", 0) != 0) {
        __builtin_trap();
    }
    // Each line's first word as a key name.
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find_first_of(" \n", start);
        if (end == std::string_view::npos) end = source.size();
        ui::KeyFromName(source.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
