// The page and start-up figures, each beside an anchor that does the least
// work the figure could be made of, and their ratio:
//  - a page of 200 controls opened and closed on the headless screen, beside
//    reading the same MFPGD rows with plain sqlite3 calls and drawing 200
//    boxes with their texts with cairo and pango;
//  - the same page with 2,000 controls, beside the page of 200;
//  - the client started headless on the demo project to its first page and
//    ended, beside a sqlite3 process that opens the same definition
//    database and ends (both as whole processes), and again beside a
//    process that links only pango and cairo and draws one line of text:
//    the floor that the client's text stack alone sets; and the processor
//    time and page faults of both, which a loaded machine disturbs less;
//  - the peak resident memory of the client running the demo's scripted
//    tour headless, beside that of the same pango process.
// Each figure and its anchor run interleaved; the medians of 9 pairs are shown.
// An argument runs only the figures whose name begins with it ("page",
// "wclient").
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/control_classes.h"
#include "figures/paired_figures.h"
#include "forms/page_row.h"
#include "page_project.h"

extern char** environ;

namespace {

using namespace wc;
namespace fs = std::filesystem;
using bench::Figure;

// One open and close of the project's page.
void OpenAndClose(bench::PageProject& project) {
    bench::EndAtOnce ender(project.app);
    ui::SetIdleSource(&ender);
    int result = RunMainForm(project.app, project.page);
    benchmark::DoNotOptimize(result);
    ui::PumpUntilIdle();
    ui::SetIdleSource(nullptr);
}

// The anchor of a page: its control rows read raw, then a box and a text
// drawn for each.
class RawPage {
public:
    explicit RawPage(const fs::path& database) {
        sqlite3_open_v2(database.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sql_ = PageControlRowsStatement(Text(), Text(u"1"), 0).ToUtf8();
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 480, 800);
    }
    ~RawPage() {
        cairo_surface_destroy(surface_);
        sqlite3_close(db_);
    }
    void Run() {
        struct Box {
            int x, y, w, h;
            std::string text;
        };
        std::vector<Box> boxes;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, sql_.c_str(), -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> cells(static_cast<std::size_t>(sqlite3_column_count(statement)));
            for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
                const unsigned char* cell = sqlite3_column_text(statement, c);
                if (cell) cells[static_cast<std::size_t>(c)] = reinterpret_cast<const char*>(cell);
            }
            boxes.push_back({std::atoi(cells[PGDXPS].c_str()) * 2, std::atoi(cells[PGDYPS].c_str()) * 2,
                             std::atoi(cells[PGDWDT].c_str()) * 2, std::atoi(cells[PGDHGT].c_str()) * 2,
                             cells[PGDTXT]});
        }
        sqlite3_finalize(statement);
        cairo_t* cr = cairo_create(surface_);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (const Box& box : boxes) {
            PangoLayout* layout = pango_cairo_create_layout(cr);
            PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 8");
            pango_layout_set_font_description(layout, font);
            pango_font_description_free(font);
            pango_layout_set_text(layout, box.text.c_str(), -1);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_rectangle(cr, box.x, box.y, box.w, box.h);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_stroke(cr);
            cairo_move_to(cr, box.x + 2, box.y + 1);
            pango_cairo_show_layout(cr, layout);
            g_object_unref(layout);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface_);
    }

private:
    sqlite3* db_ = nullptr;
    std::string sql_;
    cairo_surface_t* surface_ = nullptr;
};

// What one run of a process cost: its processor time (every thread, user
// and system) and its minor page faults.
struct ProcessCost {
    double processorSeconds = 0;
    double pageFaults = 0;
};

// Runs a program to its end with its output thrown away.
ProcessCost RunProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env(extraEnvironment);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ProcessCost cost;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        struct rusage usage {};
        if (wait4(pid, &status, 0, &usage) == pid) {
            auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
            cost.processorSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
            cost.pageFaults = double(usage.ru_minflt);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return cost;
}

// The processor time and page faults of two processes run in turn, medians
// of 9 pairs: on a loaded machine these vary far less than the wall time,
// which waits for processors the other processes hold.
void ProcessCostFigure(const char* name, const char* anchorName, const std::function<ProcessCost()>& figure,
                       const std::function<ProcessCost()>& anchor) {
    if (std::string_view(name).substr(0, bench::FigureFilter().size()) != bench::FigureFilter()) return;
    figure();
    anchor();
    std::vector<double> times[2];
    std::vector<double> faults[2];
    for (int pair = 0; pair < bench::kPairs; ++pair) {
        for (int side = 0; side < 2; ++side) {
            ProcessCost cost = side == 0 ? figure() : anchor();
            times[side].push_back(cost.processorSeconds);
            faults[side].push_back(cost.pageFaults);
        }
    }
    const double f = bench::Median(times[0]);
    const double a = bench::Median(times[1]);
    std::printf("%-44s %10s   %-44s %10s   %6.2fx\n", name, bench::Shown(f).c_str(), anchorName,
                bench::Shown(a).c_str(), a > 0 ? f / a : 0.0);
    const double ff = bench::Median(faults[0]);
    const double fa = bench::Median(faults[1]);
    std::printf("%-44s %10.0f   %-44s %10.0f   %6.2fx\n", "  its minor page faults", ff, "  its minor page faults",
                fa, fa > 0 ? ff / fa : 0.0);
    std::fflush(stdout);
}

