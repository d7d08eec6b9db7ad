// The Baracoda Bluetooth reader's adapter: message 1034 gives the number of
// bytes of the scan its library left in the buffer. A count beyond what the
// library left takes what is there; a scan longer than the buffer is cut.
#include <algorithm>

#include "devices/device_messages.h"
#include "devices/rfid/rfid_readers.h"
#include "foundation/code_pages.h"
#include "forms/current_form.h"
#include "platform/ui/message_loop.h"

namespace wc {

void BaracodaReader::Register(DeviceDriverRegistry& registry) { registry.Register(kMsgBluetoothReaderScan, *this); }

std::optional<Tag> BaracodaReader::FetchTag(const DriverMessage& message) {
    std::lock_guard<std::mutex> guard(lock);
    std::size_t length = std::min<std::size_t>(message.wParam, buffer.size());
    Tag tag;
    tag.data = AnsiToText(buffer.data(), static_cast<int>(length), false);
    return tag;
}

int BaracodaReader::DeliverScan(void* reader, const char* bytes, int count) {
    auto* baracoda = static_cast<BaracodaReader*>(reader);
    std::size_t kept = bytes && count > 0 ? std::min<std::size_t>(static_cast<std::size_t>(count), kScanBufferBytes) : 0;
    {
        std::lock_guard<std::mutex> guard(baracoda->lock);
        baracoda->buffer.assign(bytes ? bytes : "", kept);
    }
    return ui::PostMessage(CurrentFormWindow(), kMsgBluetoothReaderScan, kept, 0) ? 0 : -1;
}

std::unique_ptr<DriverAdapter> MakeBaracodaReader() { return std::make_unique<BaracodaReader>(); }

}  // namespace wc
