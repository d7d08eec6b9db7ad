// The label-printer image driver (printer types -15 CPCL, -16 ZPL, -17
// EPL2): each page is rendered at 8 dots per millimetre and sent as one
// picture in the printer's own picture commands: a CPCL label with the PCX
// file's bytes, a ZPL label with a ^GFB graphic field made from a one-bit
// BMP, or an EPL2 label that stores the PCX picture as a graphic, prints it
// and deletes it again. The type code alone picks the form; any code other
// than -15 and -17 takes the ZPL form.
//
// EPL2 stores graphics from PCX data only, so its pages are rendered as PCX
// pictures like the CPCL ones; its store command names the graphic, then a
// comma and the length of the data that follows.
#include <filesystem>

#include "foundation/files.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"
#include "printing/engine/print_drivers.h"
#include "printing/engine/print_job.h"
#include "printing/imagedrivers/image_driver_frame.h"
#include "printing/imagedrivers/image_drivers.h"
#include "printing/labels/one_bit_bitmap.h"

namespace wc {

namespace {

constexpr double kDotsPerMm = 8.0;
constexpr int kCpclType = -15;
constexpr int kEpl2Type = -17;
constexpr char16_t kCrLf[] = u"\r\n";
constexpr char16_t kLf[] = u"\n";

// Whole dots of a length in millimetres.
Text Dots(float millimetres, const RenderedPageSetUp& setUp) {
    return DoubleToText(millimetres * setUp.dotsPerMm, 12, 0, false);
}

int CpclPage(PrintJob& job, const Text& picture, const RenderedPageSetUp& setUp) {
    job.AppendText(u"! " + Dots(setUp.leftMargin, setUp) + u" 200 200 " + Dots(setUp.pageHeightAtSetUp, setUp) +
                   u" 1" + kCrLf);
    job.AppendText(Text(u"PCX 0 0") + kCrLf);
    if (!AppendFileBytes(job, picture)) return 0;
    job.AppendText(Text(u"PRINT") + kCrLf);
    return 1;
}

int Epl2Page(PrintJob& job, const Text& picture, const RenderedPageSetUp& setUp) {
    const Text forget = Text(u"GK\"QOR_TEMP\"") + kLf;
    job.AppendText(Text(kLf) + u"N" + kLf + forget + forget);
    job.AppendText(u"GM\"QOR_TEMP\"," + UIntToText(GetFileSize(picture)) + kLf);
    if (!AppendFileBytes(job, picture)) return 0;
    job.AppendText(u"q" + Dots(setUp.pageWidth, setUp) + kLf + u"Q1,0" + kLf + u"R0,0" + kLf +
                   u"GG0,0,\"QOR_TEMP\"" + kLf + u"P1" + kLf + forget + forget);
    return 1;
}

// The one-bit BMP file as a ZPL graphic field: raw bytes, top row first, 1 a
// dot. 0 after reporting 819 (no file) or the code of the header check that
// failed, with nothing appended.
int AppendBmpAsZplGraphic(PrintJob& job, const Text& path) {
    const std::filesystem::path file = ToHostPath(path);
    if (!std::filesystem::is_regular_file(file)) {
        job.ReportError(819, u"Error opening temporary image file for printing!");
        return 0;
    }
    // A file without every row its header announces is refused: the field
    // never carries bytes the picture did not give.
    auto read = ReadOneBitBitmap(file);
    if (const int* code = std::get_if<int>(&read)) {
        job.ReportError(*code, u"Invalid BMP file format!");
        return 0;
    }
    const BitmapRows& bitmap = std::get<BitmapRows>(read);
    const Text total = DoubleToText(double(bitmap.bytesPerRow) * bitmap.height, 12, 0, false);
    job.AppendText(u"^GFB," + total + u"," + total + u"," + IntText(bitmap.bytesPerRow) + u",");
    job.outData += bitmap.data;
    return 1;
}

int ZplPage(PrintJob& job, const Text& picture, const RenderedPageSetUp& setUp) {
    job.AppendText(u"^XA^MNN^MUD^PON^LL" + Dots(setUp.pageHeightAtSetUp, setUp));
    if (!AppendBmpAsZplGraphic(job, picture)) return 0;
    job.AppendText(u"^XZ");
    return 1;
}

}  // namespace

int RunLabelImageDriver(PrintJob& job, const DriverCall& call) {
    if (job.printerTypeCode == kCpclType) {
        return RunImageDriverFrame(job, call.templatePath, {u"WPrinter_ZEBRA", u".PCX", kDotsPerMm, &CpclPage});
    }
    if (job.printerTypeCode == kEpl2Type) {
        return RunImageDriverFrame(job, call.templatePath, {u"WPrinter_ZEBRA", u".PCX", kDotsPerMm, &Epl2Page});
    }
    return RunImageDriverFrame(job, call.templatePath, {u"WPrinter_ZEBRA", u".BMP", kDotsPerMm, &ZplPage});
}

}  // namespace wc
