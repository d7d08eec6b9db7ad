// The image-driver frame: temporary folder, rendering through the page
// generator on a one-bit page bitmap, one channel session per page, copies.
// The page pictures stay in the temporary folder until the last page of the
// last copy is sent, then the folder goes.
#include "printing/imagedrivers/image_driver_frame.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/files.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "platform/device_fs.h"
#include "printing/engine/print_job.h"
#include "printing/gdi/gdi_output.h"
#include "shell/printer_profile.h"

namespace wc {

namespace {

constexpr char16_t kTempFolder[] = u"WPrinter_Temp";
constexpr int kChannelBlock = 512;
constexpr std::size_t kFileBlock = 8192;

std::function<void(const Text&)>& PagePictureHook() {
    static std::function<void(const Text&)> hook;
    return hook;
}

// One copy: render, then build and send each page.
int RunOneCopy(PrintJob& job, const Text& templatePath, const ImageDriverFrame& frame, const Text& folder) {
    std::error_code ec;
    std::filesystem::create_directories(ToHostPath(folder), ec);
    // The renderer lives until the pages are sent: it removes its own
    // temporary pictures, which share the folder, when it goes.
    GdiOutput renderer(job, nullptr);
    renderer.imageFileName = folder + u"\\" + frame.pictureStem + frame.pictureExtension;
    job.imagePageCount = 1;
    if (!renderer.RenderPage(templatePath, false, true, true, frame.dotsPerMm, false, Text())) return 0;
    if (job.countingPass) return 1;

    RenderedPageSetUp setUp;
    setUp.pageWidth = renderer.pageWidth;
    setUp.pageHeightAtSetUp = renderer.paperHeight;
    setUp.leftMargin = renderer.leftMargin;
    setUp.dotsPerMm = frame.dotsPerMm;
    for (int page = 1; page < job.imagePageCount; ++page) {
        const Text picture = folder + u"\\" + frame.pictureStem + u"_" + ZeroPadNumber(page, 3) + frame.pictureExtension;
        if (PagePictureHook()) PagePictureHook()(picture);
        job.outData.clear();
        if (!frame.buildPage(job, picture, setUp)) {
            // A failed page is never sent, not even its first commands.
            job.outData.clear();
            return 0;
        }
        if (!job.OpenChannel(kChannelBlock, job.Profile().waitMs)) return 0;
    }
    return 1;
}

}  // namespace

void SetPagePictureHookForTests(std::function<void(const Text& picture)> hook) { PagePictureHook() = std::move(hook); }

int RunImageDriverFrame(PrintJob& job, const Text& templatePath, const ImageDriverFrame& frame) {
    const Text folder = AddTrailingBackslash(ProgramFolder()) + kTempFolder;
    struct FolderRemoval {
        const Text& folder;
        ~FolderRemoval() { DeleteDirectoryTree(folder, true); }
    } removal{folder};
    for (;;) {
        if (!RunOneCopy(job, templatePath, frame, folder)) return 0;
        if (job.countingPass) return 1;
        // No count (-1), 0 and 1 all print once.
        if (--job.copiesLeft <= 0) return 1;
    }
}

int AppendFileBytes(PrintJob& job, const Text& path) {
    std::FILE* file = std::fopen(ToHostPath(path).c_str(), "rb");
    if (file == nullptr) {
        job.ReportError(259, u"Error opening image file for printing!");
        return 0;
    }
    std::size_t n = 0;
    do {
        const std::size_t at = job.outData.size();
        job.outData.resize(at + kFileBlock);
        n = std::fread(job.outData.data() + at, 1, kFileBlock, file);
        job.outData.resize(at + n);
    } while (n > 0);
    const bool whole = std::feof(file) != 0 && std::ferror(file) == 0;
    std::fclose(file);
    if (!whole) {
        job.ReportError(260, u"Error reading image file for printing!");
        return 0;
    }
    return 1;
}

}  // namespace wc
