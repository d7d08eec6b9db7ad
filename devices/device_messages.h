// The fixed message numbers by which scanner and reader drivers deliver to
// the form (the senders rely on them), and the parameter values some of
// them carry. Numbers a driver learns at run time are the driver's own.
#pragma once

#include "platform/ui/types.h"

namespace wc {

enum DeviceMessage : ui::MessageId {
    kMsgBluetoothReaderScan = 1034,
    kMsgScnApiScan = 1035,
    kMsgIntermecScan = 1036,
    kMsgUnitechScan = 1037,
    kMsgDecoderScan = 1038,
    kMsgDecodeApiScan = 1039,
    kMsgPsionScan = 1041,
    kMsgBhtScan = 1044,
    kMsgScanApiData = 1045,
    kMsgExternalScan = 1047,
    kMsgNdsiScan = 1048,
    kMsgGenericScan = 1050,
    kMsgNordicIdScan = 1051,
    kMsgBbAppScan = 1726,
};

// The wParam with which the Unitech library announces a scan.
constexpr ui::WParam kUnitechScanReady = 5;
// The first parameter of the CipherLab decode message: a barcode or an RFID tag.
constexpr ui::WParam kCipherLabBarcode = 7;
constexpr ui::WParam kCipherLabRfidTag = 32;

}  // namespace wc
