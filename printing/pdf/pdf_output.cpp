// One PDF run: defaults, the template's leading NI, PR and PP commands, the
// commands up to EF, the file name's placeholders and the saved file; the
// page list, the font selection (the 14 standard fonts by family word,
// TrueType files embedded once) and the drawing of one line or one box of
// text. The file is written only when the whole run succeeded, first under
// a temporary name beside it, so a failed save never leaves half a file or
// destroys the previous one.
#include "printing/pdf/pdf_output.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "foundation/code_pages.h"
#include "foundation/date_time_texts.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "foundation/text_file_reader.h"
#include "platform/device_fs.h"
#include "printing/engine/print_drivers.h"

namespace wc {

namespace {

constexpr int kTemplateChunk = 500;
// Indexes of the job's print texts used in the messages of this run.
constexpr int kCannotOpenText = 0;
constexpr int kCannotOpenEndText = 1;
constexpr int kLayoutErrorText = 4;
constexpr int kWrongArgumentsText = 5;
constexpr int kLayoutEndText = 10;
// Page height used when PP gives a paper height of 0; paperHeight itself stays 0.
constexpr float kUnsetPageHeight = 560;
// Text is raised by this fraction of the font size: size 10 raises it by 1.5 points.
constexpr float kBaselineRise = 0.15f;

constexpr const char* kDefaultFont = "Times-Roman";
// 4 MiB and 8 MiB.
constexpr int kKeptMmapThreshold = 4 << 20;
constexpr int kKeptTrimThreshold = 8 << 20;

// A font name outside these is looked for as a TrueType file.
constexpr std::string_view kStandardFonts[] = {
    "Courier",         "Courier-Bold",          "Courier-Oblique",  "Courier-BoldOblique",
    "Helvetica",       "Helvetica-Bold",        "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Times-Roman",     "Times-Bold",            "Times-Italic",     "Times-BoldItalic",
    "Symbol",          "ZapfDingbats",
};

// A family word and its four faces: plain, bold, italic, bold italic.
struct FontFamily {
    std::u16string_view word;
    std::array<const char16_t*, 4> faces;
};

// Families are tried in this order and the first word found anywhere in the upper-cased font name
// wins; Symbol and ZapfDingbats have one face for all four.
constexpr FontFamily kFontFamilies[] = {
    {u"COURIER", {u"Courier", u"Courier-Bold", u"Courier-Oblique", u"Courier-BoldOblique"}},
    {u"HELVETICA", {u"Helvetica", u"Helvetica-Bold", u"Helvetica-Oblique", u"Helvetica-BoldOblique"}},
    {u"ARIAL", {u"Helvetica", u"Helvetica-Bold", u"Helvetica-Oblique", u"Helvetica-BoldOblique"}},
    {u"TIMES", {u"Times-Roman", u"Times-Bold", u"Times-Italic", u"Times-BoldItalic"}},
    {u"SYMBOL", {u"Symbol", u"Symbol", u"Symbol", u"Symbol"}},
    {u"ZAP", {u"ZapfDingbats", u"ZapfDingbats", u"ZapfDingbats", u"ZapfDingbats"}},
    {u"DINGBATS", {u"ZapfDingbats", u"ZapfDingbats", u"ZapfDingbats", u"ZapfDingbats"}},
};

// The placeholders of an output file name, in the order they are replaced.
struct FileNamePlaceholder {
    std::u16string_view token;
    Text PrintJob::*field;
};

// TIP and TPD both stand for the document type.
constexpr FileNamePlaceholder kDocumentPlaceholders[] = {
    {u"[<EXR>]", &PrintJob::docExr},    {u"[<TIP>]", &PrintJob::docType}, {u"[<TPD>]", &PrintJob::docType},
    {u"[<SER>]", &PrintJob::docSeries}, {u"[<NUM>]", &PrintJob::docNumber},
};

// libharu compresses every page's content stream when the document is
// saved, and zlib takes about 300 KB for each stream and frees it at once.
// With the allocator's starting thresholds that block lies on the top of
// the heap, so each free hands it back to the system and the next stream
// asks for it again as fresh zero-filled pages: a fifty-page report spends
// most of its time in those system calls. The allocator is told once to keep
// that much memory, as it does on its own after the first large block has
// been freed; the calls inside libharu that allocate cannot be reached.
void KeepCompressionMemory() {
    // The static is initialised once per process, so the allocator is set once however many runs
    // follow.
    static const bool kept = [] {
        ::mallopt(M_MMAP_THRESHOLD, kKeptMmapThreshold);
        ::mallopt(M_TRIM_THRESHOLD, kKeptTrimThreshold);
        return true;
    }();
    (void)kept;
}

bool IsStandardFont(const Text& name) {
    // Compared as UTF-8 bytes and with exact case: "courier" is no standard font.
    const std::string narrow = name.ToUtf8();
    for (std::string_view font : kStandardFonts) {
        if (font == narrow) return true;
    }
    return false;
}

// The ";"-separated item at an index; nullopt when there is none.
std::optional<Text> ListItem(const Text& list, int index) {
    int start = 0;
    // The loop stops when start reaches the end, so a trailing ";" yields no empty last item: for
    // "a;b;" index 1 gives "b", index 2 and -1 give nullopt.
    for (int i = 0; start < list.GetLength(); ++i) {
        int end = list.Find(u';', start);
        if (end < 0) end = list.GetLength();
        if (i == index) return list.Mid(start, end - start);
        start = end + 1;
    }
    return std::nullopt;
}

int ListIndex(const Text& list, const Text& item) {
    int start = 0;
    for (int i = 0; start < list.GetLength(); ++i) {
        int end = list.Find(u';', start);
        if (end < 0) end = list.GetLength();
        // An exact match is needed; -1 when no item matches.
        if (list.Mid(start, end - start) == item) return i;
        start = end + 1;
    }
    return -1;
}

}  // namespace

// 722 and 373 are the error codes of a PD and an LP with the wrong number of values.
PdfOutput::PdfOutput(PrintJob& job) : PageFlow(job, 722, 373) {}

PdfOutput::~PdfOutput() {
    FreeDocument();
    // The barcode pictures of the run stay until the run's output is done.
    if (createdTempFolder_) {
        // The same folder NextTempImagePath builds beneath the program folder.
        DeleteDirectoryTree((baseFolder.EndsWith(u"\\") ? baseFolder : baseFolder + u"\\") + u"WPrinter_Temp", true);
    }
}

void PdfOutput::FreeDocument() {
    // HPDF_Free releases the pages and fonts together with the document, so their handles are
    // cleared and none outlives it.
    if (pdfDoc != nullptr) libharu->HPDF_Free(pdfDoc);
    pdfDoc = nullptr;
    pdfPages.clear();
    pdfCurrentPage = nullptr;
    pdfFont = nullptr;
}

void PdfOutput::ReportWrongCount(int code, const Text& name) {
    job_.ReportError(code, job_.PrintText(kWrongArgumentsText) + name);
}

void PdfOutput::SetColor(std::uint32_t color) {
    if (pdfCurrentPage == nullptr) return;
    // The low byte is red, then green, then blue: 0x0000FF gives pure red and 0xFF0000 pure blue.
    const float red = float(color & 0xFF) / 255.0f;
    const float green = float((color >> 8) & 0xFF) / 255.0f;
    const float blue = float((color >> 16) & 0xFF) / 255.0f;
    libharu->HPDF_Page_SetRGBFill(pdfCurrentPage, red, green, blue);
    libharu->HPDF_Page_SetRGBStroke(pdfCurrentPage, red, green, blue);
}

int PdfOutput::PrintPdf(const Text& templatePath, Text* outputFile, unsigned char pdfFlag,
                        unsigned char pdfOption) {
    // Every copy reruns this method on the same object, so all state of the previous copy is reset
    // here.
    loopBreakPending = 0;
    appendMode = 0;
    job_.collectingHeader = 0;
    job_.collectingFooter = 0;
    footerPrinted = 0;
    fontBold = 0;
    fontItalic = 0;
    job_.outputEnabled = 1;
    job_.headerLine = -1;
    job_.footerLine = -1;
    job_.headerText.Empty();
    job_.replaceCount = 0;
    tempFileCounter = 0;
    job_.dateMask = u"YYYY-MM-DD";
    job_.timeMask = u"HH:MM:SS";
    job_.decimalSeparator = u".";
    job_.thousandsSeparator.Empty();
    loopY = 0;
    cursorY = 0;
    bodyTop = 0;
    job_.lastAdvance = 0;
    job_.pageNumber = 1;
    job_.fontName = u"Times-Roman";
    job_.fontSize = 10.0f;
    pdfEncoding = "WinAnsiEncoding";
    pdfFontName.Empty();
    pdfFontPaths.Empty();
    pdfFontNames.Empty();
    // 72 / 25.4 is about 2.835 points per millimetre, the unit until PR sets another.
    pointsPerUnit = 72.0 / 25.4;
    textColor = 0;
    openLoops.Empty();
    openBlocks.Empty();
    baseFolder = ProgramFolder();

    TextFileReader reader(kTemplateChunk);
    if (!reader.Open(templatePath)) {
        job_.ReportError(681, job_.PrintText(kCannotOpenText) + templatePath + job_.PrintText(kCannotOpenEndText));
        return 0;
    }
    // The reader lives on this stack frame; the job's pointer to it is cleared again before it is
    // closed.
    job_.templateReader = &reader;
    int result = RenderTemplate(pdfFlag);
    // The file is saved only after the whole template rendered and not in a counting pass.
    if (result == 1 && job_.countingPass == 0) result = SaveDocument(outputFile);
    FreeDocument();
    job_.templateReader = nullptr;
    reader.Close();
    if (result == 0 || job_.countingPass != 0 || pdfFlag != 0) return result;

    // Each further copy renders the whole template again; it gets a copy of the resolved name, so
    // the caller's outputFile keeps the name of the first copy.
    if (--job_.copiesLeft > 0) {
        Text resolved = outputFile != nullptr ? *outputFile : Text();
        return PrintPdf(templatePath, outputFile != nullptr ? &resolved : nullptr, pdfFlag, pdfOption);
    }
    return 1;
}

int PdfOutput::RenderTemplate(unsigned char pdfFlag) {
    KeepCompressionMemory();
    libharu = Libharu();
    // A library that cannot be loaded leads to the same error as HPDF_New failing.
    pdfDoc = libharu ? libharu->HPDF_New(nullptr, nullptr) : nullptr;
    if (pdfDoc == nullptr) {
        job_.ReportError(304, u"ERROR: cannot create pdf object!");
        return 0;
    }
    // Needed before any TrueType font is taken with the "UTF-8" encoding.
    libharu->HPDF_UseUTFEncodings(pdfDoc);
    libharu->HPDF_SetCompressionMode(pdfDoc, HPDF_COMP_ALL);
    pdfCurrentPage = libharu->HPDF_AddPage(pdfDoc);
    if (pdfCurrentPage == nullptr) {
        job_.ReportError(305, u"ERROR: cannot create pdf page!");
        return 0;
    }
    pdfPages.push_back(pdfCurrentPage);
    // The first page gets the default font before any command runs.
    ApplyPdfFont();

    TemplateCommand command;
    const Text layoutError = job_.PrintText(kLayoutErrorText);
    if (GeneratePdfPage(command) == 0) {
        job_.ReportError(306, layoutError);
        return 0;
    }
    // The leading commands are recognised only in the order NI, PR, PP, each right after the one
    // before.
    if (command.name.EqualsNoCase(u"NI")) {
        if (command.count != 1) {
            ReportWrongCount(307, u"NI");
            return 0;
        }
        // A negative count means unset, so only the first run's NI sets the copies; later copies
        // keep counting down.
        if (job_.copiesLeft < 0) job_.copiesLeft = TextToInt(command.parameters[0]);
        if (GeneratePdfPage(command) == 0) {
            job_.ReportError(308, layoutError);
            return 0;
        }
    }
    // A PDF flag forces a single copy, whatever NI said.
    if (pdfFlag != 0) job_.copiesLeft = 1;
    if (command.name.EqualsNoCase(u"PR")) {
        pointsPerUnit = TextToDouble(command.parameters[0]);
        if (GeneratePdfPage(command) == 0) {
            job_.ReportError(309, layoutError);
            return 0;
        }
    }
    job_.ResetVariables();
    originX = 0;
    originY = 0;
    if (command.name.EqualsNoCase(u"PP")) {
        if (command.count != 6) {
            ReportWrongCount(310, u"PP");
            return 0;
        }
        pageWidth = TextToFloat(command.parameters[0]);
        paperHeight = TextToFloat(command.parameters[1]);
        pageHeight = paperHeight == 0 ? kUnsetPageHeight : paperHeight;
        leftMargin = TextToFloat(command.parameters[2]);
        topMargin = TextToFloat(command.parameters[3]);
        bottomMargin = TextToFloat(command.parameters[5]);
        // Page size in points: 210 mm at 2.835 points per mm is about 595.3 points.
        libharu->HPDF_Page_SetWidth(pdfCurrentPage, float(pageWidth * pointsPerUnit));
        libharu->HPDF_Page_SetHeight(pdfCurrentPage, float(pageHeight * pointsPerUnit));
        if (GeneratePdfPage(command) == 0) {
            job_.ReportError(311, layoutError);
            return 0;
        }
    } else {
        // Without PP the page is 210 by 297 units, A4 in millimetres, with no margins.
        pageWidth = 210;
        pageHeight = 297;
        paperHeight = 297;
        leftMargin = 0;
        topMargin = 0;
        bottomMargin = 0;
        libharu->HPDF_Page_SetWidth(pdfCurrentPage, float(pageWidth * pointsPerUnit));
        libharu->HPDF_Page_SetHeight(pdfCurrentPage, float(pageHeight * pointsPerUnit));
    }
    // Commands are read until EF; command still holds the last one the leading commands read.
    while (!command.name.EqualsNoCase(u"EF")) {
        if (GeneratePdfPage(command) == 0) {
            job_.ReportError(job_.outputEnabled ? 318 : 316, job_.PrintText(kLayoutEndText));
            return 0;
        }
    }
    return 1;
}

int PdfOutput::SaveDocument(Text* outputFile) {
    Text date;
    Text time;
    CurrentDateTimeText(&date, &time);
    // A missing name becomes "UNDEFINED" before the placeholders are replaced.
    Text name = outputFile != nullptr ? *outputFile : Text(u"UNDEFINED");
    name.Replace(u"[<DATE>]", date);
    name.Replace(u"[<TIME>]", time);
    for (const FileNamePlaceholder& placeholder : kDocumentPlaceholders) {
        name.Replace(placeholder.token, job_.*placeholder.field);
    }
    name.Replace(u"[<PRINTER_TYPE>]", IntText(job_.printerTypeCode));
    // The caller gets the resolved name even when the save that follows fails.
    if (outputFile != nullptr) *outputFile = name;

    // The name is a device path: whatever the document texts put into it,
    // the file lands inside the device root.
    const std::filesystem::path target = ToHostPath(name);
    std::filesystem::path temporary = target;
    // The temporary name lies beside the target, "<target>.part<pid>", so the rename stays in one
    // folder and two processes never share it; the rename replaces an existing file in one step.
    temporary += ".part" + std::to_string(::getpid());
    std::error_code ec;
    if (libharu->HPDF_SaveToFile(pdfDoc, temporary.c_str()) != HPDF_OK) {
        libharu->HPDF_ResetError(pdfDoc);
        std::filesystem::remove(temporary, ec);
        job_.ReportError(319, u"Error creating PDF file!");
        return 0;
    }
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        job_.ReportError(319, u"Error creating PDF file!");
        return 0;
    }
    return 1;
}

