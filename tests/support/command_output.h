// What a shell command writes to its standard output, for tests that ask an
// outside tool (sqlite3, pdftotext) about the files a run left behind.
#pragma once

#include <cstdio>
#include <string>

namespace wc::test {

inline std::string CommandOutput(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    return text;
}

}  // namespace wc::test
