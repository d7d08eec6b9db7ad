// Fuzzes the INI reader and writer: the bytes are the file (one byte per
// character, or UTF-16 after FF FE). Reads of a few names, then a write and
// the read of what was written; the written value must read back.
#include <cstddef>
#include <cstdint>

#include "foundation/ini_file.h"
#include "fuzz/fuzz_files.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteFuzzFile("f.ini", data, size);
    IniFile ini;
    ini.SetFileName(u"\\f.ini");
    ini.ReadValue(u"Settings", u"Key", u"default");
    ini.ReadValue(u"a", u"b", u"");
    ini.ReadValue(u"", u"", u"");
    const Text value(u"v\x00E9=1;x");
    if (ini.WriteValue(u"FuzzSection", u"FuzzKey", value) &&
        ini.ReadValue(u"FuzzSection", u"FuzzKey", u"missing") != value) {
        // The reader and the writer disagree on where the entry is.
        __builtin_trap();
    }
    return 0;
}
