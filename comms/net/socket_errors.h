// Failure texts of the network clients. The device reported socket failures
// by their Winsock codes, and projects show (and may test) the texts the
// client built from them: a prefix naming the step ("Error creating socket!",
// "Error connecting socket!") and a second text chosen by the code and by the
// step. Here the code comes from errno, mapped to its Winsock number.
#pragma once

#include "platform/text.h"

namespace wc::net {

// The step that failed, which chooses the column of the table.
enum class SocketStep {
    Create,   // creating the socket
    Option,   // a socket option of the secure set-up
    Control,  // the secure set-up's control calls and the handshake
    Connect,  // connecting
};

// The Winsock number of an errno value (EAGAIN and EINPROGRESS are the
// "would block" 10035); an errno without a Winsock counterpart gives
// 10000 + errno.
int WinsockCode(int errnoValue);

// prefix + the step's text for the code, or prefix + "\r\n(" + code + ")."
// when the step's column does not list it.
Text SocketFailureText(const Text& prefix, int winsockCode, SocketStep step);

}  // namespace wc::net
