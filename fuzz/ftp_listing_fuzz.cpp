// Fuzzes the readers of FTP directory listings on whatever bytes a server
// sends: every LIST layout line by line, and whole MLSD and LIST listings.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "comms/ftp/ftp_listing.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ftp::ListEntry entry;
    if (ftp::ParseListLine(bytes, entry) && entry.name.data() < bytes.data()) __builtin_trap();
    ftp::ReadMlsdListing(bytes, u"\r");
    ftp::ReadListListing(bytes, u"*");
    return 0;
}
