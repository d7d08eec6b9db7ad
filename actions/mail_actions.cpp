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

// The six connect parameters in the order both connect actions read them; the two flags stay false
// unless their parameter is exactly "1".
struct ConnectSettings {
    Text host;
    // Never 0 after ReadConnectSettings, which puts the action's default port in place of 0.
    std::uint16_t port = 0;
    Text userName;
    Text password;
    // Both flags go to Connect unchanged; how the pair is combined is up to the client, and the
    // table entries describe it as TLS at once unless STARTTLS is on too.
    bool useTls = false;
    bool startTls = false;
};

// The six parameters both connect actions share; the password piece is
// deciphered before it is evaluated.
ConnectSettings ReadConnectSettings(ActionCallReader& action, std::uint16_t defaultPort) {
    // Each Next call takes the following parameter, so the reads below must keep the parameter
    // order of 161 and 164: host, port, user name, password, TLS, STARTTLS.
    ConnectSettings settings;
    settings.host = action.NextText();
    int port = action.NextInt();
    // Port 0 takes the default, so 0 with default 25 gives 25, while 587 stays 587.
    settings.port = static_cast<std::uint16_t>(port == 0 ? defaultPort : port);
    settings.userName = action.NextText();
    // NextPiece hands over the piece as written, so the stored enciphered text is deciphered with
    // the stored-password key first and only the plain result is evaluated for variables.
    settings.password = action.EvaluateText(DecipherText(action.NextPiece(), StoredPasswordKey()));
    // NextArithmetic gives the evaluated text and only the exact text "1" turns the flag on, so
    // "2" or "true" leave it off.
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
    // Entries are split on kListEntrySeparator and each one is evaluated before it is looked at.
    std::vector<Text> values;
    StringTokenizer files(list, kListEntrySeparator);
    while (files.HasMoreTokens()) {
        Text value = action.EvaluateText(files.NextToken());
        // The first entry that evaluates to empty ends the list, so no entry after it is evaluated
        // or attached.
        if (value.IsEmpty()) break;
        values.push_back(value);
    }
    return values;
}

// 161
int ConnectSmtpAction(ActionCallReader& action) {
    // 25 is the SMTP default, used when the port parameter is 0.
    ConnectSettings settings = ReadConnectSettings(action, 25);
    // The application state holds both the single SMTP client and the program folder the TLS trust
    // is read from.
    ApplicationState& app = ApplicationOf(action.Form());
    mail::SmtpClient& smtp = MailClientsOf(app).smtp;
    // The client is shared by every page, so any earlier connection is closed before the new
    // credentials and port are set; otherwise they would be changed under an open session.
    smtp.Close();
    smtp.userName = settings.userName;
    smtp.password = settings.password;
    smtp.port = settings.port;
    // The TLS trust is read again on each connect, so a change to the terminal's TLS settings
    // takes effect from the next 161.
    smtp.SetTlsTrust(net::ReadTlsTrust(app.ProgramFolder));
    // Connect returns an empty text on success; any other text is the reason, and it becomes the
    // error message of -1401.
    Text failure = smtp.Connect(settings.host, settings.useTls, settings.startTls);
    if (failure.IsEmpty()) action.Succeed();
    else action.Fail(-1401, failure, u"1.535");
    return 0;
}

