// The four vendor bitmap printers over one frame: prepare the printer,
// render the pages as BMP files, hand them over one by one, finish, and
// start the next copy as a new run. Page failures of the IT3000, PIDION and
// SKEYE printers do not stop the remaining pages but fail the run; a page
// the A01X cannot load stops it.
#include "printing/vendor/vendor_image_drivers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "foundation/files.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"
#include "platform/image/image.h"
#include "printing/engine/print_drivers.h"
#include "printing/engine/print_job.h"
#include "printing/gdi/gdi_output.h"
#include "printing/vendor/bb_printer.h"
#include "printing/vendor/prnlib_printer.h"
#include "printing/vendor/tv_out_bitmap.h"
#include "printing/vendor/vendor_library.h"

namespace wc {

namespace {

// Index of the job's print text that heads each Prepare failure message of the IT3000, PIDION and
// SKEYE printers; a line break and the library's error or a fixed line follow it.
constexpr int kPrinterInitText = 16;
// The SKEYE's page folder. After every run it is deleted unless the printer's RemovesSharedTemp is
// false, which is the case only for the PIDION.
constexpr char16_t kSharedTempFolder[] = u"\\Temp\\WPrinter_Temp";
// Passed to tvout's InitPrinter together with the open device descriptor.
constexpr int kA01xLineWidth = 384;

// Printed and Failed both let the loop go on to the next page, and Failed also fails the run. Stop
// ends the loop and skips Finish.
enum class PageResult { Printed, Failed, Stop };

// One vendor's printer for one run. Prepare and the page and end steps
// report their own failures on the job.
class PagePrinter {
public:
    virtual ~PagePrinter() = default;
    // On false, RunVendorImage returns 0 at once, before any folder is created or any page is
    // rendered.
    virtual bool Prepare(PrintJob& job) = 0;
    // Called once per rendered page, in page order, with the page file's device path.
    virtual PageResult PrintPage(PrintJob& job, const Text& page) = 0;
    // The end of the output; false when the printer refused it.
    virtual bool Finish(PrintJob& job) = 0;
    // Releases the printer without output (a failed rendering, the
    // counting pass).
    virtual void Close() = 0;
    // The folder of the page files, and the one removed after the run.
    virtual Text PageFolder() const { return BaseFolder() + u"WPrinter_Temp"; }
    // Tells RunVendorImage whether to delete kSharedTempFolder after the run. Only the PIDION
    // overrides it to false.
    virtual bool RemovesSharedTemp() const { return true; }
};

// PrnLibPrinter reports success as 0, and each failure is reported with the library's LastError
// text.
class It3000Printer final : public PagePrinter {
public:
    bool Prepare(PrintJob& job) override {
        if (printer_.Open() == 0) return true;
        job.ReportError(254, job.PrintText(kPrinterInitText) + u"\r\n" + printer_.LastError());
        return false;
    }
    PageResult PrintPage(PrintJob& job, const Text& page) override {
        if (printer_.PrintImage(page) == 0) return PageResult::Printed;
        job.ReportError(256, printer_.LastError());
        return PageResult::Failed;
    }
    bool Finish(PrintJob& job) override {
        // Close runs whether or not Finish succeeded, so the printer is released on both paths.
        const bool finished = printer_.Finish() == 0;
        if (!finished) job.ReportError(256, printer_.LastError());
        printer_.Close();
        return finished;
    }
    void Close() override { printer_.Close(); }

private:
    PrnLibPrinter printer_;
};

// Same shape as the IT3000 over BbPrinter, with its own error codes. Pages go out through
// PrintBitmap, and Finish waits for the printout to end.
class PidionPrinter final : public PagePrinter {
public:
    bool Prepare(PrintJob& job) override {
        if (printer_.Open() == 0) return true;
        job.ReportError(257, job.PrintText(kPrinterInitText) + u"\r\n" + printer_.LastError());
        return false;
    }
    PageResult PrintPage(PrintJob& job, const Text& page) override {
        if (printer_.PrintBitmap(page) == 0) return PageResult::Printed;
        job.ReportError(258, printer_.LastError());
        return PageResult::Failed;
    }
    // The printer's own error code at the end of the printout is a failed
    // printout, not a printed one.
    bool Finish(PrintJob& job) override {
        const bool finished = printer_.WaitUntilPrintEnd() == 0;
        if (!finished) job.ReportError(258, printer_.LastError());
        printer_.Close();
        return finished;
    }
    void Close() override { printer_.Close(); }
    bool RemovesSharedTemp() const override { return false; }

private:
    BbPrinter printer_;
};

// Binds the single PrintBitmap entry point. Unlike the other printers, a non-zero return from it
// means the page printed.
class SkeyePrinter final : public PagePrinter {
public:
    bool Prepare(PrintJob& job) override {
        // The library is looked for in the program folder, which is the
        // job's base folder, before the system's library path.
        if (!library_.Load(u"HuWPTCPrinter.dll")) {
            job.ReportError(782, job.PrintText(kPrinterInitText) + u"\r\nError loading HuWPTCPrinter.dll!");
            return false;
        }
        void* entry = nullptr;
        // When the name is missing, Bind has already released the library, so nothing is left
        // loaded on this path.
        if (library_.Bind({"PrintBitmap"}, &entry) != 0) {
            job.ReportError(783, job.PrintText(kPrinterInitText) + u"\r\nError loading PrintBitmap function from dll!");
            return false;
        }
        printBitmap_ = EntryAs<PrintFn>(entry);
        return true;
    }
    PageResult PrintPage(PrintJob& job, const Text& page) override {
        // The library is given the host path of the page file as UTF-16 text, not the device path.
        const Text path = LibraryPath(page);
        if (printBitmap_(path.c_str(), 0, 0) != 0) return PageResult::Printed;
        job.ReportError(784, u"Error executing print command!");
        return PageResult::Failed;
    }
    // Nothing is sent at the end of the output; finishing only unloads the library and always
    // succeeds.
    bool Finish(PrintJob&) override {
        library_.Release();
        return true;
    }
    void Close() override { library_.Release(); }
    // Pages go to the shared temp folder, which is removed after the run because RemovesSharedTemp
    // keeps its default of true.
    Text PageFolder() const override { return kSharedTempFolder; }

private:
    using PrintFn = int (*)(const char16_t*, int, int);
    VendorLibrary library_;
    PrintFn printBitmap_ = nullptr;
};

// Drives tvout.dll on the PNT1: device under an exclusive lock, and packs each BMP page into a
// 1-bit bitmap itself.
class A01xPrinter final : public PagePrinter {
public:
    // Close can run more than once because it resets device_ and the library handle. The
    // destructor therefore also covers a Prepare that failed partway.
    ~A01xPrinter() override { Close(); }
    bool Prepare(PrintJob& job) override {
        if (!library_.Load(u"tvout.dll")) {
            job.ReportError(802, u"Error loading tvout.dll!");
            return false;
        }
        void* entries[3] = {};
        // Bind returns the 1-based position of the first missing name, so a missing PrintImage
        // gives 2, code 804 and the second message.
        const int missing = library_.Bind({"InitPrinter", "PrintImage", "DeInit"}, entries);
        if (missing != 0) {
            static constexpr const char16_t* kMissing[] = {u"Error loading InitPrinter from tvout.dll!",
                                                           u"Error loading PrintImage from tvout.dll!",
                                                           u"Error loading DeInit from tvout.dll!"};
            job.ReportError(802 + missing, kMissing[missing - 1]);
            return false;
        }
        initPrinter_ = EntryAs<InitFn>(entries[0]);
        printImage_ = EntryAs<PrintFn>(entries[1]);
        deInit_ = EntryAs<DeInitFn>(entries[2]);
        // The existing device, opened for this run alone.
        device_ = ::open(ToHostPath(u"PNT1:").c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        // The non-blocking exclusive flock fails at once if another open description already holds
        // the lock. The descriptor is then closed, so that case is handled by the open-failure
        // branch below.
        if (device_ >= 0 && ::flock(device_, LOCK_EX | LOCK_NB) != 0) {
            ::close(device_);
            device_ = -1;
        }
        if (device_ < 0) {
            // Only the library needs releasing here, since device_ is already -1.
            library_.Release();
            job.ReportError(806, u"Error opening device PNT1:!");
            return false;
        }
        // A return of 0 from InitPrinter is failure, and Close then releases both the device and
        // the library.
        if (initPrinter_(device_, kA01xLineWidth) == 0) {
            Close();
            job.ReportError(807, u"Error initializing printer!");
            return false;
        }
        return true;
    }
    PageResult PrintPage(PrintJob& job, const Text& page) override {
        Image image;
        // A page that will not load closes the printer and returns Stop. DeInit and Finish are
        // then never called for this run, and the remaining pages are skipped.
        if (!image.Load(ToHostPath(page), ImageFormat::Bmp)) {
            job.ReportError(808, u"Error loading image from file:\r\n" + page);
            Close();
            return PageResult::Stop;
        }
        const int width = image.Width();
        const int height = image.Height();
        // Each row takes 8 pixels per byte, rounded up: 384 pixels give a stride of 48, and 385
        // give 49, with the spare bits left zero.
        const int stride = (width + 7) / 8;
        std::vector<unsigned char> bits(std::size_t(stride) * height, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Rgba pixel = image.GetPixel(x, y);
                // A pixel counts as black when red + green + blue is below 384. Bits go most
                // significant first, so x = 9 sets 0x40 in the row's second byte.
                if (int(pixel.red) + pixel.green + pixel.blue < 384) {
                    bits[std::size_t(y) * stride + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
                }
            }
        }
        // The bitmap is built from bits.data(), and bits lives until PrintPage returns, which is
        // past the PrintImage call.
        const TvOutBitmap bitmap{width, height, stride, bits.data()};
        // The return value is not read, so every page that loaded counts as Printed.
        printImage_(&bitmap, width, height);
        return PageResult::Printed;
    }
    bool Finish(PrintJob&) override {
        // DeInit is called before Close, while the library that supplies it is still loaded.
        deInit_();
        Close();
        return true;
    }
    void Close() override {
        if (device_ >= 0) ::close(device_);
        device_ = -1;
        library_.Release();
    }

private:
    using InitFn = int (*)(int, int);
    using PrintFn = int (*)(const TvOutBitmap*, int, int);
    using DeInitFn = int (*)();
    VendorLibrary library_;
    InitFn initPrinter_ = nullptr;
    PrintFn printImage_ = nullptr;
    DeInitFn deInit_ = nullptr;
    int device_ = -1;
};

// Per-printer rendering parameters: the stem of the page file names and the dots per mm handed to
// RenderPage.
struct VendorImageRow {
    const char16_t* stem;
    double dotsPerMm;
};

// Runs one copy: prepare, render, print pages, finish, clean up, then recurse for the next copy.
// The result is 1 only when every copy printed, or on a counting pass.
int RunVendorImage(PrintJob& job, const Text& templatePath, const VendorImageRow& row,
                   std::unique_ptr<PagePrinter> (*make)()) {
    std::unique_ptr<PagePrinter> printer = make();
    if (!printer->Prepare(job)) return 0;
    const Text folder = printer->PageFolder();
    std::error_code ec;
    // A failure to create the folder is ignored here; ec is never read.
    std::filesystem::create_directories(ToHostPath(folder), ec);

    bool failed = false;
    bool stopped = false;
    {
        // The output lives while its pages are printed: it removes the
        // barcode pictures it made when it goes.
        GdiOutput output(job, nullptr);
        output.imageFileName = folder + u"\\" + row.stem + u".BMP";
        // The page loop runs from 1 while page is below imagePageCount. If it is still 1 after
        // rendering, no page is printed and the run goes straight to Finish.
        job.imagePageCount = 1;
        // A failed rendering closes the printer without Finish and returns 0 before the temp
        // folders are removed.
        if (!output.RenderPage(templatePath, false, true, true, row.dotsPerMm, false, Text())) {
            printer->Close();
            return 0;
        }
        // A counting pass only renders. The printer is released unused and 1 is returned, without
        // cleanup and without counting down copies.
        if (job.countingPass) {
            printer->Close();
            return 1;
        }
        for (int page = 1; page < job.imagePageCount; ++page) {
            // For page 7 of the IT3000 the name is the stem, "_", ZeroPadNumber(7, 3) and ".BMP",
            // inside the page folder.
            const Text file = folder + u"\\" + row.stem + u"_" + ZeroPadNumber(page, 3) + u".BMP";
            const PageResult result = printer->PrintPage(job, file);
            // A failed page marks the run but printing continues. Stop breaks out, and the A01X
            // has already closed itself by then.
            if (result == PageResult::Failed) failed = true;
            if (result == PageResult::Stop) {
                stopped = true;
                break;
            }
        }
        // Finish still runs after failed pages and only a Stop skips it, so a failure reported by
        // Finish adds to any page failures.
        if (!stopped && !printer->Finish(job)) failed = true;
    }
    // The output's scope has ended by now, so the barcode pictures it removes are gone before the
    // folders are deleted. The base folder's WPrinter_Temp is removed for every printer.
    if (printer->RemovesSharedTemp()) DeleteDirectoryTree(kSharedTempFolder, false);
    DeleteDirectoryTree(BaseFolder() + u"WPrinter_Temp", true);
    // This copy's printer is released before the next copy makes its own, so the device lock and
    // library handle are free for that Prepare.
    printer.reset();
    if (failed || stopped) return 0;
    // Each further copy is a complete new run, one recursion per copy. With copiesLeft at 3 there
    // are three runs, and the last returns 1.
    if (--job.copiesLeft > 0) return RunVendorImage(job, templatePath, row, make);
    return 1;
}

template <typename Printer>
std::unique_ptr<PagePrinter> Make() {
    return std::make_unique<Printer>();
}

}  // namespace

int PrintIt3000Image(PrintJob& job, const Text& templatePath) {
    return RunVendorImage(job, templatePath, {u"WPrinter_IT3000", 8.0}, &Make<It3000Printer>);
}

int PrintPidionImage(PrintJob& job, const Text& templatePath) {
    return RunVendorImage(job, templatePath, {u"WPrinter_PIDION", 7.0}, &Make<PidionPrinter>);
}

int PrintSkeyeImage(PrintJob& job, const Text& templatePath) {
    return RunVendorImage(job, templatePath, {u"WPrinter_SKEYE", 8.0}, &Make<SkeyePrinter>);
}

int PrintA01xImage(PrintJob& job, const Text& templatePath) {
    return RunVendorImage(job, templatePath, {u"WPrinter_A01X", 8.0}, &Make<A01xPrinter>);
}

int RunVendorImageDriver(PrintJob& job, const DriverCall& call) {
    switch (call.driver) {
    case PrintDriver::It3000Image: return PrintIt3000Image(job, call.templatePath);
    case PrintDriver::PidionImage: return PrintPidionImage(job, call.templatePath);
    case PrintDriver::SkeyeImage: return PrintSkeyeImage(job, call.templatePath);
    // Any driver other than the first three is treated as the A01X.
    default: return PrintA01xImage(job, call.templatePath);
    }
}

}  // namespace wc
