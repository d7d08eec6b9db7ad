// A stand-in for the vendor printer libraries (prnlib, bbappapi, tvout,
// HuWPTCPrinter, GT10DLL): every call is appended as one line to
// "vendor-calls.txt" in the folder the library was loaded from, and its
// results come from "vendor-answers.txt" there. An answer line is a name
// followed by values: the n-th call of that name gets the n-th value, later
// calls the last one; a name without a line gets the usual success. Out
// values are answered under "Function.name" (IPrintText.height).
//
// The page engine (PrEngineCE) is a small model: texts are 2 mm wide a
// character and 5 mm high unless answered otherwise, DrawText moves the
// text position down by that height, and a document printed to a file
// holds the texts drawn. Getters are not recorded.
//
// Built twice: complete, and with FAKE_PARTIAL missing a function of each
// library, so the binding order shows in the result.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "printing/vendor/printer_ce_interface.h"
#include "printing/vendor/tv_out_bitmap.h"

namespace {

// dladdr on a function inside this library finds the file the library was loaded from. Logs and
// answers therefore live beside whichever copy was loaded. A path without a slash gives ".".
std::string Folder() {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&Folder), &info);
    std::string path = info.dli_fname != nullptr ? info.dli_fname : "";
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string LogPath() { return Folder() + "/vendor-calls.txt"; }

// Counts the earlier log lines for this function: either the bare name, or the name followed by a
// space and its arguments. A longer name that merely starts with `name` is not counted. No log
// file gives 0.
int CallIndex(const std::string& name) {
    std::ifstream log(LogPath());
    std::string line;
    int count = 0;
    while (std::getline(log, line)) {
        if (line == name || line.rfind(name + " ", 0) == 0) ++count;
    }
    return count;
}

// Uses the first line whose first word equals the key, with values read until the first
// non-number. For example, the line "PRNTextOut 1 0" gives 1 to call 0 and 0 to every later call.
// A matching line without values, or no matching line or file, returns the fallback.
double Answer(const std::string& key, int index, double fallback) {
    std::ifstream answers(Folder() + "/vendor-answers.txt");
    std::string line;
    while (std::getline(answers, line)) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        if (name != key) continue;
        std::vector<double> values;
        double value = 0;
        while (words >> value) values.push_back(value);
        if (values.empty()) return fallback;
        return values[std::size_t(index) < values.size() ? std::size_t(index) : values.size() - 1];
    }
    return fallback;
}

// Opens and closes the file for each line. Every call is therefore on disk before the next
// CallIndex reads it.
void Log(const std::string& line) {
    std::ofstream log(LogPath(), std::ios::app);
    log << line << '\n';
}

// Records the call and gives its result.
struct Call {
    // The index is computed in the member initialiser, which runs before the body logs this call.
    // The first call of a name therefore gets index 0 and reads the first answer value.
    Call(const std::string& function, const std::string& arguments) : name(function), index(CallIndex(function)) {
        Log(arguments.empty() ? function : function + " " + arguments);
    }
    // Truncates the answer toward zero. For example, an answer of 2.9 gives 2.
    int Result(int fallback) const { return int(Answer(name, index, fallback)); }
    // Out values use the key "name.field" with the same call index. For example, the third
    // IPrintText call reads the third value of "IPrintText.height".
    double Out(const char* field, double fallback) const { return Answer(name + "." + field, index, fallback); }
    std::string name;
    int index;
};

// Control units below 0x20 become \xHH. Units up to 0x7F pass as they are. Units below 0x800 take
// two bytes, for example U+00E9 becomes C3 A9. All others take three bytes, each unit on its own.
std::string Utf8(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        const char16_t unit = *text;
        if (unit < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(unit));
            out += hex;
        } else if (unit < 0x80) {
            out += char(unit);
        } else if (unit < 0x800) {
            out += char(0xC0 | (unit >> 6));
            out += char(0x80 | (unit & 0x3F));
        } else {
            out += char(0xE0 | (unit >> 12));
            out += char(0x80 | ((unit >> 6) & 0x3F));
            out += char(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

[[maybe_unused]] std::string Text(int length, const char16_t* text) {
    // Copies exactly `length` units, so text past the given length is never logged. A length of
    // zero or less logs nothing.
    std::u16string cut(text, text + (length > 0 ? length : 0));
    return Utf8(cut.c_str());
}

// A path below the library's folder without that folder; the BMP's width,
// height and depth when it is one.
[[maybe_unused]] std::string PathAndPicture(const char16_t* path) {
    std::string full = Utf8(path);
    std::string shown = full;
    const std::string folder = Folder() + "/";
    // Stripping the library folder keeps log lines the same whatever temporary folder the test
    // used.
    if (shown.rfind(folder, 0) == 0) shown = shown.substr(folder.size());
    std::ifstream file(full, std::ios::binary);
    unsigned char header[30] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != 'B' || header[1] != 'M') {
        return shown;
    }
    // Reads a little-endian 32-bit value from the header. Offset 18 is the width, 22 is the
    // height, and 28 is the bit count. For example, a 16 by 24 one-bit file shows as "logo.bmp
    // 16x24x1".
    auto word = [&](int at) { return std::int32_t(header[at] | header[at + 1] << 8 | header[at + 2] << 16 | header[at + 3] << 24); };
    // A negative height marks a top-down BMP, so only its size is logged.
    const int height = word(22);
    return shown + " " + std::to_string(word(18)) + "x" + std::to_string(height < 0 ? -height : height) + "x" +
           std::to_string(header[28] | header[29] << 8);
}

std::string Ints(std::initializer_list<long long> values) {
    std::string out;
    for (long long value : values) {
        if (!out.empty()) out += " ";
        out += std::to_string(value);
    }
    return out;
}

}  // namespace

