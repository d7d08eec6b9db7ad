/* The contract of the RFID API3 reader library, "RFIDAPI32.dll"
   (libRFIDAPI32.so): one exact C prototype per entry point, in the order the
   driver binds them, and the records the driver and the library exchange,
   each with the fields the driver sets or reads. The driver takes each entry
   point as decltype(&Name); a test library defines the same prototypes.

   Handles are 32-bit; every entry point that returns int answers 0 for
   success. An event handle is an eventfd descriptor: the library signals it
   by writing a count to it. */
#ifndef WC_DEVICES_RFID_RFIDAPI32_CONTRACT_H
#define WC_DEVICES_RFID_RFIDAPI32_CONTRACT_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t RFID_HANDLE32;

/* Event types of RFID_RegisterEventNotification. */
enum { RFID_GPI_EVENT = 0, RFID_TAG_READ_EVENT = 1, RFID_ACCESS_STOP_EVENT = 7 };

typedef struct RFID_ERROR_INFO {
    uint32_t rfidStatusCode;
    char16_t statusDescription[260];
    char16_t vendorMessage[260];
} RFID_ERROR_INFO;

/* Allocated by RFID_AllocateTag, filled by RFID_GetReadTag and RFID_Read. */
typedef struct RFID_TAG_DATA {
    uint8_t* tagId;
    uint32_t tagIdLength;
    uint16_t antennaId;
    int8_t peakRssi;
    uint8_t* memoryBankData;
    uint32_t memoryBankDataLength;
} RFID_TAG_DATA;

typedef struct RFID_PRE_FILTER {
    uint32_t memoryBank;      /* 1: EPC */
    const uint8_t* pattern;
    uint16_t bitCount;
    uint16_t bitOffset;       /* from the start of the bank: 32 is the first EPC bit */
    uint32_t matchPattern;    /* 2 */
    uint32_t filterAction;    /* 2 */
} RFID_PRE_FILTER;

typedef struct RFID_READ_ACCESS {
    uint32_t memoryBank;
    uint16_t offset;
    uint16_t count;
    uint32_t accessPassword;
} RFID_READ_ACCESS;

typedef struct RFID_WRITE_ACCESS {
    uint32_t memoryBank;
    uint16_t offset;
    const uint8_t* data;
    uint16_t dataLength;
    uint32_t accessPassword;
} RFID_WRITE_ACCESS;

typedef struct RFID_PASSWORD_WRITE {
    const uint32_t* password;
    uint16_t passwordLength;  /* 4 */
    uint32_t accessPassword;
} RFID_PASSWORD_WRITE;

/* Privileges: 0 no change, 1 lock, 2 permanent lock, 3 permanent unlock, 4 unlock. */
enum { RFID_LOCK_KILL_PASSWORD = 0, RFID_LOCK_ACCESS_PASSWORD = 1, RFID_LOCK_EPC = 2, RFID_LOCK_TID = 3,
       RFID_LOCK_USER = 4 };
typedef struct RFID_LOCK {
    uint32_t privileges[5];
    uint32_t accessPassword;
} RFID_LOCK;

typedef struct RFID_KILL {
    uint32_t killPassword;
} RFID_KILL;

typedef struct RFID_HOP_TABLE {
    uint16_t index;
    uint16_t frequencyCount;
    const uint32_t* frequencies;
} RFID_HOP_TABLE;

/* The driver sets size (sizeof the record) and version 8; the library fills the rest. */
typedef struct RFID_READER_CAPS {
    uint32_t size;
    uint32_t version;
    uint16_t receiveSensitivityCount;
    const uint32_t* receiveSensitivities;
    uint16_t transmitPowerCount;
    const uint16_t* transmitPowers;
    uint8_t hopping;
    uint16_t hopTableCount;
    const RFID_HOP_TABLE* hopTables;
    uint16_t fixedFrequencyCount;
    const uint32_t* fixedFrequencies;
} RFID_READER_CAPS;

typedef struct RFID_SINGULATION_CONTROL {
    uint32_t session;
    uint16_t tagPopulation;
} RFID_SINGULATION_CONTROL;

typedef struct RFID_GPI_EVENT_DATA {
    uint16_t port;
    uint8_t state;
} RFID_GPI_EVENT_DATA;

