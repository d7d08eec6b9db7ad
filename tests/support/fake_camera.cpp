// A stand-in for the device's camera program, run by the camera action's
// tests. It writes its arguments, each in brackets, to CameraCaptureR.txt in
// its working folder as UTF-16 little-endian text and ends with an exit code.
// The test steers it through the environment:
//   WC_FAKE_CAMERA_EXIT    the exit code (0 when unset)
//   WC_FAKE_CAMERA_ANSWER  "bom" (the default: a byte-order mark first),
//                          "plain" (no mark), "long" (1500 letters x) or
//                          "none" (no answer file)
//   WC_FAKE_CAMERA_HANG    set: waits for ever without answering
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void PutUnit(std::FILE* file, unsigned unit) {
    std::fputc(static_cast<int>(unit & 0xFF), file);
    std::fputc(static_cast<int>((unit >> 8) & 0xFF), file);
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("WC_FAKE_CAMERA_HANG")) {
        for (;;) pause();
    }
    const char* mode = std::getenv("WC_FAKE_CAMERA_ANSWER");
    std::string answer = mode ? mode : "bom";
    if (answer != "none") {
        std::string text;
        if (answer == "long") {
            text.assign(1500, 'x');
        } else {
            for (int i = 1; i < argc; ++i) text += std::string(i > 1 ? " [" : "[") + argv[i] + "]";
        }
        std::FILE* file = std::fopen("CameraCaptureR.txt", "wb");
        if (!file) return 2;
        if (answer == "bom") PutUnit(file, 0xFEFF);
        // The arguments of the tests are ASCII: each byte is one unit.
        for (unsigned char c : text) PutUnit(file, c);
        std::fclose(file);
    }
    const char* code = std::getenv("WC_FAKE_CAMERA_EXIT");
    return code ? std::atoi(code) : 0;
}
