// The link to the navigator program that runs on the device and takes
// commands as XML documents over a TCP connection to 127.0.0.1: the one
// socket of the running client, the frame of a command document, the
// exchange of one document for its answer and the check of that answer.
//
// The socket belongs to the application state, so a connection opened on
// one page serves every later page. Everything here runs on the thread that
// runs action lists; an exchange blocks it while it waits, within its
// bounds.
#pragma once

#include <optional>
#include <string_view>

#include "platform/text.h"
#include "shell/application_parts.h"
#include "shell/application_state.h"

namespace wc {

// A failure to report in the action error.
struct NavigatorFailure {
    int code = 0;
    Text message;
    Text errorId;
};

// How long an exchange waits: for the first byte of an answer, up to
// `firstByteSteps` steps; once bytes have come, up to `nextByteSteps` steps
// in a row without one. An answer is at most 2000 bytes.
struct NavigatorWait {
    int stepMilliseconds = 500;
    int firstByteSteps = 240;
    int nextByteSteps = 5;
};

class NavigatorLink : public ApplicationPart {
public:
    static constexpr int kDefaultPort = 3000;
    static constexpr int kAnswerLimit = 2000;

    NavigatorLink() = default;
    ~NavigatorLink() override;
    NavigatorLink(const NavigatorLink&) = delete;
    NavigatorLink& operator=(const NavigatorLink&) = delete;

    bool IsConnected() const { return socket_ >= 0; }
    // Connects to 127.0.0.1 on the port (0 is 3000), non-blocking. A socket
    // already held is closed first, so a reconnect leaves no socket open.
    // On failure no socket is held.
    std::optional<NavigatorFailure> Connect(int port);
    // Shuts the socket down and closes it; false when there was none or
    // closing failed. No socket is held afterwards in every case.
    bool Disconnect();
    // Sends the document as UTF-8 and reads the answer up to and including
    // its first blank line ("\r\n\r\n"), within the wait's bounds. The
    // caller checks IsConnected first. A peer that has closed the
    // connection ends the wait at once.
    std::optional<NavigatorFailure> Exchange(const Text& document, Text& answer);

    void SetWait(const NavigatorWait& wait) { wait_ = wait; }

private:
    int socket_ = -1;
    NavigatorWait wait_;
};

NavigatorLink& NavigatorLinkOf(ApplicationState& app);

// The ids the command actions report an answer's faults with: -1002 no
// root element, -1004 no Error attribute, -1 the navigator reports an
// error. (The reader always makes a document, so no answer lacks one.)
struct AnswerErrorIds {
    const char16_t* noRoot;
    const char16_t* noErrorAttribute;
    const char16_t* commandFailed;
};

// The command document around the lines of one command (each ending in
// "\r\n"), as the navigator reads it.
Text NavigatorDocument(const Text& commandLines);

// Nothing when the answer's root carries Error with a value other than
// "TRUE" (any case). With acceptMissingError an answer without the
// attribute passes too.
std::optional<NavigatorFailure> CheckNavigatorAnswer(const Text& answer, const AnswerErrorIds& ids,
                                                     bool acceptMissingError = false);

// The answer to "GetPosition": the elements UTCTime, Location (two fields
// separated by a comma, each trimmed), Speed and Heading below the root.
struct NavigatorPosition {
    Text utcTime;
    Text location1;
    Text location2;
    Text speed;
    Text heading;
};
std::optional<NavigatorFailure> ReadNavigatorPosition(const Text& answer, NavigatorPosition& position);

}  // namespace wc