int PdfOutput::NewPdfPage() {
    // A failed page leaves pdfCurrentPage null, so the drawing methods do nothing until a page
    // exists.
    HPDF_Page page = pdfDoc != nullptr ? libharu->HPDF_AddPage(pdfDoc) : nullptr;
    pdfCurrentPage = page;
    if (page == nullptr) {
        if (pdfDoc != nullptr) libharu->HPDF_ResetError(pdfDoc);
        return 0;
    }
    pdfPages.push_back(page);
    // A new page carries none of the previous page's size, font or colour, so all three are set
    // again.
    libharu->HPDF_Page_SetWidth(page, float(pageWidth * pointsPerUnit));
    libharu->HPDF_Page_SetHeight(page, float(pageHeight * pointsPerUnit));
    if (pdfFont != nullptr) libharu->HPDF_Page_SetFontAndSize(page, pdfFont, job_.fontSize);
    SetColor(textColor);
    return 1;
}

void PdfOutput::MapPdfBaseFontName() {
    const Text upper = job_.fontName.Upper();
    for (const FontFamily& family : kFontFamilies) {
        if (upper.Find(family.word) < 0) continue;
        // Bold adds 1 and italic 2: "Times New Roman" bold and italic becomes "Times-BoldItalic";
        // a name without a family word stays as it is.
        const int face = (fontBold ? 1 : 0) + (fontItalic ? 2 : 0);
        job_.fontName = family.faces[face];
        return;
    }
}

