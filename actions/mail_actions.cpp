// Mail through the one SMTP and the one POP3 client of the application state:
// 161 connects the sender, 162 sends a message, 163 closes; 164 connects the
// mailbox, 165 counts, 348 lists unique ids, 166 retrieves a message with
// its attachments, 349 its head and first lines, 167 deletes, 168 closes;
// 169 reads a message saved in a file; 611 hands a message to the user's own
// mail program as a mailto link instead of sending it. A connection
// outlives the page that opened it.
//
// Stored passwords are deciphered with the stored-password key of the
// secrets file before they are evaluated; the servers' certificates are
// checked as the terminal's TLS settings say (WClient.ini, [TLS]).
#include <vector>

#include "actions/action_families.h"
#include "actions/recipient_lists.h"
#include "comms/mail/mail_clients.h"
#include "comms/mail/received_message.h"
#include "comms/net/tls_session.h"
#include "foundation/char_codes.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "foundation/text_cipher.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"
#include "foundation/xml_text.h"
#include "interpreter/action_call_reader.h"
#include "platform/helper_program.h"
#include "shell/application_of.h"

namespace wc {

namespace {

using mail::MailClients;
using mail::MailClientsOf;

const Text kNotConnected(u"Not connected!");

struct ConnectSettings {
    Text host;
    std::uint16_t port = 0;
    Text userName;
    Text password;
    bool useTls = false;
    bool startTls = false;
};

// The six parameters both connect actions share; the password piece is
// deciphered before it is evaluated.
ConnectSettings ReadConnectSettings(ActionCallReader& action, std::uint16_t defaultPort) {
    ConnectSettings settings;
    settings.host = action.NextText();
    int port = action.NextInt();
    settings.port = static_cast<std::uint16_t>(port == 0 ? defaultPort : port);
    settings.userName = action.NextText();
    settings.password = action.EvaluateText(DecipherText(action.NextPiece(), StoredPasswordKey()));
    settings.useTls = action.NextArithmetic() == u"1";
    settings.startTls = action.NextArithmetic() == u"1";
    return settings;
}

// Texts the mail goes out with as UTF-8: the UTF-8 bytes widened through the
// code page the MIME text is narrowed with.
Text AsUtf8Bytes(const Text& text) { return mail::WidenAnsi(ToUtf8(text)); }

// The evaluated entries of an attachment list, up to the first empty one;
// each holds one or more paths, one per line.
std::vector<Text> ReadAttachmentValues(ActionCallReader& action, const Text& list) {
    std::vector<Text> values;
    StringTokenizer files(list, kListEntrySeparator);
    while (files.HasMoreTokens()) {
        Text value = action.EvaluateText(files.NextToken());
        if (value.IsEmpty()) break;
        values.push_back(value);
    }
    return values;
}

// 161
int ConnectSmtpAction(ActionCallReader& action) {
    ConnectSettings settings = ReadConnectSettings(action, 25);
    ApplicationState& app = ApplicationOf(action.Form());
    mail::SmtpClient& smtp = MailClientsOf(app).smtp;
    smtp.Close();
    smtp.userName = settings.userName;
    smtp.password = settings.password;
    smtp.port = settings.port;
    smtp.SetTlsTrust(net::ReadTlsTrust(app.ProgramFolder));
    Text failure = smtp.Connect(settings.host, settings.useTls, settings.startTls);
    if (failure.IsEmpty()) action.Succeed();
    else action.Fail(-1401, failure, u"1.535");
    return 0;
}

// 162
int SendMailAction(ActionCallReader& action) {
    Text senderName = action.NextText();
    Text senderAddress = action.NextText();
    Text recipients = action.NextPiece();
    Text attachments = action.NextPiece();
    Text subject = action.NextText();
    Text body = action.NextText();
    mail::SmtpClient& smtp = MailClientsOf(ApplicationOf(action.Form())).smtp;
    if (!smtp.IsConnected()) {
        action.Fail(-1402, kNotConnected, u"1.536");
        return 0;
    }
    Text contentType = body.Left(6).EqualsNoCase(u"<html>") ? u"text/html" : u"text/plain";
    mail::MimeMessage message;
    message.From = mail::MailAddress(senderAddress, AsUtf8Bytes(senderName));
    message.Subject = AsUtf8Bytes(subject);
    std::vector<Recipient> list = ReadRecipients(action, recipients);
    for (const Recipient& recipient : list) {
        mail::MailAddress address(recipient.address, AsUtf8Bytes(recipient.name));
        (recipient.kind == 2 ? message.Cc : message.To).push_back(address);
    }
    if (list.empty()) {
        action.Fail(-1404, u"No message recipients found!", u"1.537");
        return 0;
    }
    message.AddTextPart(mail::MimeTextPart(AsUtf8Bytes(body), contentType, u"UTF-8", mail::kEncodingAutomatic));
    for (const Text& value : ReadAttachmentValues(action, attachments)) {
        for (const Text& path : LinePieces(value)) {
            message.AddAttachment(mail::MimeBodyPart(path, Text(), 0, Text(), u"iso-8859-1", mail::kEncodingBase64));
        }
    }
    Text failure = smtp.SendMessage(message);
    if (failure.IsEmpty()) action.Succeed();
    else action.Fail(-1403, failure, u"1.538");
    return 0;
}

// 163: the error record is left as it is.
int CloseSmtpAction(ActionCallReader& action) {
    MailClientsOf(ApplicationOf(action.Form())).smtp.Close();
    return 0;
}

// 164
int ConnectPop3Action(ActionCallReader& action) {
    ConnectSettings settings = ReadConnectSettings(action, 110);
    ApplicationState& app = ApplicationOf(action.Form());
    mail::Pop3Client& pop3 = MailClientsOf(app).pop3;
    pop3.Close();
    pop3.userName = settings.userName;
    pop3.password = settings.password;
    pop3.port = settings.port;
    pop3.SetTlsTrust(net::ReadTlsTrust(app.ProgramFolder));
    Text failure = pop3.Connect(settings.host, settings.useTls, settings.startTls);
    if (failure.IsEmpty()) action.Succeed();
    else action.Fail(-1501, failure, u"1.539");
    return 0;
}

// The mailbox when logged in; otherwise the failure is set and null comes back.
mail::Pop3Client* LoggedInMailbox(ActionCallReader& action, const char16_t* errorId) {
    mail::Pop3Client& pop3 = MailClientsOf(ApplicationOf(action.Form())).pop3;
    if (pop3.IsLoggedIn()) return &pop3;
    action.Fail(-1502, kNotConnected, errorId);
    return nullptr;
}

// 165
int CountPop3MessagesAction(ActionCallReader& action) {
    Text countReference = action.NextPiece();
    mail::Pop3Client* pop3 = LoggedInMailbox(action, u"1.542");
    if (!pop3) return 0;
    Text count;
    Text failure = pop3->GetMessageCount(count);
    if (!failure.IsEmpty()) {
        action.Fail(-1503, failure, u"1.543");
        return 0;
    }
    action.Assign(countReference, count, VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 348
int ListPop3UniqueIdsAction(ActionCallReader& action) {
    Text listReference = action.NextPiece();
    Text countReference = action.NextPiece();
    Text separator = DecodeCharCodes(action.NextText());
    if (separator.IsEmpty()) separator = u"\r";
    mail::Pop3Client* pop3 = LoggedInMailbox(action, u"1.1238");
    if (!pop3) return 0;
    Text list;
    int count = 0;
    Text failure = pop3->ListUniqueIds(list, count, separator);
    if (!failure.IsEmpty()) {
        action.Fail(-1503, failure, u"1.1239");
        return 0;
    }
    action.Assign(listReference, list, VariableStore::kText);
    action.Assign(countReference, IntToText(count), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

struct RetrieveReferences {
    Text from, date, subject, body, uniqueId;
};

RetrieveReferences ReadRetrieveReferences(ActionCallReader& action) {
    RetrieveReferences r;
    r.from = action.NextPiece();
    r.date = action.NextPiece();
    r.subject = action.NextPiece();
    r.body = action.NextPiece();
    r.uniqueId = action.NextPiece();
    return r;
}

void StoreRetrieved(ActionCallReader& action, const RetrieveReferences& r, const mail::RetrievedMessage& message) {
    action.Assign(r.from, message.from, VariableStore::kText);
    action.Assign(r.date, message.date, VariableStore::kText);
    action.Assign(r.subject, message.subject, VariableStore::kText);
    action.Assign(r.body, message.body, VariableStore::kText);
    if (!r.uniqueId.IsEmpty()) action.Assign(r.uniqueId, message.uniqueId, VariableStore::kText);
}

// 166
int RetrievePop3MessageAction(ActionCallReader& action) {
    Text number = action.NextArithmetic();
    Text uniqueId = action.NextText();
    RetrieveReferences references = ReadRetrieveReferences(action);
    Text namesReference = action.NextPiece();
    Text folder = action.NextText();
    Text rawFile = action.NextText();
    mail::Pop3Client* pop3 = LoggedInMailbox(action, u"1.540");
    if (!pop3) return 0;
    mail::RetrievedMessage message;
    Text failure = pop3->RetrieveMessage(number, uniqueId, !references.uniqueId.IsEmpty(), folder, rawFile, message);
    if (!failure.IsEmpty()) {
        action.Fail(-1503, failure, u"1.541");
        return 0;
    }
    StoreRetrieved(action, references, message);
    action.Assign(namesReference, message.attachmentNames, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 349
int RetrievePop3HeadersAction(ActionCallReader& action) {
    Text number = action.NextArithmetic();
    Text uniqueId = action.NextText();
    RetrieveReferences references = ReadRetrieveReferences(action);
    Text lineCount = action.NextArithmetic();
    mail::Pop3Client* pop3 = LoggedInMailbox(action, u"1.1236");
    if (!pop3) return 0;
    mail::RetrievedMessage message;
    Text failure = pop3->RetrieveHeaders(number, uniqueId, !references.uniqueId.IsEmpty(), lineCount, message);
    if (!failure.IsEmpty()) {
        action.Fail(-1503, failure, u"1.1237");
        return 0;
    }
    StoreRetrieved(action, references, message);
    action.Succeed();
    return 0;
}

// 167: the server removes the message when the connection ends with QUIT.
int DeletePop3MessageAction(ActionCallReader& action) {
    Text number = action.NextArithmetic();
    Text uniqueId = action.NextText();
    mail::Pop3Client* pop3 = LoggedInMailbox(action, u"1.544");
    if (!pop3) return 0;
    Text failure = pop3->DeleteMessage(number, uniqueId);
    if (failure.IsEmpty()) action.Succeed();
    else action.Fail(-1503, failure, u"1.545");
    return 0;
}

// 168: the error record is left as it is.
int ClosePop3Action(ActionCallReader& action) {
    MailClientsOf(ApplicationOf(action.Form())).pop3.Close();
    return 0;
}

// 169
int ParseMailFileAction(ActionCallReader& action) {
    Text path = action.NextText();
    Text from = action.NextPiece();
    Text date = action.NextPiece();
    Text subject = action.NextPiece();
    Text body = action.NextPiece();
    Text names = action.NextPiece();
    Text folder = action.NextText();
    mail::ParsedMessage message;
    Text failure = mail::ParseMessageFile(path, message, folder);
    if (!failure.IsEmpty()) {
        action.Fail(-1, failure, u"1.599");
        return 0;
    }
    action.Assign(from, message.from, VariableStore::kText);
    action.Assign(date, message.date, VariableStore::kText);
    action.Assign(subject, message.subject, VariableStore::kText);
    action.Assign(body, message.body, VariableStore::kText);
    action.Assign(names, message.attachmentNames, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 611: the sender pieces are evaluated but not used. Every field of the
// link is percent-encoded, addresses too, so that no value can end its
// field and add another ("&attach=...") to what the mail program is asked.
int MailtoAction(ActionCallReader& action) {
    action.NextText();
    action.NextText();
    Text recipients = action.NextPiece();
    Text attachments = action.NextPiece();
    Text subject = action.NextText();
    Text body = action.NextText();
    Text link = u"mailto:?subject=" + EncodeMailtoText(subject) + u"&body=" + EncodeMailtoText(body);
    std::vector<Recipient> list = ReadRecipients(action, recipients);
    for (const Recipient& recipient : list) {
        link += recipient.kind == 2 ? u"&cc=" : recipient.kind == 3 ? u"&bcc=" : u"&to=";
        link += EncodeMailtoText(recipient.address);
    }
    if (list.empty()) {
        action.Fail(-1404, u"No message recipients found!", u"1.2333");
        return 0;
    }
    for (const Text& value : ReadAttachmentValues(action, attachments)) {
        Text path = GetFieldByChar(value, 0, u'\r');
        if (path.IsEmpty()) continue;
        action.Fail(-507, u"Error attaching file: " + path + u"\r\nmailTo does not support attachments.", u"1.2334");
        return 0;
    }
    if (!OpenLinkWithDesktop(link)) {
        action.Fail(-4, u"Error executing shell command!\r\n" + LastErrorText(false), u"1.2335");
        return 0;
    }
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kMailActions[] = {
    {161, ConnectSmtpAction, LabelOnly(u"Connect to an SMTP server")},
    {162, SendMailAction, LabelOnly(u"Send a mail")},
    {163, CloseSmtpAction, LabelOnly(u"Close the SMTP connection")},
    {164, ConnectPop3Action, LabelOnly(u"Connect to a POP3 server")},
    {165, CountPop3MessagesAction, LabelOnly(u"Count the messages on the POP3 server")},
    {166, RetrievePop3MessageAction, LabelOnly(u"Retrieve a message from the POP3 server")},
    {167, DeletePop3MessageAction, LabelOnly(u"Delete a message on the POP3 server")},
    {168, ClosePop3Action, LabelOnly(u"Close the POP3 connection")},
    {169, ParseMailFileAction, LabelOnly(u"Read the header fields of a mail file")},
    {348, ListPop3UniqueIdsAction, LabelOnly(u"List the unique ids of the POP3 messages")},
    {349, RetrievePop3HeadersAction, LabelOnly(u"Retrieve the headers of a POP3 message")},
    {611, MailtoAction, LabelOnly(u"Compose a mail in the mail program")},
};

}  // namespace

void RegisterMailActions() { RegisterActionFamily(kMailActions); }

}  // namespace wc
