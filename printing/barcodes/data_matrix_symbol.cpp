// Data Matrix ECC 200 through libiec16022, loaded with the first symbol.
//
// The library picks the encodation of the data and the smallest symbol,
// square or rectangular. Two of its limits are worked around here: its
// automatic encodation gives up on bytes above 127 (ASCII encodation with
// upper shifts carries them), and it cannot be asked for square sizes only,
// so a square symbol is asked for size by size from the data length.
//
// The library writes a complaint to standard error for every call that
// fails, and the size search makes such calls on purpose: standard error is
// pointed at the null device for the length of each call, so the client's
// own diagnostics stay readable. Calls are serialised for that; another
// thread's line written in that window is lost, a trade kept short.
extern "C" {
#include <iec16022/iec16022ecc200.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <span>

#include "platform/late_library.h"
#include "printing/barcodes/barcode_matrix.h"

namespace wc {
namespace {

#define WC_IEC16022_FUNCTIONS(X) X(iec16022ecc200)
WC_LATE_BOUND_API(Iec16022Api, WC_IEC16022_FUNCTIONS)

LateLibrary<Iec16022Api> g_libiec16022("libiec16022.so.0");

struct SymbolSize {
    int width;
    int height;
    int dataCodewords;
};
constexpr std::array<SymbolSize, 24> kSquareSizes = {{
    {10, 10, 3},    {12, 12, 5},    {14, 14, 8},    {16, 16, 12},   {18, 18, 18},   {20, 20, 22},
    {22, 22, 30},   {24, 24, 36},   {26, 26, 44},   {32, 32, 62},   {36, 36, 86},   {40, 40, 114},
    {44, 44, 144},  {48, 48, 174},  {52, 52, 204},  {64, 64, 280},  {72, 72, 368},  {80, 80, 456},
    {88, 88, 576},  {96, 96, 696},  {104, 104, 816}, {120, 120, 1050}, {132, 132, 1304}, {144, 144, 1558},
}};
constexpr std::array<SymbolSize, 6> kRectangleSizes = {{
    {18, 8, 5}, {32, 8, 10}, {26, 12, 16}, {36, 12, 22}, {36, 16, 32}, {48, 16, 49},
}};

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using LibraryGrid = std::unique_ptr<unsigned char, FreeDeleter>;

// Standard error on the null device while it lives (unchanged when the
// descriptors cannot be had).
class QuietStandardError {
public:
    QuietStandardError() : lock_(Mutex()) {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    std::lock_guard<std::mutex> lock_;
    int saved_ = -1;
};

// One call of the encoder; `encoding` is the encodation per byte or null to
// have the library choose (it then hands back its choice in `chosen`).
LibraryGrid Encode(const Iec16022Api& library, std::string& data, int& width, int& height, const char* encoding, std::string& chosen,
                   int& length) {
    std::string hint = encoding ? std::string(encoding) : std::string();
    char* encodingText = encoding ? hint.data() : nullptr;
    length = 0;
    LibraryGrid grid;
    {
        QuietStandardError quiet;
        grid.reset(library.iec16022ecc200(&width, &height, &encodingText, int(data.size()),
                                          reinterpret_cast<unsigned char*>(data.data()), &length, nullptr, nullptr));
    }
    if (encoding == nullptr && encodingText != nullptr) {
        chosen = encodingText;
        std::free(encodingText);  // the library's own choice is allocated for us
    } else {
        chosen = hint;
    }
    return grid;
}

}  // namespace

bool EncodeDataMatrixShape(std::string_view bytes, DataMatrixShape shape, ModuleGrid& grid, std::string& failure) {
    grid = ModuleGrid{};
    failure = "Error generating barcode!";
    const Iec16022Api* library = g_libiec16022.Get();
    if (!library || bytes.size() > MAXBARCODE)
        return false;
    std::string data(bytes);
    int width = 0;
    int height = 0;
    int length = 0;
    std::string encoding;
    LibraryGrid modules;
    if (!data.empty())
        modules = Encode(*library, data, width, height, nullptr, encoding, length);
    if (!modules) {
        // ASCII encodation carries every byte (an empty text included).
        const std::string ascii(data.size(), 'A');
        width = height = 0;
        modules = Encode(*library, data, width, height, ascii.c_str(), encoding, length);
    }
    const bool wrongShape = (shape == DataMatrixShape::Square && width != height) ||
                            (shape == DataMatrixShape::Rectangle && width == height);
    if (modules && wrongShape) {
        modules.reset();
        const std::span<const SymbolSize> sizes =
            shape == DataMatrixShape::Square ? std::span<const SymbolSize>(kSquareSizes) : std::span<const SymbolSize>(kRectangleSizes);
        for (const SymbolSize& size : sizes) {
            if (size.dataCodewords < length)
                continue;
            width = size.width;
            height = size.height;
            std::string unused;
            int squareLength = 0;
            modules = Encode(*library, data, width, height, encoding.c_str(), unused, squareLength);
            if (modules)
                break;
        }
    }
    if (!modules || width <= 0 || height <= 0)
        return false;
    // The library lays rows out from the bottom of the symbol.
    grid.width = width;
    grid.height = height;
    grid.modules.resize(std::size_t(width) * std::size_t(height));
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            grid.modules[std::size_t(row * width + column)] =
                modules.get()[std::size_t((height - 1 - row) * width + column)] ? 1 : 0;
    failure.clear();
    return true;
}

bool EncodeDataMatrix(std::string_view bytes, bool square, ModuleGrid& grid, std::string& failure) {
    return EncodeDataMatrixShape(bytes, square ? DataMatrixShape::Square : DataMatrixShape::Any, grid, failure);
}

}  // namespace wc