// 162
int SendMailAction(ActionCallReader& action) {
    // All six parameters are read before the connection is checked, so a failing call still
    // consumes its parameter list. Recipients and attachments are taken as written, because their
    // entries are evaluated one by one later.
    Text senderName = action.NextText();
    Text senderAddress = action.NextText();
    Text recipients = action.NextPiece();
    Text attachments = action.NextPiece();
    Text subject = action.NextText();
    Text body = action.NextText();
    mail::SmtpClient& smtp = MailClientsOf(ApplicationOf(action.Form())).smtp;
    // Nothing is built or evaluated when the client has no connection; the call fails with -1402.
    if (!smtp.IsConnected()) {
        action.Fail(-1402, kNotConnected, u"1.536");
        return 0;
    }
    // Only the first six characters are compared, ignoring case: "<HTML><body>" is sent as
    // text/html, while " <html>" with a leading blank is sent as text/plain.
    Text contentType = body.Left(6).EqualsNoCase(u"<html>") ? u"text/html" : u"text/plain";
    mail::MimeMessage message;
    // The display name is converted to UTF-8 bytes and the address is used as it stands.
    message.From = mail::MailAddress(senderAddress, AsUtf8Bytes(senderName));
    message.Subject = AsUtf8Bytes(subject);
    // ReadRecipients evaluates the recipient entries, so the emptiness check below is done on the
    // evaluated list.
    std::vector<Recipient> list = ReadRecipients(action, recipients);
    // Kind 2 goes to Cc and every other kind goes to To, including 3, which 611 turns into Bcc.
    for (const Recipient& recipient : list) {
        mail::MailAddress address(recipient.address, AsUtf8Bytes(recipient.name));
        (recipient.kind == 2 ? message.Cc : message.To).push_back(address);
    }
    // An empty evaluated list fails with -1404 before any body or attachment is added.
    if (list.empty()) {
        action.Fail(-1404, u"No message recipients found!", u"1.537");
        return 0;
    }
    // The body is always declared as UTF-8, matching the bytes AsUtf8Bytes produced, and the
    // client chooses the transfer encoding.
    message.AddTextPart(mail::MimeTextPart(AsUtf8Bytes(body), contentType, u"UTF-8", mail::kEncodingAutomatic));
    // Each attachment value can hold several paths, one per line, so "C:\a.txt\rC:\b.txt" adds two
    // base64 parts; the part names and types are left empty.
    for (const Text& value : ReadAttachmentValues(action, attachments)) {
        for (const Text& path : LinePieces(value)) {
            message.AddAttachment(mail::MimeBodyPart(path, Text(), 0, Text(), u"iso-8859-1", mail::kEncodingBase64));
        }
    }
    // A file that cannot be opened or a server refusal comes back as the failure text, under
    // -1403.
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
    // 110 is the POP3 default, used when the port parameter is 0.
    ConnectSettings settings = ReadConnectSettings(action, 110);
    ApplicationState& app = ApplicationOf(action.Form());
    mail::Pop3Client& pop3 = MailClientsOf(app).pop3;
    // Closing first ends any earlier mailbox session, which is also the point where the server
    // removes messages marked by 167.
    pop3.Close();
    pop3.userName = settings.userName;
    pop3.password = settings.password;
    pop3.port = settings.port;
    // As with 161, the TLS trust is read afresh on every connect.
    pop3.SetTlsTrust(net::ReadTlsTrust(app.ProgramFolder));
    Text failure = pop3.Connect(settings.host, settings.useTls, settings.startTls);
    if (failure.IsEmpty()) action.Succeed();
    else action.Fail(-1501, failure, u"1.539");
    return 0;
}

// The mailbox when logged in; otherwise the failure is set and null comes back.
mail::Pop3Client* LoggedInMailbox(ActionCallReader& action, const char16_t* errorId) {
    // IsLoggedIn is checked rather than IsConnected, so a connection whose login did not succeed
    // is also treated as not connected.
    mail::Pop3Client& pop3 = MailClientsOf(ApplicationOf(action.Form())).pop3;
    if (pop3.IsLoggedIn()) return &pop3;
    // Every mailbox action shares code -1502 but passes its own error id, such as 1.542 for 165.
    action.Fail(-1502, kNotConnected, errorId);
    return nullptr;
}

