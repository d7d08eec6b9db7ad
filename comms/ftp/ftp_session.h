// The FTP session of the running client: at most one, on the client's own
// engine (plain or explicit TLS) or on the platform path, kept by the
// application state so that it outlives the page that opened it, until the
// close or the next connect action, or the end of the program (which sends
// QUIT).
#pragma once

#include <memory>

#include "comms/ftp/ftp_client.h"
#include "comms/ftp/internet_ftp.h"
#include "shell/application_parts.h"
#include "shell/application_state.h"

namespace wc::ftp {

// How the server writes its paths, from its directory at connect time.
enum RemoteSeparatorKind : int { kSeparatorUnknown = 0, kSeparatorBackslash = 1, kSeparatorSlash = 2 };

struct FtpSession : ApplicationPart {
    std::unique_ptr<FtpClient> client;                // the own path
    std::unique_ptr<InternetFtpConnection> internet;  // the platform path
    int remoteSeparatorKind = kSeparatorUnknown;

    bool IsOpen() const { return client || internet; }
    // Ends either path; the own path says QUIT first.
    void Close() {
        internet.reset();
        if (client) client->Disconnect();
        client.reset();
    }
    ~FtpSession() override { Close(); }
};

// The state's FTP session, made on first use.
FtpSession& FtpSessionOf(ApplicationState& app);

}  // namespace wc::ftp
