// Build-time tool: makes one database of a project from SQL files.
//
//   build_project <output folder> <file name> package|plain <sql file>...
//
// "package" keys the file with the project-package key (a definition
// database), "plain" leaves it unkeyed (a data database without a key).
#include <cstdio>
#include <string>
#include <vector>

#include "demo/project_builder.h"
#include "shell/project_keys.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: build_project <output folder> <file name> package|plain <sql file>...\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    // The output folder stands for the device root, so that the secrets file
    // of the developer's own device root does not change the key.
    wc::SetDeviceRoot(argv[1]);
    std::string keyKind = argv[3];
    wc::Text key = keyKind == "package" ? wc::ProjectPackageKey() : wc::Text();
    std::vector<std::string> texts;
    for (int i = 4; i < argc; ++i) {
        std::string text;
        if (!wc::demo::ReadSqlFile(argv[i], text)) {
            std::fprintf(stderr, "build_project: cannot read %s\n", argv[i]);
            return 1;
        }
        texts.push_back(std::move(text));
    }
    wc::Text error = wc::demo::BuildDatabase(u"\\" + wc::Text::FromUtf8(argv[2]), key, texts);
    if (!error.IsEmpty()) {
        std::fprintf(stderr, "build_project: %s\n", error.ToUtf8().c_str());
        return 1;
    }
    return 0;
}
