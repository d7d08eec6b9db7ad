// Printing 1,000 ZPL labels from one template over a record set of 1,000
// rows (two texts and a native Code 128 barcode per label) into an output
// file, beside a C-style loop that writes the same bytes with fprintf. The
// per_label counter is the time of one label; the ratio of the two runs is
// the figure to watch.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/result_table.h"
#include "printing/engine/print_job.h"
#include "printing/labels/label_driver.h"
#include "tests/support/temp_root.h"

namespace {

constexpr int kLabels = 1000;
constexpr char kHeader[] = "^XA^MNN^MUD^PON^LL400^LH16,24";
constexpr char kTemplate[] =
    "<PP 100 50 2 3 0 0>"
    "<LP 1 0><CA 1 0 N L 5 10 40 -1><CA 1 1 N L 5 20 40 -1><IB 1 1 1 10 30 30 15 0 2 2.5 0 0 0 1><TP></LP>"
    "<EF>";

struct Row {
    std::string name;
    std::string code;
};

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = [] {
        std::vector<Row> out;
        char name[32];
        char code[16];
        for (int i = 0; i < kLabels; ++i) {
            std::snprintf(name, sizeof name, "Customer %04d", i);
            std::snprintf(code, sizeof code, "C%06d", i * 7);
            out.push_back({name, code});
        }
        return out;
    }();
    return rows;
}

void SetCounters(benchmark::State& state) {
    state.counters["per_label"] = benchmark::Counter(double(state.iterations()) * kLabels,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The same bytes as the label driver writes, with fprintf.
void WriteWithPrintf(const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    std::fprintf(file, "%s^CFD,,10", kHeader);
    for (const Row& row : Rows()) {
        std::fprintf(file,
                     "^FO40,80^FB320,1,0,L^FD%s^FS^FO40,160^FB320,1,0,L^FD%s^FS"
                     "^FO80,240^BY2,2,120^BCN,120,N,N,N,A^FD%s^FS^XZ%s",
                     row.name.c_str(), row.code.c_str(), row.code.c_str(), kHeader);
    }
    std::fprintf(file, "^XZ");
    std::fclose(file);
}

void LabelDriver(benchmark::State& state) {
    wc::test::TempRoot root;
    std::ofstream(root.path() / "labels.txt", std::ios::binary) << kTemplate;
    std::vector<wc::Text> rowTexts;
    for (const Row& row : Rows()) {
        rowTexts.push_back(wc::Text::FromLatin1(row.name) + wc::ResultTable::kRemoteColumnSeparator +
                           wc::Text::FromLatin1(row.code));
    }
    for (auto _ : state) {
        state.PauseTiming();
        wc::PrintJob job;
        job.printerTypeCode = -4;
        wc::ResultTable* table = job.RecordSet(0);
        table->TakeRemote(rowTexts, 2);
        wc::ResultTable::MoveFirst(table);
        state.ResumeTiming();
        if (wc::PrintLabel(job, u"\\labels.txt", u"\\labels.prn") != 1) {
            state.SkipWithError(job.errorText.ToUtf8().c_str());
            return;
        }
    }
    WriteWithPrintf((root.path() / "printf.prn").c_str());
    if (ReadFile(root.path() / "labels.prn") != ReadFile(root.path() / "printf.prn")) {
        state.SkipWithError("the driver's bytes differ from the printf program's");
    }
    SetCounters(state);
}
BENCHMARK(LabelDriver)->Unit(benchmark::kMillisecond);

void PrintfProgram(benchmark::State& state) {
    wc::test::TempRoot root;
    const std::string path = (root.path() / "printf.prn").string();
    for (auto _ : state) WriteWithPrintf(path.c_str());
    SetCounters(state);
}
BENCHMARK(PrintfProgram)->Unit(benchmark::kMillisecond);

}  // namespace
