// Fuzzes the restriction texts of the task and contact store with the text
// a project or a query builds: the first byte picks the kind, the rest is
// the filter as UTF-8. A filter that reads is evaluated against a task and
// a contact with values in every type, so the comparisons run too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/outlook_fuzz_items.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view filter(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzz::ReadAndMatchFilter(data[0], Text::FromUtf8(filter));
    return 0;
}
