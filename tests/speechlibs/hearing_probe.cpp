// A program of its own that hears one audio file with the recognition
// library, so that a test can read the peak resident memory of a process
// that did nothing else, and what a library that heard nothing before makes
// of the file: prints the failure text, the words heard, the peak in
// kilobytes and the confidence, one a line.
//   hearing_probe <library> <folder with the recognition files> <audio file> <word>...
#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "real_engines.h"

namespace {

long PeakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace speechtest;
    if (argc < 5) return 2;
    void* asr = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!asr) return 3;
    std::uint8_t pause = 0;
    if (!TextOf(StartRecognition(asr, argv[2], &pause)).empty()) return 4;
    std::vector<std::u16string> words;
    for (int i = 4; i < argc; ++i) words.emplace_back(argv[i], argv[i] + std::char_traits<char>::length(argv[i]));
    if (!TextOf(SelectPlainWords(asr, words, 0)).empty()) return 5;
    const Heard heard = HearFile(asr, argv[3]);
    std::printf("%s\n%s\n%ld\n%d\n", heard.failure.c_str(), heard.text.c_str(), PeakResidentKilobytes(),
                heard.confidence);
    Bind<AsrUninitialize>(asr, "IUninitialize")(0);
    return 0;
}
