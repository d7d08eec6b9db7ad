// Figures measured beside an anchor in the same process: both run
// interleaved, 9 pairs, and the medians and their ratio make one printed
// line, so that the noise of a shared machine falls on both sides alike.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wc::bench {

constexpr int kPairs = 9;

// The start of the names of the figures to run ("" runs all), so that a
// profile can hold just some of them.
inline std::string& FigureFilter() {
    static std::string filter;
    return filter;
}

inline double Seconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline std::string Shown(double seconds) {
    char text[32];
    if (seconds < 1e-3) {
        std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
    } else {
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    }
    return text;
}

inline void PrintFigureHeader() {
    std::printf("%-44s %10s   %-44s %10s   %7s\n", "figure", "median", "anchor", "median", "ratio");
}

// Runs both `repeat` times per pair, interleaved, and prints the medians.
inline void Figure(const char* name, const char* anchorName, int repeat, const std::function<void()>& figure,
                   const std::function<void()>& anchor) {
    if (std::string_view(name).substr(0, FigureFilter().size()) != FigureFilter()) return;
    figure();  // warm caches and lazily made state on both sides
    anchor();
    std::vector<double> figures;
    std::vector<double> anchors;
    auto timed = [repeat](const std::function<void()>& work) {
        return Seconds([&] {
                   for (int i = 0; i < repeat; ++i) work();
               }) /
               repeat;
    };
    for (int pair = 0; pair < kPairs; ++pair) {
        figures.push_back(timed(figure));
        anchors.push_back(timed(anchor));
    }
    double f = Median(figures);
    double a = Median(anchors);
    std::printf("%-44s %10s   %-44s %10s   %6.2fx\n", name, Shown(f).c_str(), anchorName, Shown(a).c_str(), f / a);
    std::fflush(stdout);
}

}  // namespace wc::bench
