// The FTP session of the running client; see ftp_session.h.
#include "comms/ftp/ftp_session.h"

namespace wc::ftp {

FtpSession& FtpSessionOf(ApplicationState& app) { return app.UpperParts.Get<FtpSession>(); }

}  // namespace wc::ftp
