// The mail clients of the running client; see mail_clients.h.
#include "comms/mail/mail_clients.h"

namespace wc::mail {

MailClients& MailClientsOf(ApplicationState& app) {
    if (!app.NetworkClients) app.NetworkClients = std::make_unique<MailClients>();
    return static_cast<MailClients&>(*app.NetworkClients);
}

}  // namespace wc::mail
