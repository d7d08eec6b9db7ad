// The engine object, the session from the printer's set-up to the end of
// the document, the page-break rule and the runners of the header, footer,
// detail and loop blocks.
#include "printing/vendor/printer_ce_output.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "data/result_table.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "foundation/text_file_reader.h"
#include "platform/clock.h"
#include "platform/device_fs.h"
#include "printing/engine/print_drivers.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Number passed to the TextFileReader that reads the template.
constexpr int kTemplateChunk = 500;
// Indices of the messages fetched with job_.PrintText for the reports below.
constexpr int kCannotOpenText = 0;
constexpr int kCannotOpenEndText = 1;
constexpr int kSetUpFailedText = 3;
constexpr int kLayoutErrorText = 4;
constexpr int kWrongArgumentsText = 5;
constexpr int kPaperText = 6;
constexpr int kLayoutEndText = 10;
constexpr int kFileMoveText = 25;
constexpr int kMillimetres = 6;
// Page height in millimetres used when the PP command gives height 0; the engine gets it as the
// paper height, and the room check measures against it.
constexpr float kEndlessPage = 560;
// Slack in millimetres for the room check, so an element ending a fraction past the limit still
// stays on the page.
constexpr double kRoomTolerance = 0.1;
// Bit passed to SetupPrinterOther's bitFlags when the job uses colour.
constexpr int kFileBitColor = 4;

// Engine port and baud codes for the profile's values 1 to 9.
constexpr int kEnginePorts[] = {0, 1, 4, 5, 6, 7, 13, 14, 17};
constexpr int kEngineBauds[] = {0, 0, 0, 1, 0, 2, 3, 4, 5};
// Profile connection types, then the engine port codes that replace the table's port for them.
constexpr int kNetworkConnection = 4;
constexpr int kSerialConnection = 1;
constexpr int kFileConnection = 2;
constexpr int kSerialPort = 3;
constexpr int kFilePort = 8;
constexpr int kNetPathPort = 9;
constexpr int kNetPortPort = 10;

// Printer models whose paper is cut into pages: the engine is told to feed
// a form after each.
constexpr int kFormFeedModels[] = {9, 10, 11, 12, 13, 17, 20, 32, 49};

// Maps a profile value of 1 to 9 to its table entry and anything else to 0; for example port 3
// gives engine port 4.
int FromTable(const int (&table)[9], int value) { return value >= 1 && value <= 9 ? table[value - 1] : 0; }

}  // namespace

PrinterCeOutput::~PrinterCeOutput() {
    ReleaseEngine();
    // The picture folder is deleted only when this run created it.
    if (madeTempFolder_) DeleteDirectoryTree(BaseFolder() + u"WPrinter_Temp", true);
}

bool PrinterCeOutput::InitPrinterCE(bool retry) {
    // Calling it again while an engine exists does nothing, so the retry loop and the session can
    // both call it.
    if (engine_ != nullptr) return true;
    // The library is looked for in the program folder first, where the
    // program carries it, then on the system's library path; it is never
    // copied anywhere or registered.
    for (int attempt = 0; attempt < (retry ? 2 : 1) && engine_ == nullptr; ++attempt) {
        void* create = nullptr;
        if (library_.Load(u"PrEngineCE.dll") && library_.Bind({"PrinterCECreate"}, &create) == 0) {
            engine_ = EntryAs<PrinterCeCreateFunction>(create)();
        }
        if (engine_ == nullptr) library_.Release();
    }
    if (engine_ == nullptr) {
        job_.ReportError(552, u"Failed to init PrinterCE!");
        return false;
    }
    // The job measures strings through the engine while one exists; ReleaseEngine clears this, so
    // no measurement reaches a released object.
    job_.engineStringWidth = [this](const Text& text) {
        return engine_ != nullptr ? E().GetStringWidth(engine_, text.c_str()) : 0.0f;
    };
    return true;
}

void PrinterCeOutput::ReleaseEngine() {
    if (engine_ != nullptr) E().Release(engine_);
    engine_ = nullptr;
    job_.engineStringWidth = nullptr;
    library_.Release();
}

bool PrinterCeOutput::Fail(int code, const Text& message) {
    job_.ReportError(code, message);
    ReleaseEngine();
    return false;
}

int PrinterCeOutput::WrongCount(int code, const Text& name) {
    job_.ReportError(code, job_.PrintText(kWrongArgumentsText) + name);
    return 0;
}

