/* The contract of the CAEN reader library, "CaenRfidLib.dll"
   (libCaenRfidLib.so): one exact C prototype per entry point, in the order
   the driver binds them, and the tag record it hands out. The driver takes
   each entry point as decltype(&Name); a test library defines the same
   prototypes. Every entry point answers 0 for success or a result code.
   Addresses and lengths are in bytes. An inventory's tag array is allocated
   by the library with malloc and released by the caller with free. */
#ifndef WC_DEVICES_RFID_CAENRFID_CONTRACT_H
#define WC_DEVICES_RFID_CAENRFID_CONTRACT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t CAEN_HANDLE;

/* 108 bytes; a pointer to one record of an inventory's array names that tag. */
typedef struct CAENRFIDTag {
    uint8_t id[64];
    int16_t length;
    char logicalSource[30];
    char readPoint[5];
    uint8_t reserved[3];
    int32_t type;             /* 3: EPC Class 1 Gen 2 (banks, passwords, lock, kill); 0: plain memory */
} CAENRFIDTag;

int CAENRFID_Init(int portKind, const char* address, CAEN_HANDLE* handle, int32_t* initWord);
int CAENRFID_End(CAEN_HANDLE handle);
int CAENRFID_InventoryTag(CAEN_HANDLE handle, const char* source, CAENRFIDTag** tags, int* count);
int CAENRFID_FilteredInventoryTag(CAEN_HANDLE handle, const char* source, const uint8_t* mask, uint8_t maskBits,
                                  uint8_t position, CAENRFIDTag** tags, int* count);
int CAENRFID_Read_C1G2(CAEN_HANDLE handle, const CAENRFIDTag* tag, uint16_t bank, int address, int length,
                       uint8_t* buffer);
int CAENRFID_SecureRead_C1G2(CAEN_HANDLE handle, const CAENRFIDTag* tag, uint16_t bank, int address, int length,
                             uint32_t password, uint8_t* buffer);
int CAENRFID_Read(CAEN_HANDLE handle, const CAENRFIDTag* tag, int address, int length, uint8_t* buffer);
int CAENRFID_Write_C1G2(CAEN_HANDLE handle, const CAENRFIDTag* tag, uint16_t bank, int address, int length,
                        const uint8_t* data);
int CAENRFID_SecureWrite_C1G2(CAEN_HANDLE handle, const CAENRFIDTag* tag, uint16_t bank, int address, int length,
                              const uint8_t* data, uint32_t password);
int CAENRFID_Write(CAEN_HANDLE handle, const CAENRFIDTag* tag, int address, int length, const uint8_t* data);
int CAENRFID_GetRFRegulation(CAEN_HANDLE handle, uint16_t* regulation);
int CAENRFID_SetRFRegulation(CAEN_HANDLE handle, uint16_t regulation);
int CAENRFID_GetPower(CAEN_HANDLE handle, int32_t* power);
int CAENRFID_SetPower(CAEN_HANDLE handle, int32_t power);
int CAENRFID_GetLBTMode(CAEN_HANDLE handle, uint16_t* mode);
int CAENRFID_SetLBTMode(CAEN_HANDLE handle, uint16_t mode);
int CAENRFID_GetQ_C1G2(CAEN_HANDLE handle, int32_t* q);
int CAENRFID_SetQ_C1G2(CAEN_HANDLE handle, int32_t q);
/* The 20-bit payload of the EPC Gen2 Lock command: mask bits 19-10, action bits 9-0. */
int CAENRFID_Lock_C1G2(CAEN_HANDLE handle, const CAENRFIDTag* tag, uint32_t payload);
int CAENRFID_SecureLock_C1G2(CAEN_HANDLE handle, const CAENRFIDTag* tag, uint32_t payload, uint32_t password);
int CAENRFID_KillTag_C1G2(CAEN_HANDLE handle, const CAENRFIDTag* tag, uint32_t password);

#ifdef __cplusplus
}
#endif

#endif
