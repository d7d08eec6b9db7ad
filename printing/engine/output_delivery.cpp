// The output file or the channel of a command-language driver.
#include "printing/engine/output_delivery.h"

#include <cstdio>

#include "platform/device_fs.h"
#include "printing/engine/print_job.h"
#include "shell/printer_profile.h"

namespace wc {

namespace {
// Block size handed to OpenChannel when output goes through the channel.
constexpr int kChannelBlock = 512;
}

bool DeliverOutput(PrintJob& job, const Text& outputPath, int openErrorCode, int shortErrorCode) {
    // An empty path sends through the printer profile's channel with its waitMs pause, and the
    // channel's own result is returned.
    if (outputPath.IsEmpty()) return job.OpenChannel(kChannelBlock, job.Profile().waitMs);
    std::FILE* file = std::fopen(ToHostPath(outputPath).c_str(), "wb+");
    if (file == nullptr) {
        job.ReportError(openErrorCode, u"Unable to open output file!");
        return false;
    }
    // The whole buffer is written in one call, and the file is closed before the check, so it is
    // closed on the short-write path too.
    const std::size_t written = std::fwrite(job.outData.data(), 1, job.outData.size(), file);
    std::fclose(file);
    if (written != job.outData.size()) {
        job.ReportError(shortErrorCode, u"Unable to write to output file!");
        return false;
    }
    return true;
}

}  // namespace wc
