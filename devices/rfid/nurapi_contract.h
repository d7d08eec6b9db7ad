/* The contract of the NUR reader library, "NURAPI.dll" (libNURAPI.so): one
   exact C prototype per entry point, in the order the driver binds them,
   and the records the driver and the library exchange. The driver takes
   each entry point as decltype(&Name); a test library defines the same
   prototypes. Every entry point that returns int answers 0 for success, any
   other value is a library result that NurApiGetErrorMessage puts into
   words. The library calls the notification callback on a thread of its
   own. */
#ifndef WC_DEVICES_RFID_NURAPI_CONTRACT_H
#define WC_DEVICES_RFID_NURAPI_CONTRACT_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef intptr_t NUR_HANDLE;

/* Notification types: a frequency hop (second word: the hop value), stream
   data (first word: tags added to the storage; second: nonzero when the
   library stopped the stream). */
enum { NUR_NOTIFICATION_HOPEVENT = 10, NUR_NOTIFICATION_INVENTORYSTREAM = 11, NUR_NOTIFICATION_INVENTORYEX = 12 };

typedef void (*NurNotificationCallback)(NUR_HANDLE handle, uint32_t timestamp, int type, const void* data,
                                        int dataLength);

typedef struct NUR_TAG_DATA {
    uint16_t timestamp;
    int8_t rssi;
    int8_t scaledRssi;
    uint32_t frequency;
    uint16_t pc;
    uint8_t channel;
    uint8_t antennaId;
    uint8_t epcLength;
    uint8_t epc[62];
} NUR_TAG_DATA;

/* 148 bytes; its size is passed with it. The inventory-read data follows the EPC. */
typedef struct NUR_TAG_DATA_EX {
    NUR_TAG_DATA tag;
    uint8_t reserved;
    uint8_t dataLength;
    uint8_t data[70];
} NUR_TAG_DATA_EX;

typedef struct NUR_INVENTORY_RESPONSE {
    int32_t numTagsFound;
    int32_t numTagsMem;
    int32_t roundsDone;
    int32_t collisions;
    int32_t Q;
} NUR_INVENTORY_RESPONSE;

/* 120 bytes of 32-bit words; bit n of the setup flags selects word n. */
enum { NUR_SETUP_LINKFREQ = 0, NUR_SETUP_RXDEC = 1, NUR_SETUP_TXLEVEL = 2, NUR_SETUP_TXMOD = 3,
       NUR_SETUP_REGION = 4, NUR_SETUP_SELECTEDANT = 11, NUR_SETUP_OPFLAGS = 12 };
typedef struct NUR_MODULESETUP {
    int32_t words[30];
} NUR_MODULESETUP;

typedef struct NUR_CUSTEXCHANGE_PARAMS {
    uint16_t txLength;        /* bits */
    uint16_t reserved;
    uint32_t rxTimeout;       /* 20 */
    uint32_t options[9];      /* 1, 0, 0, 1, 0, 0, 0, 0, 0 */
    uint8_t bitBuffer[128];
} NUR_CUSTEXCHANGE_PARAMS;

NUR_HANDLE NurApiCreate(void);
int NurApiFree(NUR_HANDLE handle);
int NurApiConnectIntegratedReader(NUR_HANDLE handle);
int NurApiConnectSerialPort(NUR_HANDLE handle, int port, int baudRate);
int NurApiConnectSocket(NUR_HANDLE handle, const char16_t* address, int port);
int NurApiSetUsbAutoConnect(NUR_HANDLE handle, int on);
int NurApiDisconnect(NUR_HANDLE handle);
/* 0 when connected. */
int NurApiIsConnected(NUR_HANDLE handle);
int NurApiInventory(NUR_HANDLE handle, int rounds, int q, int session, NUR_INVENTORY_RESPONSE* response);
int NurApiInventoryEx(NUR_HANDLE handle, const void* parameters, const void* filters, int filterCount,
                      NUR_INVENTORY_RESPONSE* response);
int NurApiStartInventoryStream(NUR_HANDLE handle, int rounds, int q, int session);
int NurApiStopInventoryStream(NUR_HANDLE handle);
int NurApiStartInventoryEx(NUR_HANDLE handle, const void* parameters, const void* filters, int filterCount);
int NurApiStopInventoryEx(NUR_HANDLE handle);
int NurApiReadTag32(NUR_HANDLE handle, uint32_t password, int secured, uint8_t bank, uint32_t wordAddress,
                    int byteCount, uint8_t* buffer);
