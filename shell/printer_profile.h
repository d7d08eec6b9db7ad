// The printer profile of the current print: the MFPRT row that the print
// action loaded last. The print engine and its output channels read it; it
// stays until the next print action loads another.
#pragma once

#include "platform/text.h"

namespace wc {

struct PrinterProfile {
    int printerType = 0;       // PRTPRT: selects the driver
    int connectionType = 0;    // PRTCTP: selects the output channel
    int port = 0;              // PRTCOM as a number
    Text portText;             // PRTCOM as written (the TCP port)
    int baudCode = 0;          // PRTBDR
    int dataBitsCode = 0;      // PRTDTB
    int stopBitsCode = 0;      // PRTSTB
    int parityCode = 0;        // PRTPAR
    Text server;               // PRTSRV: host, address or Bluetooth address
    int waitMs = 0;            // PRTTMW
    int rasterOption = 0;      // PRTMIS
    Text deviceName;           // PRTACL up to its first U+0002
};

}  // namespace wc
