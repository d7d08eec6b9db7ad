// QR codes through libqrencode, loaded with the first QR code.
#include <qrencode.h>

#include <cerrno>
#include <memory>

#include "platform/late_library.h"
#include "printing/barcodes/barcode_matrix.h"

namespace wc {

namespace {

#define WC_QRENCODE_FUNCTIONS(X) X(QRcode_encodeData) X(QRcode_encodeString) X(QRcode_free)
WC_LATE_BOUND_API(QrencodeApi, WC_QRENCODE_FUNCTIONS)

LateLibrary<QrencodeApi> g_libqrencode("libqrencode.so.4");

}  // namespace

// Clears the grid first, so a failure always leaves it empty; on success the grid is square, with
// one entry per module in row order.
bool EncodeQrCode(std::string_view bytes, QrLevel level, ModuleGrid& grid, std::string& failure) {
    grid = ModuleGrid{};
    const QrencodeApi* libqrencode = g_libqrencode.Get();
    if (!libqrencode) {
        failure = "Error generating code!";
        return false;
    }
    // Any level other than L, Q and H, M included, maps to the library's M level.
    const QRecLevel libraryLevel = level == QrLevel::L   ? QR_ECLEVEL_L
                                   : level == QrLevel::Q ? QR_ECLEVEL_Q
                                   : level == QrLevel::H ? QR_ECLEVEL_H
                                                         : QR_ECLEVEL_M;
    // Cleared so that an ERANGE seen below can only come from this encoding call; libqrencode sets
    // ERANGE when the data fits no symbol version.
    errno = 0;
    QRcode* code = nullptr;
    // The C-string entry point would stop at an embedded NUL, so such data takes the length-based
    // call, which encodes everything in 8-bit mode; version 0 in both calls lets the library pick
    // the smallest version that fits.
    if (bytes.find('\0') == std::string_view::npos) {
        // Digits and capitals go into their compact modes, the rest as bytes.
        const std::string terminated(bytes);
        code = libqrencode->QRcode_encodeString(terminated.c_str(), 0, libraryLevel, QR_MODE_8, 1);
    } else {
        code = libqrencode->QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data()),
                                 0, libraryLevel);
    }
    if (code == nullptr) {
        failure = errno == ERANGE ? "Error generating code! The text is too long for a QR code."
                                  : "Error generating code!";
        return false;
    }
    // From here on the code is freed through the library's own free function on every return.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> owned(code, libqrencode->QRcode_free);
    grid.width = grid.height = code->width;
    grid.modules.resize(std::size_t(code->width) * std::size_t(code->width));
    // Each library byte carries other flags in its upper bits; bit 0 alone tells a dark module (1)
    // from a light one.
    for (std::size_t i = 0; i < grid.modules.size(); ++i)
        grid.modules[i] = code->data[i] & 1;
    return true;
}

}  // namespace wc
