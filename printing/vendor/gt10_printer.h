// GT10DLL.DLL, a library of page-drawing functions (printer type -8),
// loaded from the program folder. Its functions as this client calls them;
// each gets 0 and the session first (IInitialize: the session's address),
// coordinates are printer dots, and 0 is success:
//
//   IInitialize(int, uint32_t* session, int width, int height, int left, int top, int right, int bottom)
//   IUninitialize, IStartPage, IEndPage, IEndDoc, IAbortDoc (int, uint32_t)
//   ISetFont(int, uint32_t, const char16_t* face, int size, uint8_t bold, italic, underline, strikeOut)
//   IPrintImage(int, uint32_t, const char16_t* bmpHostPath, int x, int y, int* height)
//   IPrintRectangle, IPrintEllipse (int, uint32_t, int left, int top, int right, int bottom)
//   IPrintPolyLine(int, uint32_t, const int* xyPairs, int pointCount)
//   IPrintText(int, uint32_t, const char16_t* text, int left, int top, int right, int bottom,
//              int alignment /* 0 left, 1 centre, 2 right */, int* height)
#pragma once

#include <cstdint>

#include "platform/text.h"
#include "printing/vendor/vendor_library.h"

namespace wc {

class Gt10Printer {
public:
    Gt10Printer() = default;
    // Frees the object; the library stays loaded until Uninitialize.
    virtual ~Gt10Printer() = default;
    Gt10Printer(const Gt10Printer&) = delete;
    Gt10Printer& operator=(const Gt10Printer&) = delete;

    // Loads the library and binds the twelve functions: 1 when it is not
    // there, 2..13 the position of a missing function; else IInitialize's
    // result.
    int Initialize(const Text& libraryPath, int width, int height, int left, int top, int right, int bottom);
    int Uninitialize();
    // Every other operation gives 1 without a call while nothing is loaded.
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();
    int SetFont(const Text& face, int size, bool bold, bool italic, bool underline, bool strikeOut);
    int PrintText(const Text& text, int left, int top, int right, int bottom, int alignment, int& height);
    int PrintImage(const Text& bmpDevicePath, int x, int y, int& height);
    int PrintRectangle(int left, int top, int right, int bottom);
    int PrintEllipse(int left, int top, int right, int bottom);
    // Points as x, y pairs.
    int PrintPolyLine(const int* points, int count);

private:
    enum Entry {
        kInitialize, kUninitialize, kSetFont, kStartPage, kEndPage, kEndDoc, kAbortDoc,
        kPrintImage, kPrintRectangle, kPrintEllipse, kPrintPolyLine, kPrintText, kEntryCount
    };
    using SessionFn = int (*)(int, std::uint32_t);
    using BoxFn = int (*)(int, std::uint32_t, int, int, int, int);
    int CallSession(Entry entry);
    int CallBox(Entry entry, int left, int top, int right, int bottom);

    VendorLibrary library_;
    void* entries_[kEntryCount] = {};
    std::uint32_t session_ = 0;
};

}  // namespace wc
