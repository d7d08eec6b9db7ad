// The mail clients of the running client: one SMTP and one POP3 client that
// belong to the application state, not to a form or a project, so that a
// connection opened on one page serves the actions of any later page until
// it is closed or the program ends (which ends it with QUIT).
#pragma once

#include "comms/mail/pop3_client.h"
#include "comms/mail/smtp_client.h"
#include "shell/application_parts.h"
#include "shell/application_state.h"

namespace wc::mail {

// The comms layer's part of the application state, kept among its upper
// parts.
struct MailClients : ApplicationPart {
    SmtpClient smtp;
    Pop3Client pop3;
};

// The state's mail clients, made on first use.
MailClients& MailClientsOf(ApplicationState& app);

}  // namespace wc::mail