// 165
int CountPop3MessagesAction(ActionCallReader& action) {
    // The reference is read before the login check, so the parameter is consumed even when the
    // call fails.
    Text countReference = action.NextPiece();
    mail::Pop3Client* pop3 = LoggedInMailbox(action, u"1.542");
    if (!pop3) return 0;
    Text count;
    // The count comes back as text and is stored as a number only when the command succeeded.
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
    // Character codes in the separator text are decoded first; an empty result falls back to a
    // carriage return between ids.
    Text separator = DecodeCharCodes(action.NextText());
    if (separator.IsEmpty()) separator = u"\r";
    mail::Pop3Client* pop3 = LoggedInMailbox(action, u"1.1238");
    if (!pop3) return 0;
    Text list;
    int count = 0;
    // The client fills both the joined list and the count, and the count is turned into text for
    // its numeric variable.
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

// The five variable references 166 and 349 share, in the order both read them.
struct RetrieveReferences {
    Text from, date, subject, body, uniqueId;
};

// The reads follow the parameter order: From, Date, Subject, body, unique id.
RetrieveReferences ReadRetrieveReferences(ActionCallReader& action) {
    RetrieveReferences r;
    r.from = action.NextPiece();
    r.date = action.NextPiece();
    r.subject = action.NextPiece();
    r.body = action.NextPiece();
    r.uniqueId = action.NextPiece();
    return r;
}

// The four message fields are always assigned, even when empty; the unique id is assigned only
// when its reference was given.
void StoreRetrieved(ActionCallReader& action, const RetrieveReferences& r, const mail::RetrievedMessage& message) {
    action.Assign(r.from, message.from, VariableStore::kText);
    action.Assign(r.date, message.date, VariableStore::kText);
    action.Assign(r.subject, message.subject, VariableStore::kText);
    action.Assign(r.body, message.body, VariableStore::kText);
    if (!r.uniqueId.IsEmpty()) action.Assign(r.uniqueId, message.uniqueId, VariableStore::kText);
}

// 166
int RetrievePop3MessageAction(ActionCallReader& action) {
    // The number is evaluated as arithmetic text and passed on unchanged; when the unique id is
    // not empty it chooses the message instead.
    Text number = action.NextArithmetic();
    Text uniqueId = action.NextText();
    RetrieveReferences references = ReadRetrieveReferences(action);
    Text namesReference = action.NextPiece();
    Text folder = action.NextText();
    Text rawFile = action.NextText();
    mail::Pop3Client* pop3 = LoggedInMailbox(action, u"1.540");
    if (!pop3) return 0;
    mail::RetrievedMessage message;
    // The flag asks the client for the unique id only when a reference for it was given, so no
    // unique id is requested when nothing would receive it.
    Text failure = pop3->RetrieveMessage(number, uniqueId, !references.uniqueId.IsEmpty(), folder, rawFile, message);
    if (!failure.IsEmpty()) {
        action.Fail(-1503, failure, u"1.541");
        return 0;
    }
    StoreRetrieved(action, references, message);
    // The attachment names are assigned only here and not in StoreRetrieved, because 349 has no
    // such reference.
    action.Assign(namesReference, message.attachmentNames, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 349
int RetrievePop3HeadersAction(ActionCallReader& action) {
    Text number = action.NextArithmetic();
    Text uniqueId = action.NextText();
    RetrieveReferences references = ReadRetrieveReferences(action);
    // The number of body lines to fetch after the header, passed on as evaluated text.
    Text lineCount = action.NextArithmetic();
    mail::Pop3Client* pop3 = LoggedInMailbox(action, u"1.1236");
    if (!pop3) return 0;
    mail::RetrievedMessage message;
    // The same unique-id flag as in 166 controls whether the id is requested.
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
    // The same message choice as 166: the unique id wins when it is not empty.
    Text number = action.NextArithmetic();
    Text uniqueId = action.NextText();
    mail::Pop3Client* pop3 = LoggedInMailbox(action, u"1.544");
    if (!pop3) return 0;
    // The message is only marked; it is removed when the session ends through 168, the next 164 or
    // the end of the program.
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
    // No mail client is involved here, so this action works without any connection. The references
    // are read as written, and the folder and path are evaluated.
    Text path = action.NextText();
    Text from = action.NextPiece();
    Text date = action.NextPiece();
    Text subject = action.NextPiece();
    Text body = action.NextPiece();
    Text names = action.NextPiece();
    Text folder = action.NextText();
    mail::ParsedMessage message;
    // Attachments are written into the folder while the file is parsed; the table describes an
    // empty folder as writing no files.
    Text failure = mail::ParseMessageFile(path, message, folder);
    if (!failure.IsEmpty()) {
        action.Fail(-1, failure, u"1.599");
        return 0;
    }
    // No reference is assigned unless parsing succeeded.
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
    // These two reads only advance the reader, so the recipients stay the third parameter, as in
    // 162.
    action.NextText();
    action.NextText();
    Text recipients = action.NextPiece();
    Text attachments = action.NextPiece();
    Text subject = action.NextText();
    Text body = action.NextText();
    // Subject and body come first in the link, and every value is percent-encoded.
    Text link = u"mailto:?subject=" + EncodeMailtoText(subject) + u"&body=" + EncodeMailtoText(body);
    std::vector<Recipient> list = ReadRecipients(action, recipients);
    for (const Recipient& recipient : list) {
        // Kind 2 gives cc, 3 gives bcc and anything else gives to, so kind 1 adds "&to=" followed
        // by the encoded address.
        link += recipient.kind == 2 ? u"&cc=" : recipient.kind == 3 ? u"&bcc=" : u"&to=";
        // Only the address goes into the link; the recipient's name is dropped.
        link += EncodeMailtoText(recipient.address);
    }
    // The link is already built, but with no recipients the call fails before anything is opened.
    if (list.empty()) {
        action.Fail(-1404, u"No message recipients found!", u"1.2333");
        return 0;
    }
    // Only the first line of each attachment value is tested: a value "\rC:\a.txt" has an empty
    // first field and is skipped, while any other value with a path fails at once with -507.
    for (const Text& value : ReadAttachmentValues(action, attachments)) {
        Text path = GetFieldByChar(value, 0, u'\r');
        if (path.IsEmpty()) continue;
        action.Fail(-507, u"Error attaching file: " + path + u"\r\nmailTo does not support attachments.", u"1.2334");
        return 0;
    }
    // The link is handed to the desktop without waiting for the mail program; a false return is
    // reported with the system's last error text.
    if (!OpenLinkWithDesktop(link)) {
        action.Fail(-4, u"Error executing shell command!\r\n" + LastErrorText(false), u"1.2335");
        return 0;
    }
    action.Succeed();
    return 0;
}

// Each entry holds the action number, its routine and four texts: the title, the parameters, the
// effect and the failures it can report.
constexpr ActionRoutineEntry kMailActions[] = {
    {161, ConnectSmtpAction,
     {u"Connect to an SMTP server",
      u"host (text) · port (number; 0 is 25) · user name (text; empty skips the login) · password (text, stored "
      u"enciphered) · TLS (flag: TLS at once unless STARTTLS is on too) · STARTTLS (flag)",
      u"closes the program's SMTP connection (QUIT) and opens it again to the host, the certificate checked as "
      u"WClient.ini [TLS] says; it serves every later 162 from any page until 163",
      u"-1401 \"Error resolving <host>\" 1.535; -1401 \"<why the connection or the TLS handshake failed>\" 1.535; "
      u"-1401 \"Error receiving initial response string!\\r\\n<code and reply>\" 1.535; -1401 \"Error receiving "
      u"response string to HELLO!\\r\\n<code and reply>\" 1.535; -1401 \"Error initializing TLS!\\r\\n\" 1.535 "
      u"(STARTTLS refused)"}},
    {162, SendMailAction,
     {u"Send a mail",
      u"sender name (text) · sender address (text) · recipients (as written: entries by U+0004 up to an empty one, "
      u"each kind (number: 2 Cc, else To), names (text) and addresses (text) by U+0005, several names or addresses by "
      u"carriage returns) · attachments (as written: entries by U+0004, each a text of file paths by carriage "
      u"returns, an empty value ends the list) · subject (text) · body (text; starting with <html> it is sent as "
      u"HTML)",
      u"sends the message through the connection of 161: the texts in UTF-8, each file as a base64 attachment; a send "
      u"that got no reply ends the connection",
      u"-1402 \"Not connected!\" 1.536; -1404 \"No message recipients found!\" 1.537; -1403 \"No sender address "
      u"found!\" 1.538; -1403 \"Invalid sender address!\" 1.538 (a line break in it); -1403 \"Error opening file "
      u"\"<path>\"!\\r\\n<system text>\" 1.538; -1403 \"The mail header \"<header>\" holds a line break!\" 1.538; "
      u"-1403 \"<the server's code in angle brackets, a blank and its reply>\" 1.538 (a refused sender, recipients or "
      u"message, or no reply)"}},
    {163, CloseSmtpAction,
     {u"Close the SMTP connection",
      u"(none)",
      u"ends the SMTP connection (QUIT); ERRORCODE keeps the previous action's result",
      u"none"}},
    {164, ConnectPop3Action,
     {u"Connect to a POP3 server",
      u"host (text) · port (number; 0 is 110) · user name (text; empty sends no USER) · password (text, stored "
      u"enciphered; empty sends no PASS) · TLS (flag: TLS at once unless STARTTLS is on too) · STARTTLS (flag)",
      u"closes the program's POP3 connection (QUIT) and opens it again, logged in, the certificate checked as "
      u"WClient.ini [TLS] says; it serves 165 to 167, 348 and 349 from any page until 168",
      u"-1501 \"Error resolving <host>\" 1.539; -1501 \"<why the connection or the TLS handshake failed>\" 1.539; "
      u"-1501 \"Error initializing TLS!\\r\\n<the server's reply>\" 1.539 (STLS refused); -1501 \"<the server's "
      u"answer line>\" 1.539 (greeting, USER or PASS refused); -1501 \"No response from the server!\" 1.539"}},
    {165, CountPop3MessagesAction,
     {u"Count the messages on the POP3 server",
      u"reference for the count",
      u"the number of messages in the mailbox into the reference",
      u"-1502 \"Not connected!\" 1.542; -1503 \"<the server's answer line>\" 1.543; -1503 \"No response from the "
      u"server!\" 1.543"}},
    {166, RetrievePop3MessageAction,
     {u"Retrieve a message from the POP3 server",
      u"message number (number) · unique id (text; when not empty it chooses the message and the number is not used) "
      u"· references for From · Date · Subject · the body · the unique id (may be empty: then none is asked) · the "
      u"attachment names · attachment folder (text; empty writes no files) · raw message file (text; empty saves "
      u"none)",
      u"the From, Date and Subject header values, the body text, the unique id and the attachment names joined by "
      u"\";\" into the references; each attachment as a file of the folder and the message as received into the raw "
      u"file, over existing files (a file that cannot be written is not reported); nothing on a failure",
      u"-1502 \"Not connected!\" 1.540; -1503 \"Message <unique id> not found!\" 1.541; -1503 \"<the server's answer "
      u"line>\" 1.541; -1503 \"No response from the server!\" 1.541; -1503 \"The server's answer is too large!\" "
      u"1.541; -1503 \"The command was not sent: its argument holds a line break!\" 1.541"}},
    {167, DeletePop3MessageAction,
     {u"Delete a message on the POP3 server",
      u"message number (number) · unique id (text; when not empty it chooses the message)",
      u"marks the message deleted; the server removes it when the connection ends (168, the next 164 or the program's "
      u"end)",
      u"-1502 \"Not connected!\" 1.544; -1503 \"Message <unique id> not found!\" 1.545; -1503 \"<the server's answer "
      u"line>\" 1.545; -1503 \"No response from the server!\" 1.545; -1503 \"The command was not sent: its argument "
      u"holds a line break!\" 1.545"}},
    {168, ClosePop3Action,
     {u"Close the POP3 connection",
      u"(none)",
      u"ends the POP3 connection (QUIT when logged in), so the server removes the messages 167 marked; ERRORCODE "
      u"keeps the previous action's result",
      u"none"}},
    {169, ParseMailFileAction,
     {u"Read a mail saved in a file",
      u"message file (text; the raw file of 166) · references for From · Date · Subject · the body · the attachment "
      u"names · attachment folder (text; empty writes no files)",
      u"the From, Date and Subject header values, the body text and the attachment names joined by \";\" into the "
      u"references; each attachment as a file of the folder; nothing on a failure",
      u"-1 \"Unable to open file: <path>\" 1.599"}},
    {348, ListPop3UniqueIdsAction,
     {u"List the unique ids of the POP3 messages",
      u"reference for the list · reference for the count · separator (text; <n> codes decoded; empty a carriage "
      u"return)",
      u"the unique ids of the mailbox's messages joined by the separator, and their number",
      u"-1502 \"Not connected!\" 1.1238; -1503 \"<the server's answer line>\" 1.1239; -1503 \"No response from the "
      u"server!\" 1.1239; -1503 \"The server's answer is too large!\" 1.1239"}},
    {349, RetrievePop3HeadersAction,
     {u"Retrieve the head and first body lines of a POP3 message",
      u"message number (number) · unique id (text; when not empty it chooses the message) · references for From · "
      u"Date · Subject · the start of the body · the unique id (may be empty) · body lines (number)",
      u"the From, Date and Subject header values, the body's first lines and the unique id into the references; "
      u"nothing on a failure",
      u"-1502 \"Not connected!\" 1.1236; -1503 \"Message <unique id> not found!\" 1.1237; -1503 \"<the server's "
      u"answer line>\" 1.1237; -1503 \"No response from the server!\" 1.1237; -1503 \"The server's answer is too "
      u"large!\" 1.1237; -1503 \"The command was not sent: its argument holds a line break!\" 1.1237"}},
    {611, MailtoAction,
     {u"Compose a mail in the mail program",
      u"as 162: sender name and address (text; not used) · recipients (kind 2 Cc, 3 Bcc, else To; the names are not "
      u"used) · attachments (any file makes it fail) · subject (text) · body (text)",
      u"opens a mailto link with the subject, the body and the addresses (every field percent-encoded) in the "
      u"desktop's mail program; does not wait for it",
      u"-1404 \"No message recipients found!\" 1.2333; -507 \"Error attaching file: <path>\\r\\nmailTo does not "
      u"support attachments.\" 1.2334; -4 \"Error executing shell command!\\r\\n<system text>\" 1.2335"}},
};

}  // namespace

// This makes actions 161 to 169, 348, 349 and 611 callable through the action family registry.
void RegisterMailActions() { RegisterActionFamily(kMailActions); }

}  // namespace wc