bool PrinterCeOutput::SetUpPrinter(int port, int baud, const Text& outputFile) {
    const PrinterProfile& profile = job_.Profile();
    const int type = job_.printerTypeCode;
    const char16_t* file = outputFile.IsEmpty() ? nullptr : outputFile.c_str();
    // A network printer sends its address through SetupNetPath, and the port chosen here overrides
    // the one passed in. With a port number, four pieces go in order ("+1", server, "+2", port)
    // and port 10 is used; otherwise the server path alone with port 9. The baud is always 0.
    if (profile.connectionType == kNetworkConnection) {
        if (TextToInt(profile.portText) != 0) {
            for (const Text& piece : {Text(u"+1"), profile.server, Text(u"+2"), profile.portText}) {
                E().SetupNetPath(engine_, piece.c_str());
            }
            port = kNetPortPort;
        } else {
            E().SetupNetPath(engine_, profile.server.c_str());
            port = kNetPathPort;
        }
        baud = 0;
    }
    // Type -10 uses the engine's own printer selection and ignores the port, baud and file; it
    // always counts as set up.
    if (type == -10) {
        E().SelectPrinter(engine_);
        return true;
    }
    return E().SetupPrinter(engine_, type, port, baud, file) != 0;
}

bool PrinterCeOutput::PrintWithPrinterCE(const Text& templatePath, const Text& printToFile) {
    // Every session starts from the same state, since each copy and the counting pass run
    // PrintWithPrinterCE again on the same job.
    job_.pageNumber = 1;
    job_.outputEnabled = 1;
    tempFileCounter_ = 0;
    cursorY = 0;
    loopY = 0;
    appendMode_ = false;
    pendingText_.Empty();
    job_.collectingHeader = 0;
    job_.collectingFooter = 0;
    job_.headerText.Empty();
    footerPrinted_ = false;
    job_.headerLine = -1;
    job_.footerLine = -1;
    job_.replaceCount = 0;
    job_.dateMask = u"YYYY-MM-DD";
    job_.timeMask = u"HH:MM:SS";
    job_.decimalSeparator = u".";
    job_.thousandsSeparator.Empty();
    pageHeight = 0;
    topMargin = 0;
    bottomMargin = 0;
    openLoops_.Empty();
    openBlocks_.Empty();

    if (!InitPrinterCE(true)) return false;
    E().SetReportLevel(engine_, 1);
    PrinterProfile noProfile;
    // Without application state a local default profile is used; otherwise the file branch below
    // writes the file connection type into the application's current printer profile.
    PrinterProfile& profile = job_.appState != nullptr ? job_.appState->CurrentPrinter : noProfile;
    int port = FromTable(kEnginePorts, profile.port);
    const int baud = FromTable(kEngineBauds, profile.baudCode);
    // A serial connection always uses engine port 3, whatever the table gave.
    if (profile.connectionType == kSerialConnection) port = kSerialPort;
    // The engine writes the file under a temporary name beside the target;
    // the target is replaced only by a complete file.
    Text partFile;
    if (!printToFile.IsEmpty()) {
        port = kFilePort;
        profile.connectionType = kFileConnection;
        // The part file carries the process id so that two processes writing the same target do
        // not share a temporary file.
        partFile = TextFromHostPath(ToHostPath(printToFile)) + u".part" + IntText(int(::getpid()));
    }
    bool ready = SetUpPrinter(port, baud, partFile);
    // Each retry waits 2 s, releases the engine, waits 1 s and creates a new one; with retries 2
    // the printer is set up at most three times.
    for (int attempt = 0; !ready && attempt < job_.retries; ++attempt) {
        GetClock().Sleep(2000);
        ReleaseEngine();
        GetClock().Sleep(1000);
        if (!InitPrinterCE(true)) return false;
        E().SetReportLevel(engine_, 1);
        ready = SetUpPrinter(port, baud, partFile);
    }
    if (!ready) return Fail(3, job_.PrintText(kSetUpFailedText));
    // Report level 1 covers only the set-up attempts; drawing runs at level 0.
    E().SetReportLevel(engine_, 0);
    E().SetScaleMode(engine_, kMillimetres);
    // The text position starts at the top before any command is drawn: the
    // first command after the page set-up already draws.
    SetTextY(cursorY);

    TextFileReader reader(kTemplateChunk);
    job_.PrepareTemplateReader(reader);
    if (!reader.Open(templatePath)) {
        return Fail(4, job_.PrintText(kCannotOpenText) + templatePath + job_.PrintText(kCannotOpenEndText));
    }
    job_.templateReader = &reader;
    // Every return after the template opened, failures included, clears the job's reader pointer
    // and closes the file through this object.
    struct PassEnd {
        PrintJob& job;
        TextFileReader& reader;
        ~PassEnd() {
            job.templateReader = nullptr;
            reader.Close();
        }
    } passEnd{job_, reader};

    TemplateCommand command;
    const Text layoutError = job_.PrintText(kLayoutErrorText);
    // Optional leading commands are taken in this order: NI, then PR, then PP; each one read means
    // the next command must be fetched before the next check.
    if (!GeneratePrinterCE(command)) return Fail(5, layoutError);
    if (command.name.EqualsNoCase(u"NI")) {
        if (command.count != 1) return Fail(6, job_.PrintText(kWrongArgumentsText) + u"NI");
        // Only a negative count is replaced, so a copy count already set by an earlier copy
        // survives.
        if (job_.copiesLeft < 0) job_.copiesLeft = TextToInt(command.parameters[0]);
        if (!GeneratePrinterCE(command)) return Fail(7, layoutError);
    }
    if (command.name.EqualsNoCase(u"PR")) {
        if (command.count != 1) return Fail(688, job_.PrintText(kWrongArgumentsText) + u"PR");
        job_.dotsPerUnit = float(TextToInt(command.parameters[0]));
        if (!GeneratePrinterCE(command)) return Fail(8, layoutError);
    }
    const int optionBits = job_.colorUsed ? kFileBitColor : 0;
    job_.ResetVariables();
    if (!command.name.EqualsNoCase(u"PP")) {
        E().SetupPrinterOther(engine_, 0, 0.0f, 2, 2, optionBits, 1, 0, 0);
    } else {
        // The six parameters are width, height, left, top, right and bottom, in SetupPaper's
        // order.
        if (command.count != 6) return Fail(9, job_.PrintText(kWrongArgumentsText) + u"PP");
        const auto& p = command.parameters;
        const float height = TextToFloat(p[1]);
        paperHeight = height;
        topMargin = TextToFloat(p[3]);
        bottomMargin = TextToFloat(p[5]);
        if (E().SetupPaper(engine_, 5, 1, TextToFloat(p[0]), height == 0 ? kEndlessPage : height,
                           TextToFloat(p[2]), topMargin, TextToFloat(p[4]), bottomMargin) == 0) {
            return Fail(10, job_.PrintText(kPaperText));
        }
        // Form feed 2 for the endless page, 1 for the listed models, 0 for the rest.
        int formFeed = 0;
        if (height == 0) {
            formFeed = 2;
        } else {
            for (int model : kFormFeedModels) {
                if (model == job_.printerTypeCode) formFeed = 1;
            }
        }
        E().SetupPrinterOther(engine_, formFeed, 0.0f, 2, 2, optionBits, 1, 0, 0);
        pageHeight = height == 0 ? kEndlessPage : height;
        if (!GeneratePrinterCE(command)) return Fail(11, layoutError);
    }
    // The enabled flag is read before the command runs, so the error code (18 or 16) reflects the
    // output state in which the failing command began.
    while (!command.name.EqualsNoCase(u"EF")) {
        const unsigned char enabled = job_.outputEnabled;
        if (!GeneratePrinterCE(command)) return Fail(enabled ? 18 : 16, job_.PrintText(kLayoutEndText));
    }
    // The counting pass discards the document; only a printing pass ends the page, waits the
    // profile's time (1000 ms when it gives none) when printing to a device, and ends the
    // document.
    if (job_.countingPass) {
        E().KillDoc(engine_);
    } else {
        E().NewPage(engine_);
        if (printToFile.IsEmpty()) GetClock().Sleep(profile.waitMs > 0 ? std::uint32_t(profile.waitMs) : 1000);
        E().EndDoc(engine_);
    }
    ReleaseEngine();
    // The target is replaced only after a printing pass; if the rename fails, the part file is
    // removed and error 714 reports the system message.
    if (!partFile.IsEmpty() && job_.countingPass == 0) {
        std::error_code ec;
        std::filesystem::rename(HostPathFromText(partFile), ToHostPath(printToFile), ec);
        if (ec) {
            std::filesystem::remove(HostPathFromText(partFile), ec);
            job_.ReportError(714, job_.PrintText(kFileMoveText) + u"\r\n" + Text::FromUtf8(ec.message()));
            return false;
        }
    }
    return true;
}

