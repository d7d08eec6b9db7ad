// GT10DLL.DLL bound late; every call forwards to the library with the
// session it gave at initialisation.
#include "printing/vendor/gt10_printer.h"

namespace wc {

// The library is loaded and its twelve functions are bound into entries_ before IInitialize is
// called. A load failure returns 1. A nonzero count from Bind comes back one higher, so it can
// never be mistaken for that 1.
int Gt10Printer::Initialize(const Text& libraryPath, int width, int height, int left, int top, int right,
                            int bottom) {
    if (!library_.Load(libraryPath)) return 1;
    // These names are in the same order as the Entry enum, so entries_[kSetFont] and the other
    // slots hold the matching function. Reordering either list alone makes every call reach the
    // wrong function.
    const int missing = library_.Bind({"IInitialize", "IUninitialize", "ISetFont", "IStartPage", "IEndPage",
                                       "IEndDoc", "IAbortDoc", "IPrintImage", "IPrintRectangle", "IPrintEllipse",
                                       "IPrintPolyLine", "IPrintText"},
                                      entries_);
    if (missing != 0) return missing + 1;
    using InitializeFn = int (*)(int, std::uint32_t*, int, int, int, int, int, int);
    // IInitialize writes the session handle into session_, and every later call passes that handle
    // back as its second argument.
    return EntryAs<InitializeFn>(entries_[kInitialize])(0, &session_, width, height, left, top, right, bottom);
}

int Gt10Printer::Uninitialize() {
    if (!library_.Loaded()) return 1;
    // The library is still loaded at this point, so IUninitialize can be called before Release;
    // the bound entry pointers belong to the library.
    const int result = CallSession(kUninitialize);
    library_.Release();
    return result;
}

int Gt10Printer::CallSession(Entry entry) {
    // The entry pointers are only usable while the library is loaded; without it this returns 1,
    // the same non-success value as a failed initialisation.
    if (!library_.Loaded()) return 1;
    return EntryAs<SessionFn>(entries_[entry])(0, session_);
}

int Gt10Printer::CallBox(Entry entry, int left, int top, int right, int bottom) {
    if (!library_.Loaded()) return 1;
    return EntryAs<BoxFn>(entries_[entry])(0, session_, left, top, right, bottom);
}

int Gt10Printer::StartPage() { return CallSession(kStartPage); }
int Gt10Printer::EndPage() { return CallSession(kEndPage); }
int Gt10Printer::EndDoc() { return CallSession(kEndDoc); }
int Gt10Printer::AbortDoc() { return CallSession(kAbortDoc); }

int Gt10Printer::SetFont(const Text& face, int size, bool bold, bool italic, bool underline, bool strikeOut) {
    if (!library_.Loaded()) return 1;
    using FontFn = int (*)(int, std::uint32_t, const char16_t*, int, std::uint8_t, std::uint8_t, std::uint8_t,
                           std::uint8_t);
    return EntryAs<FontFn>(entries_[kSetFont])(0, session_, face.c_str(), size, bold, italic, underline, strikeOut);
}

int Gt10Printer::PrintText(const Text& text, int left, int top, int right, int bottom, int alignment,
                           int& height) {
    if (!library_.Loaded()) return 1;
    using TextFn = int (*)(int, std::uint32_t, const char16_t*, int, int, int, int, int, int*);
    return EntryAs<TextFn>(entries_[kPrintText])(0, session_, text.c_str(), left, top, right, bottom, alignment,
                                                 &height);
}

int Gt10Printer::PrintImage(const Text& bmpDevicePath, int x, int y, int& height) {
    if (!library_.Loaded()) return 1;
    using ImageFn = int (*)(int, std::uint32_t, const char16_t*, int, int, int*);
    // The library receives the path as LibraryPath converts it, not the device path the caller
    // passed.
    const Text path = LibraryPath(bmpDevicePath);
    return EntryAs<ImageFn>(entries_[kPrintImage])(0, session_, path.c_str(), x, y, &height);
}

int Gt10Printer::PrintRectangle(int left, int top, int right, int bottom) {
    return CallBox(kPrintRectangle, left, top, right, bottom);
}

int Gt10Printer::PrintEllipse(int left, int top, int right, int bottom) {
    return CallBox(kPrintEllipse, left, top, right, bottom);
}

// count is the number of points, so points must hold 2 * count ints.
int Gt10Printer::PrintPolyLine(const int* points, int count) {
    if (!library_.Loaded()) return 1;
    using PolyFn = int (*)(int, std::uint32_t, const int*, int);
    return EntryAs<PolyFn>(entries_[kPrintPolyLine])(0, session_, points, count);
}

}  // namespace wc