void PdfOutput::ApplyPdfFont() {
    if (pdfDoc == nullptr) return;
    MapPdfBaseFontName();
    Text& fontName = job_.fontName;
    // A backslash marks the name as a font file path.
    const bool isPath = fontName.Find(u'\\') >= 0;
    auto getFont = [this](const char* name, const char* encoding) {
        pdfFont = libharu->HPDF_GetFont(pdfDoc, name, encoding);
        if (pdfFont == nullptr) {
            libharu->HPDF_ResetError(pdfDoc);
            pdfFont = libharu->HPDF_GetFont(pdfDoc, kDefaultFont, "WinAnsiEncoding");
        }
    };
    if (!isPath && IsStandardFont(fontName)) {
        // The same font as before needs no new lookup.
        if (fontName != pdfFontName) {
            pdfFontName = fontName;
            pdfEncoding = "WinAnsiEncoding";
            getFont(TextToAnsiBuffer(fontName, true).c_str(), "WinAnsiEncoding");
        }
    } else {
        if (!isPath) {
            // "Verdana" becomes "\windows\fonts\Verdana.ttf", and "\windows\Verdana.ttf" when that
            // is missing; the job's font name is overwritten, so later calls see a path.
            Text path = u"\\windows\\fonts\\" + fontName;
            if (fontName.Find(u'.') < 0) path += u".ttf";
            if (!FileExists(path)) path = u"\\windows\\" + path.Mid(int(std::u16string_view(u"\\windows\\fonts\\").size()));
            fontName = path;
        }
        if (fontName != pdfFontName) {
            pdfFontName = fontName;
            // Any failure falls back to Times-Roman in WinAnsiEncoding; pdfEncoding always follows
            // the font taken so that EncodeForFont matches it.
            const std::optional<std::string> loaded = LoadPdfTrueTypeFont(fontName);
            if (loaded) {
                pdfEncoding = "UTF-8";
                pdfFont = libharu->HPDF_GetFont(pdfDoc, loaded->c_str(), "UTF-8");
                if (pdfFont == nullptr) {
                    pdfEncoding = "WinAnsiEncoding";
                    libharu->HPDF_ResetError(pdfDoc);
                    pdfFont = libharu->HPDF_GetFont(pdfDoc, kDefaultFont, "WinAnsiEncoding");
                }
            } else {
                libharu->HPDF_ResetError(pdfDoc);
                pdfEncoding = "WinAnsiEncoding";
                pdfFont = libharu->HPDF_GetFont(pdfDoc, kDefaultFont, "WinAnsiEncoding");
            }
        }
    }
    // Set even when the font did not change, so a new size takes effect.
    if (pdfCurrentPage != nullptr && pdfFont != nullptr) {
        libharu->HPDF_Page_SetFontAndSize(pdfCurrentPage, pdfFont, job_.fontSize);
    }
}

