/* The contract of the Baracoda Bluetooth reader library, "BaracodaDLL.dll"
   (libBaracodaDLL.so): one exact C prototype per entry point. Entry points
   that take arguments take 0 first; results are 0 for success unless said.
   Texts are zero-terminated 8-bit texts.

   A scan reaches the client through the delivery function IInitialize was
   given: the library's thread hands it the scan's bytes, which it copies
   into the client's scan buffer (at most 1024 bytes are kept) before it
   posts message 1034 with their count to the page in front. */
#ifndef WC_DEVICES_RFID_BARACODA_CONTRACT_H
#define WC_DEVICES_RFID_BARACODA_CONTRACT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct BaracodaScanSink BaracodaScanSink;
/* 0 when the scan was posted. */
typedef int (*BaracodaDeliverScan)(BaracodaScanSink* sink, const char* bytes, int count);

/* 0 ready, -1 refused, any other value: the Bluetooth interface is not ready. */
int IInitialize(int reserved, BaracodaScanSink* sink, BaracodaDeliverScan deliver);
int IUninitialize(void);
/* Two lists of at most 2000 bytes each, terminator included, and the count. */
int IGetDeviceList(int reserved, char* list1, char* list2, int32_t* count, int duration);
int IPairDevice(int reserved, const char* address, const char* passkey);
int IUnpairDevice(int reserved, const char* address);
/* 0: paired. */
int IIsDevicePaired(int reserved, const char* address);
int IConnectDevice(int reserved, const char* address, uint8_t option1, uint8_t option2);
int IDisconnectDevice(void);
/* 0: connected. */
int IIsDeviceConnected(void);
int ISendAcknowledgement(int reserved, uint8_t option);
/* `count` holds the bytes wanted on entry (the buffer has one more) and
   those delivered on return; the tag type comes back one above the
   project's numbering. */
int IReadTagData(int reserved, int32_t* tagType, uint8_t* data, int startAddress, int32_t* count);
int IWriteTagData(int reserved, int tagType, const char* data, int startAddress, int length);

#ifdef __cplusplus
}
#endif

#endif
