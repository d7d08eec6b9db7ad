// The layers of the source tree, checked on the files themselves: a folder
// includes only headers of its own layer or of layers below it, its library
// links only libraries below it, and no two source files share a base name
// in different folders. The order is WC_FOLDERS of the top-level
// CMakeLists.txt, with app/ on top.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace wc {
namespace {

namespace fs = std::filesystem;

// Splits the WC_LAYER_ORDER string from the build on commas and drops empty pieces, so
// "platform,,app," gives {platform, app}; index 0 is the lowest layer.
std::vector<std::string> Layers() {
    std::vector<std::string> layers;
    std::stringstream order(WC_LAYER_ORDER);
    for (std::string name; std::getline(order, name, ',');) {
        if (!name.empty()) layers.push_back(name);
    }
    return layers;
}

// A name outside the list ranks -1, below every layer, so an include or link naming an unknown
// folder never counts as pointing upward.
int RankOf(const std::vector<std::string>& layers, const std::string& folder) {
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i] == folder) return static_cast<int>(i);
    }
    return -1;
}

// Falls back to the working directory when WC_SOURCE_DIR is unset; TheLayerOrderComesFromTheBuild
// catches a wrong root by looking for interpreter/.
fs::path SourceRoot() {
    const char* root = std::getenv("WC_SOURCE_DIR");
    return root ? fs::path(root) : fs::path(".");
}

bool IsSourceFile(const fs::path& path) {
    std::string extension = path.extension().string();
    return extension == ".h" || extension == ".cpp" || extension == ".c";
}

// Every source file of the layer folders, as paths relative to the root.
std::vector<fs::path> SourceFiles(const std::vector<std::string>& layers) {
    std::vector<fs::path> files;
    const fs::path root = SourceRoot();
    for (const std::string& layer : layers) {
        // A listed layer without a folder is skipped, since the recursive iterator would throw on
        // a missing directory.
        if (!fs::is_directory(root / layer)) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / layer)) {
            if (entry.is_regular_file() && IsSourceFile(entry.path())) {
                // Paths are kept relative so their first component is the layer folder and the
                // failure messages stay short.
                files.push_back(fs::relative(entry.path(), root));
            }
        }
    }
    return files;
}

// The first component of a relative path, e.g. "navigation" for "navigation/gps_receiver.cpp".
std::string TopFolder(const fs::path& relative) { return relative.begin()->string(); }

TEST(SourceTree, TheLayerOrderComesFromTheBuild) {
    std::vector<std::string> layers = Layers();
    ASSERT_GE(layers.size(), 9u);
    std::set<std::string> distinct(layers.begin(), layers.end());
    EXPECT_EQ(distinct.size(), layers.size());
    EXPECT_EQ(layers.front(), "platform");
    EXPECT_EQ(layers.back(), "app");
    EXPECT_TRUE(fs::is_directory(SourceRoot() / "interpreter")) << "WC_SOURCE_DIR does not name the source tree";
}

TEST(SourceTree, IncludesPointDownTheLayers) {
    const std::vector<std::string> layers = Layers();
    // Only quoted includes with a slash match: "platform/clock.h" gives group 1 "platform" and
    // group 2 "clock.h"; angle-bracket includes and bare names in the same folder are not checked.
    const std::regex include(R"re(^\s*#\s*include\s*"([^"/]+)/([^"]+)")re");
    std::string upward;
    for (const fs::path& file : SourceFiles(layers)) {
        const std::string folder = TopFolder(file);
        std::ifstream in(SourceRoot() / file);
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            std::smatch match;
            if (!std::regex_search(line, match, include)) continue;
            const std::string target = match[1].str();
            const int targetRank = RankOf(layers, target);
            // An include of the same layer or a lower one passes, since its rank is not above the
            // including folder's.
            if (targetRank <= RankOf(layers, folder)) continue;
            const std::string included = target + "/" + match[2].str();
            // Every upward include is collected in one string, so a single failure lists them all
            // with file and line.
            upward += file.generic_string() + ":" + std::to_string(lineNumber) + " includes " + included + "\n";
        }
    }
    EXPECT_EQ(upward, "") << "folders include only their own layer and the layers below it";
}

TEST(SourceTree, LibrariesLinkDownTheLayers) {
    const std::vector<std::string> layers = Layers();
    // Matches whole names such as wc_platform, capturing "platform"; a name with a digit or a
    // second underscore after wc_ fails the closing word boundary and is not matched.
    const std::regex library(R"re(\bwc_([a-z]+)\b)re");
    std::string upward;
    for (const std::string& layer : layers) {
        // A layer without a CMakeLists.txt opens nothing, and the loop below reads no lines.
        std::ifstream in(SourceRoot() / layer / "CMakeLists.txt");
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            // Everything from the first '#' on is a CMake comment and is cut; without a '#', find
            // gives npos and the whole line is kept.
            const std::string code = line.substr(0, line.find('#'));
            for (std::sregex_iterator it(code.begin(), code.end(), library), end; it != end; ++it) {
                const int rank = RankOf(layers, (*it)[1].str());
                if (rank > RankOf(layers, layer)) {
                    upward += layer + "/CMakeLists.txt:" + std::to_string(lineNumber) + " links " + (*it)[0].str() +
                              "\n";
                }
            }
        }
    }
    EXPECT_EQ(upward, "") << "libraries link only the layers below them";
}

TEST(SourceTree, NoTwoFoldersShareABaseName) {
    std::map<std::string, std::set<std::string>> foldersOf;
    for (const fs::path& file : SourceFiles(Layers())) {
        // Files are grouped by stem and parent folder, so clock.h and clock.cpp in one folder
        // count once, while the same stem in two folders is reported.
        foldersOf[file.stem().string()].insert(file.parent_path().generic_string());
    }
    std::string shared;
    for (const auto& [name, folders] : foldersOf) {
        if (folders.size() < 2) continue;
        shared += name + ":";
        for (const std::string& folder : folders) shared += " " + folder;
        shared += "\n";
    }
    EXPECT_EQ(shared, "");
}

}  // namespace
}  // namespace wc