int NurApiReadSingulatedTag32(NUR_HANDLE handle, uint32_t password, int secured, uint8_t selectBank,
                              uint32_t selectAddress, int maskBitLength, const uint8_t* mask, uint8_t bank,
                              uint32_t wordAddress, int byteCount, uint8_t* buffer);
int NurApiWriteTag32(NUR_HANDLE handle, uint32_t password, int secured, uint8_t bank, uint32_t wordAddress,
                     int byteCount, const uint8_t* data);
int NurApiWriteSingulatedTag32(NUR_HANDLE handle, uint32_t password, int secured, uint8_t selectBank,
                               uint32_t selectAddress, int maskBitLength, const uint8_t* mask, uint8_t bank,
                               uint32_t wordAddress, int byteCount, const uint8_t* data);
int NurApiWriteEPC(NUR_HANDLE handle, uint32_t password, int secured, uint8_t selectBank, uint32_t selectAddress,
                   int maskBitLength, const uint8_t* mask, const uint8_t* newEpc, uint32_t newEpcLength);
int NurApiSetAccessPassword(NUR_HANDLE handle, uint32_t password, int secured, uint8_t selectBank,
                            uint32_t selectAddress, int maskBitLength, const uint8_t* mask, uint32_t newPassword);
int NurApiSetKillPassword(NUR_HANDLE handle, uint32_t password, int secured, uint8_t selectBank,
                          uint32_t selectAddress, int maskBitLength, const uint8_t* mask, uint32_t newPassword);
int NurApiSetLock(NUR_HANDLE handle, uint32_t password, uint8_t selectBank, uint32_t selectAddress,
                  int maskBitLength, const uint8_t* mask, uint32_t memoryMask, uint32_t action);
int NurApiKillTag(NUR_HANDLE handle, uint32_t password, uint8_t selectBank, uint32_t selectAddress,
                  int maskBitLength, const uint8_t* mask);
int NurApiGetModuleSetup(NUR_HANDLE handle, uint32_t flags, NUR_MODULESETUP* setup, int size);
int NurApiSetModuleSetup(NUR_HANDLE handle, uint32_t flags, const NUR_MODULESETUP* setup, int size);
/* The message of a library result into the buffer; its length. */
int NurApiGetErrorMessage(int error, char16_t* buffer, int capacity);
int NurApiClearTags(NUR_HANDLE handle);
int NurApiFetchTags(NUR_HANDLE handle, int includeMeta, int* tagCount);
int NurApiGetTagData(NUR_HANDLE handle, int index, NUR_TAG_DATA* tag);
int NurApiGetTagDataEx(NUR_HANDLE handle, int index, NUR_TAG_DATA_EX* tag, int size);
int NurApiSetNotificationCallback(NUR_HANDLE handle, NurNotificationCallback callback);
int NurApiInventorySelect32(NUR_HANDLE handle, int rounds, int q, int session, int invertSelect, uint8_t selectBank,
                            uint32_t selectAddress, int maskBitLength, const uint8_t* mask,
                            NUR_INVENTORY_RESPONSE* response);
int NurApiStartInventorySelectStream(NUR_HANDLE handle, int rounds, int q, int session, int invertSelect,
                                     uint8_t selectBank, uint32_t selectAddress, int maskBitLength,
                                     const uint8_t* mask);
int NurApiSetExtCarrier(NUR_HANDLE handle, int on);
int NurApiCustomExchange32(NUR_HANDLE handle, uint32_t password, int secured, NUR_CUSTEXCHANGE_PARAMS* parameters,
                           uint8_t* receiveBuffer, uint32_t* receiveLength);
int NurApiAddDWBitsToBuffer(uint8_t* buffer, uint32_t value, int bitCount);
int NurApiAddEBV32(uint8_t* buffer, uint32_t value);
int NurApiInventoryRead(NUR_HANDLE handle, int on, int type, int bank, uint32_t wordAddress, uint32_t wordCount);
int NurApiInventoryReadCtl(NUR_HANDLE handle, int on);

#ifdef __cplusplus
}
#endif

#endif
