// Construction and release of the global state, and the numbered port and
// socket slots it closes when a project ends.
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

ProjectVariableStore& ApplicationState::VariableStoreFor(const Text& prefix) {
    if (prefix.IsEmpty()) return ProjectVariables;
    int dot = prefix.Find(u'.');
    Text alias = dot < 0 ? prefix : prefix.Left(dot);
    std::size_t position = 0;
    int start = 0;
    while (start <= SubProjectAliases.GetLength()) {
        int end = SubProjectAliases.Find(u';', start);
        if (end < 0) end = SubProjectAliases.GetLength();
        Text item = SubProjectAliases.Mid(start, end - start);
        if (!item.IsEmpty()) {
            if (item == alias) {
                return position < LinkedProjectVariables.size() ? LinkedProjectVariables[position] : ProjectVariables;
            }
            ++position;
        }
        start = end + 1;
    }
    return ProjectVariables;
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
