// The server command front ends: one call per command word that a project
// runs through a synchronisation profile (send, fetch and list files, print
// a PDF file on the server, ping, the server's information, a relayed HTTP
// request). Each reads the profile into the context, brings the network
// connection of a TCP/IP profile up, runs its word through a
// CommClientDialog (shown unless the context is hidden), releases the
// connection and leaves a failure in the context's error record.
//
// Every front end gives true when the command succeeded and its results are
// filled; false with the error record filled otherwise. Results are written
// only on success. The synchronisation run's own word ("SINCRONIZE") is not
// one of these.
#pragma once

#include "comms/sync_server_link.h"
#include "platform/text.h"

namespace wc {

class SyncProgressDialog;

bool RunSendFileCommand(SyncProgressDialog& context, const Text& sourcePath, const Text& destinationName,
                        int transferMode, bool deleteSource, const Text& prefix);
bool RunGetFileCommand(SyncProgressDialog& context, const Text& sourceName, const Text& destinationPath,
                       int transferMode, bool serverFlag, const Text& prefix);
bool RunListFilesCommand(SyncProgressDialog& context, const Text& mask, bool listFlag, Text& list, int& count,
                         const Text& prefix);
bool RunPrintPdfCommand(SyncProgressDialog& context, const Text& printText, const Text& pdfPath, int printNumber,
                        const Text& prefix);
// An unreachable server is a success with the reply flag clear.
bool RunPingCommand(SyncProgressDialog& context, bool& replied, const Text& prefix);
// The answer's fields 1, 3 and 4 as the three texts, field 2 as the number.
bool RunGetServerInfoCommand(SyncProgressDialog& context, Text& first, Text& second, Text& third, int& number,
                             const Text& prefix);
// Passes the request through unchanged; the link enciphers the password.
bool RunHttpRequestCommand(SyncProgressDialog& context, const link::RelayedHttpRequest& request,
                           link::RelayedHttpResponse& response, const Text& prefix);

}  // namespace wc
