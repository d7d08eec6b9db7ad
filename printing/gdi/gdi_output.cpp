// One pass of the device-context output: the page set-up (NI, PR, PP), the
// target (page bitmap or the server's printer), the commands up to EF, the
// measuring pass of a page without height, further copies, and the page
// images. An image file is written under a temporary name in its folder and
// renamed when complete, so a failed save never leaves half a page.
#include "printing/gdi/gdi_output.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/files.h"
#include "foundation/graphics.h"
#include "foundation/numbers.h"
#include "foundation/text_file_reader.h"
#include "platform/device_fs.h"
#include "platform/image/image.h"
#include "platform/ui/system.h"
#include "printing/engine/print_drivers.h"

namespace wc {

namespace {

constexpr int kTemplateChunk = 500;
constexpr int kLayoutErrorText = 4;
constexpr int kWrongArgumentsText = 5;
constexpr int kLayoutEndText = 10;
constexpr int kPrinterInitText = 16;
// The value is inches per millimetre (1/25.4), so a dots-per-inch figure times it gives dots per
// millimetre; 96 dpi gives about 3.78.
constexpr double kMmPerInch = 0.03937007874015748;
constexpr ui::ColorRef kWhite = ui::Rgb(255, 255, 255);

// Set only by InstallGdiRemotePrinter and read by RunGdiDriver; the pointer is stored as given and
// never deleted here.
GdiRemotePrinter* installedRemote = nullptr;

// The file format of a printer type's page images.
ImageFormat PageImageFormat(int printerType) {
    switch (printerType) {
    case -12: return ImageFormat::Jpeg;
    case -13: return ImageFormat::Gif;
    case -7: return ImageFormat::Png;
    // EPL2 printers (-17) store graphics from PCX data only.
    case -3: case -5: case -14: case -15: case -17: case -20: case -23: return ImageFormat::Pcx;
    default: return ImageFormat::Bmp;
    }
}

// "page.bmp" and 3 give "page_003.bmp"; a name without "." gets the suffix
// at its end.
Text NumberedFileName(const Text& name, int number) {
    // The suffix goes before the last dot, so "a.b.bmp" with 12 gives "a.b_012.bmp".
    const Text suffix = u"_" + ZeroPadNumber(number, 3);
    const int dot = name.ReverseFind(u'.');
    if (dot < 0) return name + suffix;
    return name.Left(dot) + suffix + name.Mid(dot);
}

}  // namespace

GdiRemotePrinter* InstalledGdiRemotePrinter() { return installedRemote; }
void InstallGdiRemotePrinter(GdiRemotePrinter* printer) { installedRemote = printer; }

GdiOutput::GdiOutput(PrintJob& job, GdiRemotePrinter* remote) : PageFlow(job, 724, 597), remote_(remote) {
    // The destructor removes the WPrinter_Temp folder under this base folder.
    baseFolder = ProgramFolder();
}

GdiOutput::~GdiOutput() {
    if (createdTempFolder_) {
        // A backslash is added only when the base folder lacks one, so the path never gets a
        // doubled separator.
        DeleteDirectoryTree((baseFolder.EndsWith(u"\\") ? baseFolder : baseFolder + u"\\") + u"WPrinter_Temp", true);
    }
}

void GdiOutput::ReportWrongCount(int code, const Text& name) {
    job_.ReportError(code, job_.PrintText(kWrongArgumentsText) + name);
}

int GdiOutput::RemoteFailure(int code) {
    // Returns 0 so a failing step can end with "return RemoteFailure(code)"; without a remote
    // printer the message text is empty.
    job_.ReportError(code, remote_ != nullptr ? remote_->ErrorText() : Text());
    return 0;
}

void GdiOutput::ResetPassState() {
    // Every pass, including each further copy and the real pass after measuring, starts from these
    // defaults; 250 is the drawing height used while the page has no height.
    renderExtent = 250;
    job_.pageNumber = 1;
    job_.outputEnabled = 1;
    job_.lastAdvance = 0;
    cursorY = 0;
    appendMode = 0;
    pendingText.Empty();
    job_.collectingHeader = 0;
    job_.collectingFooter = 0;
    footerPrinted = 0;
    job_.headerText.Empty();
    loopY = 0;
    bodyTop = 0;
    tempFileCounter = 0;
    job_.headerLine = -1;
    job_.footerLine = -1;
    job_.replaceCount = 0;
    job_.dateMask = u"YYYY-MM-DD";
    job_.timeMask = u"HH:MM:SS";
    job_.decimalSeparator = u".";
    job_.thousandsSeparator.Empty();
    fontBold = fontItalic = fontUnderline = fontStrikeout = 0;
    job_.fontName = u"Courier New";
    job_.fontSize = 16.0f;
    textColor = 0;
    job_.colorUsed = 0;
    openLoops.Empty();
    openBlocks.Empty();
}

int GdiOutput::ReadPageSetUp(TemplateCommand& command, double dotsPerMm) {
    // NI, PR and PP are each optional but only in this order; each GenerateGdiPage call reads the
    // next command into command. A PP is not read past, so RunCommands carries it out with
    // drawing.
    if (GenerateGdiPage(command, true) == 0) {
        job_.ReportError(556, job_.PrintText(kLayoutErrorText));
        return 0;
    }
    if (command.name.EqualsNoCase(u"NI")) {
        if (command.count != 1) {
            ReportWrongCount(557, u"NI");
            return 0;
        }
        // A negative count means no pass has set it yet, so only the first pass takes NI's count
        // and later copies keep the decremented one.
        if (job_.copiesLeft < 0) job_.copiesLeft = TextToInt(command.parameters[0]);
        if (GenerateGdiPage(command, true) == 0) {
            job_.ReportError(558, job_.PrintText(kLayoutErrorText));
            return 0;
        }
    }
    // Without a given dots-per-mm the screen's dpi is used; a PR command then overrides either.
    pointsPerUnit = dotsPerMm != 0.0 ? dotsPerMm : ui::ScreenDpi() * kMmPerInch;
    if (command.name.EqualsNoCase(u"PR")) {
        if (command.count != 1) {
            ReportWrongCount(599, u"PR");
            return 0;
        }
        pointsPerUnit = TextToDouble(command.parameters[0]);
        if (GenerateGdiPage(command, true) == 0) {
            job_.ReportError(559, job_.PrintText(kLayoutErrorText));
            return 0;
        }
    }
    originX = 0;
    originY = 0;
    if (command.name.EqualsNoCase(u"PP")) {
        if (command.count != 6) {
            ReportWrongCount(560, u"PP");
            return 0;
        }
        pageWidth = TextToFloat(command.parameters[0]);
        pageHeight = TextToFloat(command.parameters[1]);
        leftMargin = TextToFloat(command.parameters[2]);
        topMargin = TextToFloat(command.parameters[3]);
        rightMargin = TextToFloat(command.parameters[4]);
        bottomMargin = TextToFloat(command.parameters[5]);
        // Keeps the height as written, before a measuring pass replaces pageHeight.
        paperHeight = pageHeight;
    } else {
        pageWidth = 210;
        pageHeight = 297;
        leftMargin = topMargin = rightMargin = bottomMargin = 1;
    }
    return 1;
}

int GdiOutput::OpenTarget(bool windowsPrinting, const Text& documentName, double dotsPerMm) {
    if (Remote()) {
        // The measuring pass connects under a fixed document name instead of the job's.
        if (!remote_->HdcConnect(measuring_ ? Text(u"W_DETERMINE_HEIGHT_W") : documentName)) return RemoteFailure(727);
        std::array<int, 4> caps{};
        if (!remote_->HdcGetDeviceCaps(caps)) return RemoteFailure(725);
        // caps[1] is used as dots per inch only when no dots-per-mm was given; caps[2] and caps[3]
        // are subtracted from the margins in dots.
        if (dotsPerMm == 0.0) pointsPerUnit = caps[1] * kMmPerInch;
        originX = leftMargin * pointsPerUnit - caps[2];
        originY = topMargin * pointsPerUnit - caps[3];
        return 1;
    }
    if (windowsPrinting && job_.countingPass == 0) {
        job_.ReportError(713, u"Windows Printing not supported in this Wendrel Client!");
        return 0;
    }
    // Example: width 80, margins 1 each, 8 points per unit gives (80-1-1)*8 = 624 pixels wide.
    const double height = pageHeight > 0 ? pageHeight : renderExtent;
    const int widthPixels = int((pageWidth - leftMargin - rightMargin) * pointsPerUnit);
    const int heightPixels = int((height - topMargin - bottomMargin) * pointsPerUnit);
    // A page the picture layer could not hold is refused, not allocated.
    if (widthPixels <= 0 || heightPixels <= 0 || widthPixels > kMaxImageSide || heightPixels > kMaxImageSide ||
        std::int64_t(widthPixels) * heightPixels > kMaxImagePixels) {
        job_.ReportError(563, job_.PrintText(kPrinterInitText));
        return 0;
    }
    // The canvas draws into this bitmap, so it must be released first; PassEnd and the copy path
    // reset canvas_ before page_.
    page_ = std::make_unique<ui::Bitmap>(widthPixels, heightPixels);
    canvas_ = std::make_unique<ui::Canvas>(*page_);
    if (!SelectJobFont()) {
        job_.ReportError(562, job_.PrintText(kPrinterInitText));
        return 0;
    }
    canvas_->SetBkColor(kWhite);
    canvas_->SetBkMode(ui::TRANSPARENT);
    if (Drawing()) page_->Fill(kWhite);
    return 1;
}

int GdiOutput::RunCommands(TemplateCommand& command) {
    // The PP left unread by ReadPageSetUp is carried out again, now with drawing.
    if (command.name.EqualsNoCase(u"PP") && GenerateGdiPage(command, false) == 0) {
        job_.ReportError(564, job_.PrintText(kLayoutErrorText));
        return 0;
    }
    while (!command.name.EqualsNoCase(u"EF")) {
        // Read before the call, because the command may change it; it picks error 571 or 569.
        const unsigned char enabled = job_.outputEnabled;
        if (GenerateGdiPage(command, false) == 0) {
            job_.ReportError(enabled ? 571 : 569, job_.PrintText(kLayoutEndText));
            return 0;
        }
    }
    return 1;
}

int GdiOutput::CloseTarget() {
    if (Remote()) {
        if (!remote_->HdcFinishDocument()) return RemoteFailure(726);
        return 1;
    }
    return SavePageImage(false);
}

int GdiOutput::RenderPage(const Text& templatePath, bool measuring, bool noCopies, bool forceMonochrome,
                          double dotsPerMm, bool windowsPrinting, const Text& documentName) {
    job_.answersRecorded = 0;
    job_.answerCount = 0;
    job_.lastAdvance = 0;

    TextFileReader reader(kTemplateChunk);
    job_.PrepareTemplateReader(reader);
    if (!reader.Open(templatePath)) {
        job_.ReportError(555, u"Can't open file\"" + templatePath + u"\"");
        return 0;
    }
    job_.templateReader = &reader;
    // On every return the canvas goes before its bitmap, and the job stops pointing at the local
    // reader before it is closed.
    struct PassEnd {
        GdiOutput& output;
        TextFileReader& reader;
        ~PassEnd() {
            output.canvas_.reset();
            output.page_.reset();
            output.job_.templateReader = nullptr;
            reader.Close();
        }
    } passEnd{*this, reader};

    TemplateCommand command;
    if (!ReadPageSetUp(command, dotsPerMm)) return 0;

    const int type = job_.printerTypeCode;
    // Both trims need both values positive, e.g. height 100 with top 5 becomes 99 with top 4; the
    // measuring pass keeps them.
    if (type == -23 && !measuring) {
        if (pageHeight > 0 && topMargin > 0) {
            pageHeight -= 1;
            topMargin -= 1;
        }
        if (pageWidth > 0 && leftMargin > 0) {
            pageWidth -= 1;
            leftMargin -= 1;
        }
    }
    if (type == -27) {
        // The width becomes 72 or 104 and a narrower page is centred: width 60 gives paper 72 and
        // 6 more left margin; 110 is cut to 104.
        const float paper = pageWidth <= 72 ? 72.0f : 104.0f;
        if (pageWidth < paper) leftMargin += (paper - pageWidth) * 0.5f;
        pageWidth = paper;
    }

    if (pageHeight == 0) {
        // A counting pass needs no height and stops here with page number 1.
        if (job_.countingPass) {
            job_.pageNumber = 1;
            return 1;
        }
        if (!measuring) {
            // The measuring pass runs the whole template and leaves the
            // measured height in pageHeight; its answers are replayed.
            const float savedWidth = pageWidth;
            // The nested pass shares the job and remote printer but has its own page state; only
            // its height is taken back.
            GdiOutput measure(job_, remote_);
            measure.imageFileName = imageFileName;
            measure.RenderPage(templatePath, true, noCopies, forceMonochrome, dotsPerMm, false, documentName);
            pageHeight = measure.pageHeight;
            pageWidth = savedWidth;
            // The nested pass's PassEnd cleared the reader, so this pass's reader is set again and
            // its recorded answers replay from the start.
            job_.templateReader = &reader;
            job_.answersRecorded = 1;
            job_.answerCount = 0;
        }
    }

    measuring_ = measuring;
    forceMonochrome_ = forceMonochrome;
    ResetPassState();
    if (!OpenTarget(windowsPrinting, documentName, dotsPerMm)) return 0;
    job_.ResetVariables();
    if (!RunCommands(command)) return 0;
    // The page ends at the bottom of its lowest element. cursorY already
    // counts from the page top (loopY included), so adding loopY again would
    // double the height of every looped report.
    const float bottom = std::max(cursorY + job_.lastAdvance, loopY);
    // Without a page height the bitmap height becomes the measured bottom before it is saved.
    if (pageHeight == 0) renderExtent = bottom;
    if (!CloseTarget()) return 0;

    if (measuring || job_.countingPass) {
        // The measured height includes the margins: bottom 120 with top and bottom margin 1 gives
        // 122.
        pageHeight = bottom + topMargin + bottomMargin;
        return 1;
    }
    if (noCopies) return 1;
    // Each further copy is a full new pass, so a count of 3 gives this pass and two more.
    if (--job_.copiesLeft > 0) {
        canvas_.reset();
        page_.reset();
        return RenderPage(templatePath, false, false, forceMonochrome, dotsPerMm, windowsPrinting, documentName);
    }
    return 1;
}

int GdiOutput::SavePageImage(bool clearAfter) {
    // Measuring and counting passes and a remote target (no canvas) write no file.
    if (measuring_ || job_.countingPass || canvas_ == nullptr) return 1;
    const int type = job_.printerTypeCode;
    const ImageFormat format = PageImageFormat(type);
    const bool monochrome = forceMonochrome_ || job_.colorUsed == 0;
    const Text fileName = NumberedFileName(imageFileName, job_.imagePageCount);
    if (type == -6 && pageWidth > pointsPerUnit * 72) pageWidth = float(pointsPerUnit * 72);

    const double height = pageHeight > 0 ? pageHeight : renderExtent;
    const int width = int((pageWidth - leftMargin - rightMargin) * pointsPerUnit);
    const int printable = int((height - topMargin - bottomMargin) * pointsPerUnit);
    const std::filesystem::path target = ToHostPath(fileName);
    // The process id in the temporary name keeps two processes writing the same page from sharing
    // one part file.
    const Text partName = fileName + u".part" + IntText(int(::getpid()));
    const std::filesystem::path part = ToHostPath(partName);
    std::error_code ec;
    const Text failure = CaptureToBitmapFile(
        *canvas_, width, printable, partName, monochrome, int(leftMargin * pointsPerUnit),
        int(topMargin * pointsPerUnit), int(rightMargin * pointsPerUnit), int(bottomMargin * pointsPerUnit), kWhite,
        type == -22 ? 384 : 0, type == -29 || type == -31);
    if (!failure.IsEmpty()) {
        std::filesystem::remove(part, ec);
        job_.ReportError(696, u"Error creating image from memory!\r\n" + failure);
        return 0;
    }
    // Other formats reload the captured BMP and encode it into the same part file, so the target
    // is still only touched by the rename.
    if (format != ImageFormat::Bmp) {
        Image image;
        const bool loaded = image.Load(part, ImageFormat::Bmp);
        std::filesystem::remove(part, ec);
        if (!loaded) {
            job_.ReportError(553, u"Error creating image from memory!");
            return 0;
        }
        // Rotation happens only for this type and only when the page is wider than high.
        if (type == -23 && pageWidth > 0 && pageHeight > 0 && pageWidth > pageHeight && !image.RotateRight()) {
            job_.ReportError(862, u"Error rotating image to landscape!");
            return 0;
        }
        if (format == ImageFormat::Jpeg) {
            // JPEG has no one-bit form, so a monochrome page becomes grey scale and a colour page
            // 24-bit.
            if (monochrome) {
                image.GrayScale();
            } else {
                image.IncreaseBpp(24);
            }
            image.jpegQuality = 100;
        } else if (monochrome && image.BitsPerPixel() != 1) {
            image.DecreaseBpp(1, false);
        }
        if (!image.Save(part, format)) {
            std::filesystem::remove(part, ec);
            job_.ReportError(554, u"Error saving image to file!\r\n" + Text::FromUtf8(image.LastError()));
            return 0;
        }
    }
    // The rename puts the finished file in place; on failure the part file is removed and the
    // target is left as it was.
    std::filesystem::rename(part, target, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        job_.ReportError(554, u"Error saving image to file!\r\n" + Text::FromUtf8(ec.message()));
        return 0;
    }
    // Clearing lets the next page draw on a white bitmap.
    if (clearAfter) page_->Fill(kWhite);
    // The next saved page gets the following number in its file name.
    ++job_.imagePageCount;
    return 1;
}

int RunGdiDriver(PrintJob& job, const DriverCall& call) {
    GdiOutput output(job, job.serverLinked ? InstalledGdiRemotePrinter() : nullptr);
    // Without the server link a counting pass still runs on a bitmap; only a printing pass needs
    // the remote printer.
    if (job.serverLinked && InstalledGdiRemotePrinter() == nullptr && job.countingPass == 0) {
        job.ReportError(727, u"No server link for printing through the server");
        return 0;
    }
    output.imageFileName = call.outputFile;
    return output.RenderPage(call.templatePath, false, false, false, 0.0, call.driver == PrintDriver::WindowsPrinting,
                             call.documentName);
}

}  // namespace wc
