// The mail clients of the running client; see mail_clients.h.
#include "comms/mail/mail_clients.h"

namespace wc::mail {

MailClients& MailClientsOf(ApplicationState& app) {
    return app.UpperParts.Get<MailClients>();
}

}  // namespace wc::mail