// The peak resident memory of a program run to its end, in kilobytes, as
// the small peak_resident process measures it; 0 when it could not tell or
// the program failed.
long PeakResidentKb(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment) {
    std::string command;
    for (const std::string& e : extraEnvironment) command += e + " ";
    command += WC_PEAK_RESIDENT_PROGRAM;
    for (const std::string& a : args) command += " '" + a + "'";
    FILE* pipe = popen(("env " + command).c_str(), "r");
    if (!pipe) return 0;
    long peakKb = 0;
    if (std::fscanf(pipe, "%ld", &peakKb) != 1) peakKb = 0;
    // A run that failed (a tour whose screenshots could not be written, say)
    // did not do the work the figure is of.
    if (pclose(pipe) != 0) peakKb = 0;
    return peakKb;
}

// The medians of the peak resident memory of two processes run in turn,
// printed as a figure line.
void MemoryFigure(const char* name, const char* anchorName, const std::function<long()>& figure,
                  const std::function<long()>& anchor) {
    if (std::string_view(name).substr(0, bench::FigureFilter().size()) != bench::FigureFilter()) return;
    std::vector<double> figures;
    std::vector<double> anchors;
    for (int pair = 0; pair < 3; ++pair) {
        figures.push_back(double(figure()));
        anchors.push_back(double(anchor()));
    }
    const double f = bench::Median(figures) / 1024;
    const double a = bench::Median(anchors) / 1024;
    std::printf("%-44s %7.1f MB   %-44s %7.1f MB   %6.2fx\n", name, f, anchorName, a, a > 0 ? f / a : 0.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) bench::FigureFilter() = argv[1];
    RegisterControlClasses();
    bench::PrintFigureHeader();
    {
        bench::PageProject page200;
        RawPage raw(page200.Root() / "bench.wpr");
        Figure("page of 200 controls, open and close", "raw rows + cairo drawing of 200 boxes", 20,
               [&] { OpenAndClose(page200); }, [&] { raw.Run(); });
        bench::PageProject page2000(2000);
        Figure("page of 2,000 controls, open and close", "page of 200 controls, open and close", 3,
               [&] { OpenAndClose(page2000); }, [&] { OpenAndClose(page200); });
    }
    {
        std::string pattern = (fs::temp_directory_path() / "wclient-bench-XXXXXX").string();
        fs::path root = mkdtemp(pattern.data());
        fs::create_directories(root / "demo");
        for (const char* file : {"demo.WPR", "demo.WDB"}) fs::copy(fs::path(WC_DEMO_PROJECT) / file, root / "demo" / file);
        for (const auto& entry : fs::directory_iterator(WC_DEMO_PROJECT)) {
            const fs::path extension = entry.path().extension();
            if (extension == ".png" || extension == ".txt") {
                fs::copy(entry.path(), root / "demo" / entry.path().filename());
            }
        }
        std::vector<std::string> env = {"WCLIENT_ROOT=" + root.string()};
        std::string definitions = (root / "demo" / "demo.WPR").string();
        Figure("wclient headless to the demo's first page", "sqlite3 process start", 3,
               [&] { RunProcess({WC_CLIENT_PROGRAM, "--display=headless", "demo"}, env); },
               [&] { RunProcess({WC_SQLITE3_PROGRAM, definitions, "Select 1"}, {}); });
        Figure("wclient headless to the demo's first page", "pangocairo process drawing one text line", 3,
               [&] { RunProcess({WC_CLIENT_PROGRAM, "--display=headless", "demo"}, env); },
               [&] { RunProcess({WC_PANGO_LINE_PROGRAM}, {}); });
        ProcessCostFigure(
            "wclient headless first page, processor time", "pangocairo process, processor time",
            [&] { return RunProcess({WC_CLIENT_PROGRAM, "--display=headless", "demo"}, env); },
            [&] { return RunProcess({WC_PANGO_LINE_PROGRAM}, {}); });
        // The tour saves its screenshots to screens/ of the working folder:
        // the root, while it runs.
        fs::create_directories(root / "screens");
        const fs::path workingFolder = fs::current_path();
        fs::current_path(root);
        MemoryFigure("wclient headless demo tour, peak resident", "pangocairo process drawing one text line",
                     [&] {
                         return PeakResidentKb(
                             {WC_CLIENT_PROGRAM, "--display=headless", "--script", WC_DEMO_TOUR, "demo"}, env);
                     },
                     [&] { return PeakResidentKb({WC_PANGO_LINE_PROGRAM}, {}); });
        fs::current_path(workingFolder);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    return 0;
}
