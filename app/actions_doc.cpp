// Writes the list of action numbers and of the expression language's built-in
// functions, with whether each is built (docs/actions.md), from the
// interpreter's tables after every subsystem has registered its routines and
// functions. With --check it compares instead and fails when the file is stale.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "actions/action_families.h"
#include "interpreter/actions.h"
#include "interpreter/builtin_call.h"

int main(int argc, char** argv) {
    bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: actions_doc [--check] <docs/actions.md>\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    wc::RegisterActionFamilies();
    std::string text = (wc::ActionListMarkdown() + u"\n" + wc::BuiltinListMarkdown()).ToUtf8();
    if (check) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream current;
        current << in.rdbuf();
        if (current.str() == text) return 0;
        std::fprintf(stderr,
                     "%s is not current: run `cmake --build build --target actions-doc` and commit it.\n",
                     path);
        return 1;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        std::fprintf(stderr, "actions_doc: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