std::optional<std::string> PdfOutput::LoadPdfTrueTypeFont(const Text& path) {
    // Searched with the trailing ";" so that a path is found only as a whole list item.
    if (pdfFontPaths.Find((path + u";").view()) < 0) {
        const std::string host = ToHostPath(path).string();
        // HPDF_TRUE embeds the font file in the PDF; each file is loaded once per document.
        const char* name = libharu->HPDF_LoadTTFontFromFile(pdfDoc, host.c_str(), HPDF_TRUE);
        if (name == nullptr) {
            libharu->HPDF_ResetError(pdfDoc);
            return std::nullopt;
        }
        // The two lists stay parallel: the n-th path belongs to the n-th font name.
        pdfFontPaths += path + u";";
        pdfFontNames += Text::FromLatin1(name) + u";";
        return std::string(name);
    }
    const std::optional<Text> item = ListItem(pdfFontNames, ListIndex(pdfFontPaths, path));
    if (!item) return std::nullopt;
    return NarrowCopy(*item);
}

std::string PdfOutput::EncodeForFont(const Text& text) const {
    // Plain ASCII is the same bytes in both encodings; fields are mostly
    // ASCII and are measured many times, so the converter is skipped.
    const std::u16string_view units = text.view();
    // A zero unit is excluded because it would end the C string handed to libharu.
    if (std::all_of(units.begin(), units.end(), [](char16_t unit) { return unit != 0 && unit < 0x80; })) {
        return std::string(units.begin(), units.end());
    }
    if (pdfEncoding == "UTF-8") return ToUtf8(text);
    return TextToAnsiBuffer(text, true);
}