extern "C" {

// --- prnlib.dll ------------------------------------------------------------
int PRNOpen() { return Call("PRNOpen", "").Result(0); }
int PRNClose() { return Call("PRNClose", "").Result(0); }
#ifndef FAKE_PARTIAL
int PRNInitializePrinter() { return Call("PRNInitializePrinter", "").Result(0); }
int PRNTextOut(int length, const char16_t* text) {
    return Call("PRNTextOut", std::to_string(length) + " " + Text(length, text)).Result(0);
}
int PRNBMPOut(const char16_t* path) { return Call("PRNBMPOut", PathAndPicture(path)).Result(0); }
int PRNGetLastError() { return Call("PRNGetLastError", "").Result(0); }
int PRNGetPrinterProperty(int* a, int* b, int* c, int* d, int* e, int* f, int* status) {
    const Call call("PRNGetPrinterProperty", "");
    *a = *b = *c = *d = *e = *f = 0;
    *status = int(call.Out("status", 0));
    return call.Result(0);
}
#endif

// --- bbappapi.dll ----------------------------------------------------------
std::intptr_t BBPrinterOpen(int zero) { return Call("BBPrinterOpen", std::to_string(zero)).Result(77); }
int BBPrinterInit(std::intptr_t handle) { return Call("BBPrinterInit", std::to_string(handle)).Result(0); }
int BBPrinterClose(std::intptr_t handle) { return Call("BBPrinterClose", std::to_string(handle)).Result(0); }
#ifndef FAKE_PARTIAL
int BBPrinterWaitUntilPrintEnd(std::intptr_t handle) {
    return Call("BBPrinterWaitUntilPrintEnd", std::to_string(handle)).Result(0);
}
int BBPrinterPrintBitmap(std::intptr_t handle, const char16_t* path, int zero) {
    return Call("BBPrinterPrintBitmap", std::to_string(handle) + " " + PathAndPicture(path) + " " +
                                            std::to_string(zero))
        .Result(0);
}
#endif

// --- tvout.dll ---------------------------------------------------------------
int InitPrinter(int device, int lineWidth) {
    // Only the sign of the device is logged, as "device" or "no-device". The default result is 1.
    return Call("InitPrinter", std::string(device >= 0 ? "device" : "no-device") + " " + std::to_string(lineWidth))
        .Result(1);
}
#ifndef FAKE_PARTIAL
int PrintImage(const TvOutBitmap* bitmap, int width, int height) {
    int black = 0;
    for (int y = 0; y < bitmap->height; ++y) {
        for (int x = 0; x < bitmap->width; ++x) {
            // Pixels are packed most significant bit first within each row's stride. For example,
            // x = 9 is bit 0x40 of the row's second byte.
            if (bitmap->bits[y * bitmap->stride + x / 8] & (0x80 >> (x % 8))) ++black;
        }
    }
    // The width and height logged are the arguments. The black count comes from the bitmap's own
    // size.
    return Call("PrintImage", Ints({width, height}) + " black " + std::to_string(black)).Result(0);
}
int DeInit() { return Call("DeInit", "").Result(0); }

// --- HuWPTCPrinter.dll ------------------------------------------------------
int PrintBitmap(const char16_t* path, int a, int b) {
    return Call("PrintBitmap", PathAndPicture(path) + " " + Ints({a, b})).Result(1);
}
#endif

// --- GT10DLL.DLL --------------------------------------------------------------
int IInitialize(int zero, std::uint32_t* session, int width, int height, int left, int top, int right, int bottom) {
    // The session is always 4711, whatever result the answers give.
    const Call call("IInitialize", Ints({zero, width, height, left, top, right, bottom}));
    *session = 4711;
    return call.Result(0);
}
int IUninitialize(int zero, std::uint32_t session) { return Call("IUninitialize", Ints({zero, session})).Result(0); }
int ISetFont(int, std::uint32_t, const char16_t* face, int size, unsigned char bold, unsigned char italic,
             unsigned char underline, unsigned char strikeOut) {
    return Call("ISetFont", Utf8(face) + " " + Ints({size, bold, italic, underline, strikeOut})).Result(0);
}
int IStartPage(int, std::uint32_t) { return Call("IStartPage", "").Result(0); }
int IEndPage(int, std::uint32_t) { return Call("IEndPage", "").Result(0); }
#ifndef FAKE_PARTIAL
int IEndDoc(int, std::uint32_t) { return Call("IEndDoc", "").Result(0); }
int IAbortDoc(int, std::uint32_t) { return Call("IAbortDoc", "").Result(0); }
int IPrintImage(int, std::uint32_t, const char16_t* path, int x, int y, int* height) {
    const Call call("IPrintImage", PathAndPicture(path) + " " + Ints({x, y}));
    *height = int(call.Out("height", 50));
    return call.Result(0);
}
int IPrintRectangle(int, std::uint32_t, int left, int top, int right, int bottom) {
    return Call("IPrintRectangle", Ints({left, top, right, bottom})).Result(0);
}
int IPrintEllipse(int, std::uint32_t, int left, int top, int right, int bottom) {
    return Call("IPrintEllipse", Ints({left, top, right, bottom})).Result(0);
}
int IPrintPolyLine(int, std::uint32_t, const int* points, int count) {
    std::string shown;
    // Reads `count` x,y pairs, which is 2 × count ints.
    for (int i = 0; i < count; ++i) shown += " " + std::to_string(points[2 * i]) + "," + std::to_string(points[2 * i + 1]);
    return Call("IPrintPolyLine", std::to_string(count) + shown).Result(0);
}
int IPrintText(int, std::uint32_t, const char16_t* text, int left, int top, int right, int bottom, int align,
               int* height) {
    const Call call("IPrintText", Utf8(text) + " " + Ints({left, top, right, bottom, align}));
    *height = int(call.Out("height", 24));
    return call.Result(0);
}
#endif

// --- PrEngineCE.dll ---------------------------------------------------------
struct FakeEngine {
    // The object comes first, so an engine pointer handed out as &object can be cast back to the
    // whole FakeEngine in Of. textX, textY and justify are the text position state. outputFile
    // comes from SetupPrinter. printed collects every DrawText for EndDoc.
    PrinterCeObject object;
    float textX = 0;
    float textY = 0;
    int justify = 0;
    std::string outputFile;
    std::string printed;
};

// %g keeps logs short. For example, 10 prints as "10" and 2.5 as "2.5".
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

std::string Numbers(std::initializer_list<float> values) {
    std::string out;
    for (float value : values) out += (out.empty() ? "" : " ") + Number(value);
    return out;
}

FakeEngine& Of(PrinterCeObject* engine) { return *reinterpret_cast<FakeEngine*>(engine); }

// Always reads answer index 0, so every text gets the same height, 5 by default.
float TextHeight(const char16_t*) { return float(Answer("GetStringHeight", 0, 5)); }

// The call is logged and its answer is ignored.
void Void(const std::string& name, const std::string& arguments) { Call call(name, arguments); }

// Aggregate initialisation assigns these lambdas to the struct's members in declaration order.
// Their order is therefore what binds each one to its member. The setters and getters for position
// and justification are not logged.
const PrinterCeMembers kMembers = {
    [](PrinterCeObject* engine) {
        Void("Release", "");
        // Release deletes the engine, so the object pointer must not be used afterwards.
        delete &Of(engine);
    },
    [](PrinterCeObject*, float x1, float y1, float x2, float y2) { Void("DrawLine", Numbers({x1, y1, x2, y2})); },
    [](PrinterCeObject* engine) {
        Void("EndDoc", "");
        // The printed texts reach a file only when SetupPrinter was given one. Otherwise EndDoc
        // just logs.
        if (!Of(engine).outputFile.empty()) std::ofstream(Of(engine).outputFile) << Of(engine).printed;
    },
    [](PrinterCeObject*) { Void("KillDoc", ""); },
    [](PrinterCeObject*) { Void("NewPage", ""); },
    [](PrinterCeObject*) { Void("SelectPrinter", ""); },
    [](PrinterCeObject*, float x, float y, float r) { Void("DrawCircle", Numbers({x, y, r})); },
    [](PrinterCeObject*, float x1, float y1, float x2, float y2) { Void("DrawRect", Numbers({x1, y1, x2, y2})); },
    [](PrinterCeObject* engine, const char16_t* text) {
        FakeEngine& e = Of(engine);
        // Logs the position before moving down. For example, two texts from y 0 log "@0,0" and
        // "@0,5" with the default height.
        Void("DrawText", Utf8(text) + " @" + Number(e.textX) + "," + Number(e.textY) + (e.justify ? " j" + std::to_string(e.justify) : ""));
        e.printed += Utf8(text) + "\n";
        e.textY += TextHeight(text);
    },
    [](PrinterCeObject*, int mode) { Void("ScaleMode", std::to_string(mode)); },
    [](PrinterCeObject*, float width) { Void("DrawWidth", Number(width)); },
    [](PrinterCeObject*, int on) { Void("FontBold", std::to_string(on)); },
    [](PrinterCeObject*, int on) { Void("FontItalic", std::to_string(on)); },
    [](PrinterCeObject*, int on) { Void("FontStrikethru", std::to_string(on)); },
    [](PrinterCeObject*, int on) { Void("FontUnderline", std::to_string(on)); },
    [](PrinterCeObject*, const char16_t* name) { Void("FontName", Utf8(name)); },
    [](PrinterCeObject*, int size) { Void("FontSize", std::to_string(size)); },
    [](PrinterCeObject* engine, float x) { Of(engine).textX = x; },
    [](PrinterCeObject* engine) { return Of(engine).textY; },
    [](PrinterCeObject* engine, float y) { Of(engine).textY = y; },
    [](PrinterCeObject* engine, int justify) { Of(engine).justify = justify; },
    [](PrinterCeObject*, int color) { Void("ForeColor", std::to_string(color)); },
    [](PrinterCeObject*, const char16_t* path, float x, float y, float* width, float* height, int keep) {
        const Call call("DrawPicture", PathAndPicture(path) + " " + Numbers({x, y, *width, *height}) + " " +
                                           std::to_string(keep));
        // Only a keep value of 2 sets the height the caller reads back, defaulting to 0.
        if (keep == 2) *height = float(call.Out("height", 0));
    },
    [](PrinterCeObject*, int style) { Void("FillStyle", std::to_string(style)); },
    [](PrinterCeObject*, int color) { Void("FillColor", std::to_string(color)); },
    [](PrinterCeObject*, const char16_t* text) {
        // Width is the number of units times the answered per-character width. For example, "ABC"
        // gives 6 by default.
        return float(std::char_traits<char16_t>::length(text) * Answer("GetStringWidth", 0, 2));
    },
    [](PrinterCeObject*, const char16_t* text) { return TextHeight(text); },
    [](PrinterCeObject*, float value, int from, int to) {
        // Only the conversion from 3 to 6 changes the value, multiplying it by 0.25. For example,
        // 8 becomes 2. Every other pair returns the value unchanged.
        return from == 3 && to == 6 ? value * 0.25f : value;
    },
    [](PrinterCeObject*, int level) { Void("SetReportLevel", std::to_string(level)); },
    [](PrinterCeObject* engine, int printer, int port, int baud, const char16_t* file) {
        // The output file is stored before the answer is read, so it is kept even when setup is
        // answered as a failure.
        Of(engine).outputFile = file != nullptr ? Utf8(file) : std::string();
        return Call("SetupPrinter", Ints({printer, port, baud}) + (file != nullptr ? " file" : "")).Result(1);
    },
    [](PrinterCeObject*, int size, int orientation, float w, float h, float l, float t, float r, float b) {
        return Call("SetupPaper", Ints({size, orientation}) + " " + Numbers({w, h, l, t, r, b})).Result(1);
    },
    [](PrinterCeObject*, int formFeed, float scroll, int density, int handshake, int bits, int compressed,
       int dither, int draft) {
        return Call("SetupPrinterOther", std::to_string(formFeed) + " " + Number(scroll) + " " +
                                             Ints({density, handshake, bits, compressed, dither, draft}))
            .Result(1);
    },
    [](PrinterCeObject*, const char16_t* path) { return Call("SetupNetPath", Utf8(path)).Result(1); },
};

PrinterCeObject* PrinterCECreate() {
    // An answer of 0 makes creation fail, but the attempt is still logged.
    if (Call("PrinterCECreate", "").Result(1) == 0) return nullptr;
    FakeEngine* engine = new FakeEngine;
    engine->object.members = &kMembers;
    return &engine->object;
}

}  // extern "C"
