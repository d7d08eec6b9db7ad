// Fuzzes the readers of the server's answers to data requests (list, read
// values) directly, without the frames of the link around them: the bytes
// are the answer's text as UTF-8. The read must leave every slot it was not
// given as it was.
#include <cstddef>
#include <cstdint>
#include <string>

#include "comms/sync_server_link.h"

using namespace wc;
using namespace wc::link;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Text answer = Text::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
    Text list, reason;
    int count = 0;
    ReadListAnswer(answer, list, count, reason);
    if (count < 0 || (count == 0) != list.IsEmpty()) __builtin_trap();
    Text values[kOnlineSlotCount];
    for (Text& value : values) value = u"\x01kept";
    ReadValuesAnswer(answer, values, reason);
    for (const Text& value : values) {
        if (value != u"\x01kept" && value.Find(u'\x02') >= 0) __builtin_trap();
    }
    return 0;
}