void PdfOutput::PdfTextOut(float x, float y, const std::string& bytes) {
    if (pdfCurrentPage == nullptr) return;
    libharu->HPDF_Page_BeginText(pdfCurrentPage);
    libharu->HPDF_Page_TextOut(pdfCurrentPage, x, y + kBaselineRise * job_.fontSize, bytes.c_str());
    libharu->HPDF_Page_EndText(pdfCurrentPage);
}

Text PdfOutput::PdfTextRect(float left, float top, float right, float bottom, const Text& align,
                            const Text& text) {
    // Without a page nothing is drawn and the whole text is returned as left over.
    if (pdfCurrentPage == nullptr) return text;
    HPDF_TextAlignment alignment = HPDF_TALIGN_LEFT;
    if (align.EqualsNoCase(u"R")) alignment = HPDF_TALIGN_RIGHT;
    if (align.EqualsNoCase(u"C")) alignment = HPDF_TALIGN_CENTER;
    const std::string bytes = EncodeForFont(text);
    HPDF_UINT drawn = 0;
    const float rise = kBaselineRise * job_.fontSize;
    libharu->HPDF_Page_BeginText(pdfCurrentPage);
    const HPDF_STATUS status =
        libharu->HPDF_Page_TextRect(pdfCurrentPage, left, top + rise, right, bottom + rise, bytes.c_str(), alignment, &drawn);
    libharu->HPDF_Page_EndText(pdfCurrentPage);
    // Any other failure returns the whole text after clearing the error.
    if (status != HPDF_OK && status != HPDF_PAGE_INSUFFICIENT_SPACE) {
        libharu->HPDF_ResetError(pdfDoc);
        return text;
    }
    if (status == HPDF_OK) return Text();
    libharu->HPDF_ResetError(pdfDoc);
    // libharu counts characters of the text it was given; what it left out
    // is returned so that it is not lost without a word.
    Text rest = text;
    if (pdfEncoding == "UTF-8") {
        // In UTF-8 the count is used as an offset into the encoded bytes and the rest decoded
        // back; otherwise it indexes the text directly.
        rest = FromUtf8(bytes.data() + drawn, int(bytes.size() - drawn));
    } else {
        rest = text.Mid(int(drawn));
    }
    // Leading blanks are dropped so the next line starts at a word.
    rest.TrimLeft();
    return rest;
}

int RunPdfDriver(PrintJob& job, const DriverCall& call) {
    // One output object per driver call; its destructor frees the document and removes the
    // temporary picture folder when this run made it.
    PdfOutput output(job);
    return output.PrintPdf(call.templatePath, call.outputFileOut, call.pdfFlag, call.pdfOption);
}

}  // namespace wc
