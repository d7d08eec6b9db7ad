// Construction and release of the global state, and the numbered port and
// socket slots it closes when a project ends.
#include "shell/application_state.h"

#include <sys/socket.h>
#include <unistd.h>

#include "foundation/terminal_identifier.h"

namespace wc {

ApplicationState::ApplicationState() : ApplicationState(GetDeviceIdentifier(u"3.0.0")) {}

ApplicationState::ApplicationState(const std::optional<Text>& deviceIdentifier) {
    ComPortHandles.fill(-1);
    LptPortHandles.fill(-1);
    Sockets.fill(-1);
    // Without a device identity both texts stay empty: the terminal has no
    // identifier to give, rather than one that every such terminal shares.
    if (deviceIdentifier) {
        DeviceIdentifier = *deviceIdentifier;
        IdentificationText = wc::IdentificationText(*deviceIdentifier);
    }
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


}  // namespace wc
