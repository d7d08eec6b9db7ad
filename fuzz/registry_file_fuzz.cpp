// Fuzzes the registry file of the device root: the bytes are the file. A
// few keys and values are read from it, then a value is written; the value
// must read back, and the file the store wrote must read without a damaged
// line.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "platform/log.h"
#include "platform/registry_store.h"

using namespace wc;

namespace {

constexpr std::uint32_t kLocalMachine = 0x80000002u;
int damagedLines = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool counting = [] {
        SetLogSink([](std::string_view area, const Text&) { damagedLines += area == "registry" ? 1 : 0; });
        return true;
    }();
    (void)counting;
    FileRegistryStore store(fuzz::WriteFuzzFile("wclient-registry.txt", data, size));
    std::uint32_t type = 0;
    std::vector<std::uint8_t> read;
    store.OpenKey(kLocalMachine, u"Software");
    store.QueryValue(kLocalMachine, u"Software", u"Name", type, read);
    store.QueryValue(0x80000001u, u"", u"", type, read);
    const std::vector<std::uint8_t> written = {0, 0x20, 0x0A, 0xFF, '-'};
    if (store.CreateKey(kLocalMachine, u"Fuzz \\ Key") != 0 ||
        store.SetValue(kLocalMachine, u"FUZZ \\ key", u"Value 1", 3, written) != 0) {
        return 0;
    }
    damagedLines = 0;
    if (store.QueryValue(kLocalMachine, u"fuzz \\ KEY", u"value 1", type, read) != 0 || type != 3 ||
        read != written) {
        __builtin_trap();   // a value written does not read back
    }
    if (damagedLines != 0) __builtin_trap();   // the store wrote a line it cannot read
    return 0;
}
