// Writes the list of action numbers and of the expression language's built-in
// functions, with whether each is built (docs/actions.md), and the designer's
// reference (docs/designer.md), from the client's tables after every
// subsystem has registered its routines and functions. With --check it
// compares instead and fails when a file is stale, and also when a built
// action's row is missing or unsound (app/designer_actions.h).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "actions/action_families.h"
#include "app/designer_actions.h"
#include "app/designer_reference.h"
#include "interpreter/actions.h"
#include "interpreter/builtin_call.h"

namespace {

bool IsCurrent(const char* path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream current;
    current << in.rdbuf();
    if (current.str() == text) return true;
    std::fprintf(stderr, "%s is not current: run `cmake --build build --target actions-doc` and commit it.\n", path);
    return false;
}

bool Write(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (out) return true;
    std::fprintf(stderr, "actions_doc: cannot write %s\n", path);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    int first = check ? 2 : 1;
    int paths = argc - first;
    if (paths < 1 || paths > 2) {
        std::fprintf(stderr, "usage: actions_doc [--check] <docs/actions.md> [<docs/designer.md>]\n");
        return 2;
    }
    wc::RegisterActionFamilies();
    std::string texts[2] = {(wc::ActionListMarkdown() + u"\n" + wc::BuiltinListMarkdown()).ToUtf8(),
                            wc::DesignerReferenceMarkdown().ToUtf8()};
    bool ok = true;
    int rowsToWrite = 0;
    for (const std::string& fault : wc::BuiltActionRowFaults(rowsToWrite)) {
        std::fprintf(stderr, "actions_doc: %s\n", fault.c_str());
        ok = !check && ok;
    }
    if (rowsToWrite > 0) std::fprintf(stderr, "actions_doc: %d built actions have their label only so far\n", rowsToWrite);
    for (int i = 0; i < paths; ++i) {
        const char* path = argv[first + i];
        ok = (check ? IsCurrent(path, texts[i]) : Write(path, texts[i])) && ok;
    }
    return ok ? 0 : 1;
}
