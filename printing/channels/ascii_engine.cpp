// The raw-text port object of the PrinterCE engine library, bound late.
#include "printing/channels/ascii_engine.h"

#include <vector>

#include "shell/printer_profile.h"

namespace wc {

namespace {

// A profile with connection type 1 always gets engine port 3, whatever its port number.
constexpr int kEngineConnectionType = 1;
constexpr int kEnginePortOfType1 = 3;
// Engine port codes for the port numbers 1 to 9.
constexpr int kPortCodes[] = {0, 1, 4, 5, 6, 7, 13, 14, 17};

struct BaudRow {
    int profileCode;
    int engineCode;
};
// Profile baud codes 4, 6, 7, 8 and 9 map to engine codes 1 to 5; any other code, 5 among them,
// makes AsciiEngineBaudrate return 0.
constexpr BaudRow kBaudCodes[] = {{4, 1}, {6, 2}, {7, 3}, {8, 4}, {9, 5}};

}  // namespace

// Filled by symbol lookup in Create; an object is only created once all five pointers are found,
// so the members below call them without null checks.
struct AsciiEngine::Functions {
    void* (*create)();
    int (*selectPort)(void* object, int port, int baudrate, int handshake, int* errVal);
    int (*text)(void* object, const char16_t* text);
    int (*closePort)(void* object);
    void (*release)(void* object);
};

std::unique_ptr<AsciiEngine> AsciiEngine::Create() {
    LibraryHandle library = OpenSharedLibrary(u"PrEngineCE.dll");
    if (library == nullptr) return nullptr;
    auto functions = std::make_unique<Functions>();
    functions->create = reinterpret_cast<void* (*)()>(FindLibrarySymbol(library, "AsciiCE2_Create"));
    functions->selectPort =
        reinterpret_cast<int (*)(void*, int, int, int, int*)>(FindLibrarySymbol(library, "AsciiCE2_SelectPort"));
    functions->text = reinterpret_cast<int (*)(void*, const char16_t*)>(FindLibrarySymbol(library, "AsciiCE2_Text"));
    functions->closePort = reinterpret_cast<int (*)(void*)>(FindLibrarySymbol(library, "AsciiCE2_ClosePort"));
    functions->release = reinterpret_cast<void (*)(void*)>(FindLibrarySymbol(library, "AsciiCE2_Release"));
    void* object = nullptr;
    if (functions->create && functions->selectPort && functions->text && functions->closePort && functions->release) {
        object = functions->create();
    }
    // Closing the library here means an AsciiEngine never exists without both a library handle and
    // an object.
    if (object == nullptr) {
        CloseSharedLibrary(library);
        return nullptr;
    }
    // Plain new rather than make_unique, because the constructor is private.
    return std::unique_ptr<AsciiEngine>(new AsciiEngine(library, std::move(functions), object));
}

AsciiEngine::AsciiEngine(LibraryHandle library, std::unique_ptr<Functions> functions, void* object)
    : library_(library), functions_(std::move(functions)), object_(object) {}

AsciiEngine::~AsciiEngine() {
    // The object is released before the library is closed, since its release function lives in
    // that library.
    functions_->release(object_);
    CloseSharedLibrary(library_);
}

bool AsciiEngine::SelectPort(int port, int baudrate, int handshake) {
    int errVal = 0;
    // The function's own result is ignored; only a non-zero errVal counts as an opened port.
    functions_->selectPort(object_, port, baudrate, handshake, &errVal);
    return errVal != 0;
}

void AsciiEngine::SendText(const Text& text) {
    // The entry point takes no length, so the UTF-16 units are copied and a terminating zero is
    // appended.
    std::vector<char16_t> units(text.view().begin(), text.view().end());
    units.push_back(u'\0');
    functions_->text(object_, units.data());
}

void AsciiEngine::ClosePort() { functions_->closePort(object_); }

// Example: port 7 gives kPortCodes[6], which is 13; port 0 or 10 gives -1.
int AsciiEnginePort(const PrinterProfile& profile) {
    if (profile.connectionType == kEngineConnectionType) return kEnginePortOfType1;
    if (profile.port < 1 || profile.port > 9) return -1;
    return kPortCodes[profile.port - 1];
}

// Example: baud code 8 finds the row {8, 4} and returns 4.
int AsciiEngineBaudrate(const PrinterProfile& profile) {
    for (const BaudRow& row : kBaudCodes) {
        if (row.profileCode == profile.baudCode) return row.engineCode;
    }
    return 0;
}

}  // namespace wc