int RFID_GetLastErrorInfoW(RFID_HANDLE32 handle, RFID_ERROR_INFO* info);
/* 0 connected (handle set); 101 another connection exists; 102 the host cannot be resolved. */
int RFID_ConnectW(RFID_HANDLE32* handle, const char16_t* host, uint32_t port, uint32_t timeout, void* options);
int RFID_Disconnect(RFID_HANDLE32 handle);
int RFID_RegisterEventNotification(RFID_HANDLE32 handle, uint32_t eventType, intptr_t event);
int RFID_DeregisterEventNotification(RFID_HANDLE32 handle, uint32_t eventType);
int RFID_PurgeTags(RFID_HANDLE32 handle, uint32_t flags);
int RFID_PerformInventory(RFID_HANDLE32 handle, void* pullTrigger, void* antennaInfo, void* triggerInfo,
                          void* reserved);
int RFID_StopInventory(RFID_HANDLE32 handle);
RFID_TAG_DATA* RFID_AllocateTag(RFID_HANDLE32 handle);
int RFID_DeallocateTag(RFID_HANDLE32 handle, RFID_TAG_DATA* tag);
/* 0 while it hands over the next queued tag. */
int RFID_GetReadTag(RFID_HANDLE32 handle, RFID_TAG_DATA* tag);
int RFID_AddPreFilter(RFID_HANDLE32 handle, uint16_t antenna, const RFID_PRE_FILTER* filter, uint32_t* index);
int RFID_DeletePreFilter(RFID_HANDLE32 handle, uint16_t antenna, uint32_t index);
/* Without a tag id the read is started and ends with the access-stop event. */
int RFID_Read(RFID_HANDLE32 handle, const uint8_t* tagId, uint32_t tagIdLength, const RFID_READ_ACCESS* access,
              void* antennaInfo, void* triggerInfo, RFID_TAG_DATA* tag, void* reserved);
int RFID_GetLastAccessResult(RFID_HANDLE32 handle, uint32_t* successCount, uint32_t* failureCount);
int RFID_Write(RFID_HANDLE32 handle, const uint8_t* tagId, uint32_t tagIdLength, const RFID_WRITE_ACCESS* access,
               void* antennaInfo, void* triggerInfo, void* reserved);
int RFID_WriteAccessPassword(RFID_HANDLE32 handle, const uint8_t* tagId, uint32_t tagIdLength,
                             const RFID_PASSWORD_WRITE* password, void* antennaInfo, void* reserved);
int RFID_WriteKillPassword(RFID_HANDLE32 handle, const uint8_t* tagId, uint32_t tagIdLength,
                           const RFID_PASSWORD_WRITE* password, void* antennaInfo, void* reserved);
int RFID_Lock(RFID_HANDLE32 handle, const uint8_t* tagId, uint32_t tagIdLength, const RFID_LOCK* lock,
              void* antennaInfo, void* triggerInfo, void* reserved);
int RFID_Kill(RFID_HANDLE32 handle, const uint8_t* tagId, uint32_t tagIdLength, const RFID_KILL* kill,
              void* antennaInfo, void* triggerInfo, void* reserved);
int RFID_GetReaderCapsW(RFID_HANDLE32 handle, RFID_READER_CAPS* caps);
int RFID_GetAntennaConfig(RFID_HANDLE32 handle, uint16_t antenna, uint16_t* receiveSensitivityIndex,
                          uint16_t* transmitPowerIndex, uint16_t* transmitFrequencyIndex);
int RFID_SetAntennaConfig(RFID_HANDLE32 handle, uint16_t antenna, uint16_t receiveSensitivityIndex,
                          uint16_t transmitPowerIndex, uint16_t transmitFrequencyIndex);
int RFID_GetSingulationControl(RFID_HANDLE32 handle, uint16_t antenna, RFID_SINGULATION_CONTROL* control);
int RFID_SetSingulationControl(RFID_HANDLE32 handle, uint16_t antenna, const RFID_SINGULATION_CONTROL* control);
int RFID_EnableGPIPort(RFID_HANDLE32 handle, uint16_t port, int enable);
int RFID_GetGPIState(RFID_HANDLE32 handle, uint16_t port, uint8_t* enabled, uint32_t* state);
int RFID_SetGPOState(RFID_HANDLE32 handle, uint16_t port, int state);
int RFID_GetGPOState(RFID_HANDLE32 handle, uint16_t port, uint8_t* state);
int RFID_GetEventData(RFID_HANDLE32 handle, uint32_t eventType, RFID_GPI_EVENT_DATA* data);

#ifdef __cplusplus
}
#endif

#endif
