// Construction and release of the global state, its default text tables and
// the numbered port and socket slots it closes when a project ends.
#include "shell/application_state.h"

#include <sys/socket.h>
#include <unistd.h>

#include "foundation/numbers.h"

namespace wc {

namespace {

constexpr char16_t kVersionStamp[] = u"V4.0.0 2019-02-05";

}  // namespace

void ProjectVariableStore::Clear() {
    for (Text& t : texts) t.Empty();
    flags.fill(1);
}

ApplicationState::ApplicationState() {
    ComPortHandles.fill(-1);
    LptPortHandles.fill(-1);
    Sockets.fill(-1);
    IdentificationText = MakeIdentificationText(DeviceIdentifier);
}

ApplicationState::~ApplicationState() {
    CloseSerialPortHandles();
    for (std::FILE*& f : Files) {
        if (f) std::fclose(f);
        f = nullptr;
    }
    for (LibraryHandle& library : Libraries) {
        if (library) CloseSharedLibrary(library);
        library = nullptr;
    }
    CloseSocketSlots();
    for (int* socket : {&NavigatorSocket, &NetworkRfidSocket}) {
        if (*socket >= 0) ::close(*socket);
        *socket = -1;
    }
}

void ApplicationState::LoadDefaultConnectionTexts() {
    for (int i = 0; i < kDefaultConnectionTextCount; ++i) ConnectionTexts[i] = Text(kDefaultConnectionTexts[i]);
}

void ApplicationState::LoadDefaultPrintTexts() {
    for (int i = 0; i < kPrintTextCount; ++i) PrintTexts[i] = Text(kDefaultPrintTexts[i]);
}

Text ApplicationState::GetPrintText(int index) const {
    if (index < 0 || index >= kPrintTextCount) return Text();
    return PrintTexts[index];
}

Text ApplicationState::JoinPrintTexts(int a, const Text& middle, int b, const Text& tail) const {
    if ((a < 0 && b < 0) || a >= kPrintTextCount || b >= kPrintTextCount) return Text();
    Text out;
    if (a >= 0) out += PrintTexts[a];
    out += middle;
    if (b >= 0) out += PrintTexts[b];
    out += tail;
    return out;
}

Text ApplicationState::GetSlotText(int index) const {
    if (index < 0 || index >= kConnectionTextCount) return Text();
    return ConnectionTexts[index];
}

void ApplicationState::SetSlotText(int index, const Text& text) {
    if (index < 0 || index >= kConnectionTextCount) return;
    ConnectionTexts[index] = text;
}

int ApplicationState::IsInList(const Text& name) const {
    Text framed = Text(u'\u0002') + name + u'\u0003';
    return AttachedDatabaseList.Find(framed.view()) >= 0 ? 1 : 0;
}

void ApplicationState::CloseSerialPortHandles() {
    for (int& handle : ComPortHandles) {
        if (handle >= 0) ::close(handle);
        handle = -1;
    }
    for (int& handle : LptPortHandles) {
        if (handle >= 0) ::close(handle);
        handle = -1;
    }
}

void ApplicationState::CloseSocketSlots() {
    for (int& socket : Sockets) {
        if (socket < 0) continue;
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        socket = -1;
    }
}

Text MakeIdentificationText(const Text& deviceIdentifier) {
    return Text(u'\u0006') + ZeroPadNumber(deviceIdentifier.GetLength(), 3) + deviceIdentifier +
           kVersionStamp;
}

}  // namespace wc
