// The plain-text driver: one run of the generator over the template per
// copy, the page-level commands NI, PR, PP and EF, the fill of the last
// page, and the delivery of the page text: one byte per character to the
// print-to-file name, a socket or a serial port; wide text to PrinterDll
// (printer type -21) or to the engine's port object (mode 1).
#include <sys/socket.h>
#include <termios.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "foundation/numbers.h"
#include "foundation/text_file_reader.h"
#include "platform/clock.h"
#include "platform/device_fs.h"
#include "printing/channels/ascii_engine.h"
#include "printing/engine/print_drivers.h"
#include "printing/engine/print_job.h"
#include "printing/plaintext/plain_text_run.h"
#include "printing/plaintext/printer_dll.h"
#include "shell/printer_profile.h"

namespace wc {

namespace {

// Generates the page text for each copy and delivers it. PrintPlainText resets the job fields and
// opens the template. While GenerateDocument reads commands through
// PlainTextRun::GeneratePlainText up to EF, job.templateReader points at that template. The result
// in run.plainTextOutput then goes to a file, to PrintThroughPrinterDll or through
// DeliverThroughChannel. NI sets the copy count in job.copiesLeft on the first run only, and each
// delivered copy lowers it by one. A counting pass stops after generation, while channel delivery
// connects with retries, writes pieces with pauses, then waits and closes.
constexpr int kTemplateChunk = 500;
// Characters per channel write: a 250-character page goes out as three pieces, starting at 0, 100
// and 200.
constexpr int kChannelPiece = 100;
// Pause after each socket or serial piece when the profile's waitMs is not positive.
constexpr int kDefaultPauseMs = 250;
constexpr int kPrinterDllType = -21;
constexpr int kCannotOpenText = 0;
constexpr int kCannotOpenEndText = 1;
constexpr int kReadErrorText = 4;
constexpr int kWrongArgumentsText = 5;
constexpr int kNoEndText = 10;
constexpr int kCannotOpenPortText = 15;
constexpr int kWriteFailedText = 21;
constexpr int kEngineMode = 1;
constexpr int kHelperSerialType = 3;
// Pause between connect attempts.
constexpr std::uint32_t kRetryPauseMs = 3000;

// Connection types 4 and 5 both go over a socket; every other type uses the engine in mode 1 or
// the serial port otherwise.
bool IsSocketType(int type) { return type == 4 || type == 5; }

// Reports the error and yields false, so a failure path can return in one statement.
bool Failed(PrintJob& job, int code, const Text& text) {
    job.ReportError(code, text);
    return false;
}

// The fields a run starts from.
void ResetRun(PrintJob& job) {
    // Runs before every copy, so masks, separators and header state set during one copy start from
    // these values again in the next.
    job.pageNumber = 1;
    job.outputEnabled = 1;
    job.collectingHeader = 0;
    job.headerText.Empty();
    job.headerLine = -1;
    job.footerLine = -1;
    job.replaceCount = 0;
    job.dateMask = u"YYYY-MM-DD";
    job.timeMask = u"HH:MM:SS";
    job.decimalSeparator = u".";
    job.thousandsSeparator.Empty();
}

bool WriteOutputFile(PrintJob& job, const Text& outputFile, const std::string& bytes) {
    // Mode wb+ truncates an existing file, so each copy replaces the file written by the copy
    // before it.
    std::FILE* file = std::fopen(ToHostPath(outputFile).c_str(), "wb+");
    if (file == nullptr) {
        job.ReportError(717, u"Unable to open output file!");
        return false;
    }
    // The file is closed before the short write is reported, so it is closed on both outcomes.
    const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (!whole) job.ReportError(718, u"Unable to write to output file!");
    return whole;
}

// One run over the template; 1 when the page text is complete.
int GenerateDocument(PrintJob& job, PlainTextRun& run) {
    TemplateCommand command;
    // Each call reads and executes one template command through the generator, leaving its name
    // and parameters in command; 0 means the read or the command failed.
    auto next = [&]() { return run.GeneratePlainText(command); };
    auto fail = [&](int code, const Text& text) {
        job.ReportError(code, text);
        return 0;
    };
    if (!next()) return fail(200, job.PrintText(kReadErrorText));
    if (command.name.EqualsNoCase(u"NI")) {
        if (command.count != 1) return fail(201, job.PrintText(kWrongArgumentsText) + u"NI");
        // Only a negative count is replaced, so the NI read on later copies leaves the running
        // count alone; NI 3 on the first run gives three copies.
        if (job.copiesLeft < 0) job.copiesLeft = TextToInt(command.parameters[0]);
        if (!next()) return fail(202, job.PrintText(kReadErrorText));
    }
    // PR is optional; when present, the command after it is read.
    if (command.name.EqualsNoCase(u"PR") && !next()) return fail(203, job.PrintText(kReadErrorText));
    job.ResetVariables();
    if (command.name.EqualsNoCase(u"PP")) {
        // The generator took the page values; the first page's margins are
        // written here.
        for (int i = 0; i < run.topMargin; ++i) run.plainTextOutput += u" " + job.lineTerminator;
        if (run.leftMargin > 0) run.plainTextOutput += Text(static_cast<std::size_t>(run.leftMargin), u' ');
        if (!next()) return fail(204, job.PrintText(kReadErrorText));
    }
    // Each read also executes the command it returns, so the whole template body runs inside this
    // loop and EF ends it.
    while (!command.name.EqualsNoCase(u"EF")) {
        // A template that ends without EF fails; inside a false condition
        // with its own code.
        if (!next()) return fail(job.outputEnabled ? 211 : 209, job.PrintText(kNoEndText));
    }
    if (run.pageHeight > 0) {
        while (run.currentLine < run.pageHeight - run.topMargin) {
            run.plainTextOutput += job.lineTerminator;
            run.currentLine += 1;
        }
    }
    // The CO line count is written once more after the last page.
    for (int i = 0; i < run.feedLineCount; ++i) run.plainTextOutput += job.lineTerminator;
    return 1;
}

// Makes attempts 0 through job.retries with 3000 ms between them: retries 2 gives three attempts,
// and any value below 1 gives one.
bool Connect(PrintJob& job, int mode) {
    const PrinterProfile& profile = job.Profile();
    const bool socket = IsSocketType(profile.connectionType);
    for (int attempt = 0;; ++attempt) {
        const bool last = attempt >= job.retries;
        if (socket) {
            if (job.ConnectSocket()) return true;
            if (last) return Failed(job, 212, job.PrintText(kCannotOpenPortText));
        } else if (mode == kEngineMode) {
            // A fresh engine object per attempt; on failure its port is closed and the object
            // dropped before the pause.
            job.asciiEngine = AsciiEngine::Create();
            if (!job.asciiEngine) return Failed(job, 215, kAsciiEngineMissingText);
            if (job.asciiEngine->SelectPort(AsciiEnginePort(profile), AsciiEngineBaudrate(profile), 0)) return true;
            job.asciiEngine->ClosePort();
            job.asciiEngine.reset();
            if (last) return Failed(job, 217, kNoConnectionText);
        } else {
            Text reason;
            if (job.OpenSerialPort(SerialDeviceName(profile), reason)) return true;
            if (last) return Failed(job, 214, job.PrintText(kCannotOpenPortText) + u"\r\n" + reason);
        }
        GetClock().Sleep(kRetryPauseMs);
    }
}

// The page in pieces of 100 characters through the profile's socket, the
// serial port (mode 0) or the engine's port object (mode 1); the channel is
// closed on every path.
bool DeliverThroughChannel(PrintJob& job, int mode, const Text& pageText) {
    const PrinterProfile& profile = job.Profile();
    const bool socket = IsSocketType(profile.connectionType);
    // A waitMs of 40 gives 40 ms pauses; 0 or less falls back to 250 ms.
    const std::uint32_t pause = static_cast<std::uint32_t>(profile.waitMs > 0 ? profile.waitMs : kDefaultPauseMs);
    if (!Connect(job, mode)) return false;
    int pieces = 0;
    // pieces counts the pieces sent, which sets the engine's final wait.
    for (int at = 0; at < pageText.GetLength(); at += kChannelPiece, ++pieces) {
        const Text piece = pageText.Mid(at, kChannelPiece);
        if (socket) {
            if (!job.SendToPort(piece)) {
                job.CloseChannel();
                return Failed(job, 213, job.PrintText(kWriteFailedText));
            }
            GetClock().Sleep(pause);
        } else if (mode == kEngineMode) {
            // Engine pieces go out with no per-piece pause and no result check.
            job.asciiEngine->SendText(piece);
        } else {
            Text reason;
            // Each character becomes one byte through ToTruncatedBytes before the serial write.
            const std::string bytes = piece.ToTruncatedBytes();
            if (!job.WriteSerial(bytes.data(), static_cast<int>(bytes.size()), reason)) {
                job.ReportError(603, job.PrintText(kWriteFailedText) + u"\r\n" + reason);
                job.CloseChannel();
                return false;
            }
            // helperDone is cleared for each piece; the helper thread is started only for
            // connection type 3.
            job.helperDone.store(0);
            if (profile.connectionType == kHelperSerialType) job.StartHelperThread();
            GetClock().Sleep(pause);
        }
    }
    // The socket gets one more pause before shutdown, so the last piece is not cut off by the
    // close.
    if (socket) {
        GetClock().Sleep(pause);
        ::shutdown(job.socketHandle, SHUT_RDWR);
        job.CloseChannel();
    } else if (mode == kEngineMode) {
        if (profile.waitMs > 0) {
            // One waitMs per piece plus one: three pieces at 40 ms wait 160 ms, capped just below
            // Clock::kForever.
            const std::uint64_t wait = (static_cast<std::uint64_t>(pieces) + 1) * static_cast<std::uint64_t>(profile.waitMs);
            GetClock().Sleep(static_cast<std::uint32_t>(std::min<std::uint64_t>(wait, Clock::kForever - 1)));
        }
        job.asciiEngine->ClosePort();
        job.asciiEngine.reset();
    } else {
        GetClock().Sleep(pause);
        // tcdrain blocks until queued serial output is transmitted, so closing does not drop the
        // tail of the page.
        if (job.portHandle >= 0) ::tcdrain(job.portHandle);
        job.CloseChannel();
    }
    return true;
}

}  // namespace

// One pass per copy: the run is rebuilt and the template reopened, so every copy is generated
// afresh.
int PrintPlainText(PrintJob& job, int mode, const Text& templatePath, const Text& outputFile) {
    for (;;) {
        ResetRun(job);
        PlainTextRun run(job);
        TextFileReader reader(kTemplateChunk);
        if (!reader.Open(templatePath)) {
            job.ReportError(199, job.PrintText(kCannotOpenText) + templatePath + job.PrintText(kCannotOpenEndText));
            return 0;
        }
        // The reader lives only in this pass; the job points at it during generation and is
        // cleared before the reader closes.
        job.templateReader = &reader;
        const int generated = GenerateDocument(job, run);
        job.templateReader = nullptr;
        reader.Close();
        if (!generated) return 0;
        // A counting pass ends after one generation, delivering nothing.
        if (job.countingPass) return 1;

        const std::string bytes = run.plainTextOutput.ToTruncatedBytes();
        // A print-to-file name takes precedence over both the printer type and the channel.
        if (!outputFile.IsEmpty()) {
            if (!WriteOutputFile(job, outputFile, bytes)) return 0;
        } else if (job.printerTypeCode == kPrinterDllType) {
            if (!PrintThroughPrinterDll(job, run.plainTextOutput)) return 0;
        } else if (!DeliverThroughChannel(job, mode, run.plainTextOutput)) {
            return 0;
        }
        // A count still negative because no NI was read drops further below zero and ends after
        // one copy; a count of 3 stops after the third copy.
        if (--job.copiesLeft <= 0) return 1;
    }
}

// The call's text mode picks engine delivery (1) or serial delivery for profiles that are not
// socket types.
int RunPlainTextDriver(PrintJob& job, const DriverCall& call) {
    return PrintPlainText(job, call.textMode, call.templatePath, call.printToFile);
}

}  // namespace wc
