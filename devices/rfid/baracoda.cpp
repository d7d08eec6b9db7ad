// The Baracoda Bluetooth reader's adapter: message 1034 gives the number of
// bytes of the scan its library left in the buffer. A count beyond what the
// library left takes what is there.
#include <algorithm>

#include "devices/device_messages.h"
#include "devices/rfid/rfid_readers.h"
#include "foundation/code_pages.h"

namespace wc {

void BaracodaReader::Register(DeviceDriverRegistry& registry) { registry.Register(kMsgBluetoothReaderScan, *this); }

std::optional<Tag> BaracodaReader::FetchTag(const DriverMessage& message) {
    std::lock_guard<std::mutex> guard(lock);
    std::size_t length = std::min<std::size_t>(message.wParam, buffer.size());
    Tag tag;
    tag.data = AnsiToText(buffer.data(), static_cast<int>(length), false);
    return tag;
}

std::unique_ptr<DriverAdapter> MakeBaracodaReader() { return std::make_unique<BaracodaReader>(); }

}  // namespace wc
