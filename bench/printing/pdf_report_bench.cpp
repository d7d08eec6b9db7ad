// A 50-page PDF report of 2,000 rows: the print job reads the template, runs
// the record loop over an SQL result and draws every field through the PDF
// output, beside a plain libharu program that writes the same texts at the
// same positions in the same font. The ratio of the two is the figure to
// watch (the job should stay within twice the plain program): the pairs'
// figure (PrintJobBesidePlainLibharuInPairs) runs both interleaved, so that
// the load of a shared machine falls on both alike.
//
// Both runs share the process's allocator, and libharu's save is dominated
// by how the allocator treats zlib's memory for each compressed page: in a
// fresh process it hands that memory back after every page. The PDF output
// changes that setting when it first runs, so the plain program, registered
// second, runs with the same setting; run alone it shows the fresh-process
// cost instead.
#include <benchmark/benchmark.h>
#include <hpdf.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/figures/paired_figures.h"
#include "data/database_connection.h"
#include "data/query.h"
#include "platform/device_fs.h"
#include "printing/engine/driver_table.h"
#include "printing/engine/print_drivers.h"
#include "printing/engine/print_job.h"
#include "shell/application_state.h"

namespace {

constexpr int kRows = 2000;
constexpr int kRowsPerPage = 40;
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kRowHeight = 6.5;
constexpr double kBodyTop = 12;   // below the header line, in millimetres
constexpr double kTopMargin = 10;
constexpr double kPageHeight = 297;

std::string RowText(int row, int column) {
    static const char* kColumns[] = {"Customer ", "Street ", "City ", ""};
    return kColumns[column] + std::to_string(row);
}

struct ReportProject {
    ReportProject() {
        root = std::filesystem::temp_directory_path() / ("wc-pdf-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "forms");
        wc::SetDeviceRoot(root);
        state.LoadDefaultPrintTexts();
        state.DataConnection = std::make_unique<wc::DatabaseConnection>();
        state.DataConnection->Open(u"\\report.wdb", u"", 1000, false);
        wc::Query query(state.DataConnection.get());
        query.Execute(u"Create Table Rows(Id Integer, Name Text, Street Text, City Text)");
        query.Execute(u"Begin");
        for (int i = 1; i <= kRows; ++i) {
            query.Execute(wc::Text::FromUtf8("Insert Into Rows Values(" + std::to_string(i) + ", '" + RowText(i, 0) +
                                             "', '" + RowText(i, 1) + "', '" + RowText(i, 2) + "')"));
        }
        query.Execute(u"Commit");
        // The header fills the first 12 mm of each page, so 40 rows of 6.5 mm
        // fit the 277 mm between the margins and 2,000 rows take 50 pages.
        std::ofstream(root / "forms" / "report.txt")
            << "<PP 210 297 10 10 10 10><FN Times><FS 10>"
               "<SQ 1>\"SELECT Name, Street, City, Id FROM Rows ORDER BY Id\"</SQ>"
               "<PH><CT L 0 0 100>Customer report</CT><PN R 150 0 40></PH>"
               "<LP 1 6.5><CA 1 0 T L 0 12 60 -1><CA 1 1 T L 60 -1 60 -1><CA 1 2 T L 120 -1 40 -1>"
               "<CA 1 3 T R 160 -1 30 -1></LP><EF>";
    }
    ~ReportProject() {
        state.DataConnection.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
    wc::ApplicationState state;
};

ReportProject& Project() {
    static ReportProject project;
    return project;
}

// One run of the print job into "\job.pdf": its page count, or -1 with the
// job's message.
int RunPrintJob(ReportProject& project, wc::StandardPrintDrivers& drivers, std::string& failure) {
    wc::PrintJob job;
    job.appState = &project.state;
    job.drivers = &drivers;
    job.printerTypeCode = -7;
    wc::Text output = u"\\job.pdf";
    if (!job.Print(u"\\forms\\report.txt", u"", u"", u"", u"", &output, 0, 0, u"", u"", wc::ui::WindowHandle::None)) {
        failure = job.errorText.ToUtf8();
        return -1;
    }
    return job.pageNumber;
}

void PrintJobReport(benchmark::State& run) {
    ReportProject& project = Project();
    wc::StandardPrintDrivers drivers;
    int pages = 0;
    for (auto _ : run) {
        std::string failure;
        pages = RunPrintJob(project, drivers, failure);
        if (pages < 0) {
            run.SkipWithError(failure.c_str());
            break;
        }
    }
    run.counters["pages"] = pages;
}

// The same texts at the same positions, written straight with libharu.
void WritePlainReport(const std::string& file) {
    const auto y = [](double mm, double lineHeight) {
        return float((kPageHeight - (kTopMargin + mm) - lineHeight) * kPointsPerMm + 1.5);
    };
    const double lineHeight = 10 / kPointsPerMm * 1.15;
    HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    HPDF_Font font = HPDF_GetFont(pdf, "Times-Roman", "WinAnsiEncoding");
    HPDF_Page page = nullptr;
    for (int row = 1; row <= kRows; ++row) {
        const int onPage = (row - 1) % kRowsPerPage;
        if (onPage == 0) {
            page = HPDF_AddPage(pdf);
            HPDF_Page_SetWidth(page, float(210 * kPointsPerMm));
            HPDF_Page_SetHeight(page, float(kPageHeight * kPointsPerMm));
            HPDF_Page_SetFontAndSize(page, font, 10);
            HPDF_Page_BeginText(page);
            HPDF_Page_TextOut(page, float(10 * kPointsPerMm), y(0, lineHeight), "Customer report");
            HPDF_Page_TextOut(page, float(180 * kPointsPerMm), y(0, lineHeight),
                              std::to_string(row / kRowsPerPage + 1).c_str());
            HPDF_Page_EndText(page);
        }
        const double top = kBodyTop + onPage * kRowHeight;
        static const double kX[] = {10, 70, 130, 185};
        HPDF_Page_BeginText(page);
        for (int column = 0; column < 4; ++column) {
            HPDF_Page_TextOut(page, float(kX[column] * kPointsPerMm), y(top, lineHeight), RowText(row, column).c_str());
        }
        HPDF_Page_EndText(page);
    }
    HPDF_SaveToFile(pdf, file.c_str());
    HPDF_Free(pdf);
}

void PlainLibharuReport(benchmark::State& run) {
    ReportProject& project = Project();
    const std::string file = (project.root / "plain.pdf").string();
    for (auto _ : run) WritePlainReport(file);
    run.counters["pages"] = kRows / kRowsPerPage;
}

// The figure: the job and the plain program interleaved (which goes first
// alternates), after one unmeasured run of each; the medians of each side,
// their ratio, and the median of the pairs' own ratios.
void PrintJobBesidePlainLibharuInPairs(benchmark::State& run) {
    ReportProject& project = Project();
    wc::StandardPrintDrivers drivers;
    const std::string file = (project.root / "plain.pdf").string();
    std::vector<double> jobs, plains, pairs;
    std::string failure;
    for (auto _ : run) {
        if (RunPrintJob(project, drivers, failure) < 0) break;
        WritePlainReport(file);
        for (int pair = 0; pair < 2 * wc::bench::kPairs + 1 && failure.empty(); ++pair) {
            double job = 0;
            double plain = 0;
            auto runJob = [&] { job = wc::bench::Seconds([&] { RunPrintJob(project, drivers, failure); }); };
            auto runPlain = [&] { plain = wc::bench::Seconds([&] { WritePlainReport(file); }); };
            if (pair % 2 == 0) {
                runJob();
                runPlain();
            } else {
                runPlain();
                runJob();
            }
            jobs.push_back(job);
            plains.push_back(plain);
            pairs.push_back(job / plain);
        }
        run.SetIterationTime(wc::bench::Median(jobs));
    }
    if (!failure.empty() || jobs.empty()) {
        run.SkipWithError(failure.empty() ? "the job did not run" : failure.c_str());
        return;
    }
    run.counters["job_ms"] = wc::bench::Median(jobs) * 1e3;
    run.counters["plain_ms"] = wc::bench::Median(plains) * 1e3;
    run.counters["ratio"] = wc::bench::Median(jobs) / wc::bench::Median(plains);
    run.counters["pair_ratio"] = wc::bench::Median(pairs);
}

BENCHMARK(PrintJobReport)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLibharuReport)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintJobBesidePlainLibharuInPairs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
