// The COM and LPT ports that projects open themselves (not the server link's
// port): forty COM slots (COM0 to COM39) and nine LPT slots (LPT1 to LPT9),
// each an open descriptor with the read tries and the time-out given when it
// was opened. They belong to the application state, so a port opened on one
// page serves every later page until it is closed or the program ends.
//
// A port is opened through the server link's serial transport (termios, raw
// binary mode, DTR and RTS raised); an LPT port is opened as it is, without
// line settings. Reads take one byte at a time and wait at most the port's
// time-out for it.
#pragma once

#include <array>

#include "comms/link_transport.h"
#include "shell/application_parts.h"
#include "shell/application_state.h"

namespace wc {

struct PortSlot {
    int fd = -1;
    int readTries = 1;
    int timeoutMs = 0;   // how long one read waits for a byte

    bool IsOpen() const { return fd >= 0; }
    // False (with errno) when the descriptor could not be closed.
    bool Close();
};

struct PortSlots : ApplicationPart {
    std::array<PortSlot, 40> com;
    std::array<PortSlot, 9> lpt;   // LPT n at n - 1

    ~PortSlots() override;
};

PortSlots& PortSlotsOf(ApplicationState& app);

// One byte within timeoutMs (0: only what is waiting): 1 with the byte, 0
// when none came, -1 when the read failed (errno says why).
int ReadPortByte(int fd, int timeoutMs, unsigned char& byte);
// What is waiting, at most count bytes, without waiting: the count read, 0
// when none is waiting, -1 when the read failed (errno says why).
int ReadWaitingPortBytes(int fd, unsigned char* bytes, int count);
// Every byte, waiting at most limitMs in all for room; the count written.
int WritePortBytes(int fd, const char* bytes, int count, int limitMs);

}  // namespace wc