void PrinterCeOutput::ReplayUntilEnd() {
    TemplateCommand command;
    // Runs commands until GeneratePrinterCE returns false; callers set a header, footer, block or
    // loop marker to 0 before and back to -1 after.
    while (GeneratePrinterCE(command)) {
    }
}

bool PrinterCeOutput::StartNextPage() {
    // The counting pass starts no engine page; it only moves the text position back to the top.
    if (job_.countingPass) {
        SetTextY(0);
    } else {
        E().NewPage(engine_);
    }
    ++job_.pageNumber;
    loopY = 0;
    cursorY = 0;
    SetTextY(0);
    if (!RunPrinterCeHeader()) return false;
    // The header and the repeated detail blocks leave the text position below what they drew; the
    // body and loops continue from there.
    cursorY = TextY();
    // What follows starts below what the header and the detail blocks drew.
    loopY = cursorY;
    return true;
}

bool PrinterCeOutput::EnsureRoomOnPage(float y, float height) {
    // A header or detail block taller than the page runs over its edge
    // rather than breaking pages for ever.
    if (job_.headerLine >= 0) return true;
    if (job_.blockLine.Any()) return true;
    double limit = 0;
    if (pageHeight == 0) {
        // Endless page: usable height is 560 minus the top margin.
        limit = kEndlessPage - topMargin;
    } else if (footerPrinted_ || job_.footerTop == 0 || job_.footerLine >= 0) {
        limit = pageHeight - topMargin - bottomMargin;
    } else {
        // While a footer is still to come, the body must stop at the footer's top rather than at
        // the bottom margin.
        limit = job_.footerTop;
    }
    // For example, page 297 with margins 10 and 10 gives limit 277: an element at y 270 of height
    // 7.05 ends at 277.05 and fits; height 7.2 breaks the page.
    if (y + height <= float(limit + kRoomTolerance)) return true;

    // The font and colour in use are saved because the footer and header replayed below change
    // them.
    const unsigned char bold = fontBold_;
    const unsigned char italic = fontItalic_;
    const unsigned char underline = fontUnderline_;
    const unsigned char strikeout = fontStrikeout_;
    const Text name = job_.fontName;
    const float size = job_.fontSize;
    const int color = textColor_;
    // The footer runs only if it has not been printed and is not itself running.
    if (!footerPrinted_ && job_.footerLine < 0 && !RunPrinterCeFooter()) return false;
    if (!StartNextPage()) return false;
    // What the header changed of the font goes back to the body's.
    if (fontBold_ != bold) E().SetFontBold(engine_, bold);
    if (fontItalic_ != italic) E().SetFontItalic(engine_, italic);
    if (fontUnderline_ != underline) E().SetFontUnderline(engine_, underline);
    if (fontStrikeout_ != strikeout) E().SetFontStrikethru(engine_, strikeout);
    if (job_.fontName != name) E().SetFontName(engine_, name.c_str());
    if (job_.fontSize != size) E().SetFontSize(engine_, -int(size));
    if (textColor_ != color) E().SetForeColor(engine_, color);
    fontBold_ = bold;
    fontItalic_ = italic;
    fontUnderline_ = underline;
    fontStrikeout_ = strikeout;
    job_.fontName = name;
    job_.fontSize = size;
    textColor_ = color;
    return true;
}

