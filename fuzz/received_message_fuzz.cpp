// Fuzzes the reader of received mail: the header values and parameters,
// the single-part and multipart bodies (attachments only listed, never
// written) and quoted-printable decoding, on whatever bytes a server sends.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "comms/mail/received_message.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    mail::ParsedMessage message = mail::ParseMessageBytes(bytes, Text(), true);
    mail::GetHeaderParameter(u"Content-Type:", u"boundary", bytes);
    mail::DecodeQuotedPrintable(message.body);
    mail::ParseMultipartBody(bytes, nullptr, Text());
    return 0;
}