bool PrinterCeOutput::RunPrinterCeHeader() {
    job_.headerLine = 0;
    ReplayUntilEnd();
    job_.headerLine = -1;
    // Each loop still running (loopLine at 0 or above) has its detail block replayed below the
    // header on the new page.
    for (int slot = 0; slot < job_.slotCount; ++slot) {
        if (job_.loopLine[slot] >= 0) RunPrinterCeDetailBlock(slot);
    }
    return true;
}

bool PrinterCeOutput::RunPrinterCeFooter() {
    // A footer top of 0 means there is no footer to run.
    if (job_.footerTop == 0) return true;
    // The footer replays from loopY 0; the body's loopY is restored afterwards so the loop
    // continues where it stopped.
    const float savedLoopY = loopY;
    job_.footerLine = 0;
    loopY = 0;
    ReplayUntilEnd();
    job_.footerLine = -1;
    loopY = savedLoopY;
    return true;
}

bool PrinterCeOutput::RunPrinterCeDetailBlock(int slot) {
    job_.blockLine[slot] = 0;
    ReplayUntilEnd();
    job_.blockLine[slot] = -1;
    return true;
}

bool PrinterCeOutput::RunPrinterCeLoop(int slot) {
    job_.loopLine[slot] = 0;
    // The running loop is pushed for the duration of the rows, and popped after them.
    job_.runningLoops.push_back(slot);
    ResultTable* rows = job_.RecordSet(slot);
    int rowsPrinted = 0;
    // Stops at a null record set, one without rows, or its end.
    while (rows != nullptr && rows->rowCount > 0 && !rows->end) {
        ReplayUntilEnd();
        // Each row moves the loop origin by the slot's advance and restarts the loop's commands;
        // three rows of advance 5 from loopY 20 leave 35, then 30 after the correction below.
        loopY += loopAdvance_[slot];
        job_.loopLine[slot] = 0;
        ResultTable::MoveNext(rows);
        ++rowsPrinted;
    }
    // loopY ends at the origin of the last row; a loop without rows leaves
    // it where the loop began, so what follows never moves up.
    if (rowsPrinted > 0) loopY -= loopAdvance_[slot];
    job_.loopLine[slot] = -1;
    job_.runningLoops.pop_back();
    return true;
}

// A new output object per call, so its destructor releases the engine and removes its pictures; 1
// means printed, 0 a reported failure.
int RunPrinterCeDriver(PrintJob& job, const DriverCall& call) {
    PrinterCeOutput output(job);
    return output.PrintWithPrinterCE(call.templatePath, call.printToFile) ? 1 : 0;
}

}  // namespace wc
