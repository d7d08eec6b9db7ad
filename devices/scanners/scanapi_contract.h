/* The contract of the ScanAPI library, "ScanAPI.dll" (libScanAPI.so): the
   one exact C prototype of each entry point, in the order the driver binds
   them. The library is event-driven: it calls the device callback it was
   given from a thread of its own with each label, time-out and failure. */
#ifndef WC_DEVICES_SCANNERS_SCANAPI_CONTRACT_H
#define WC_DEVICES_SCANNERS_SCANAPI_CONTRACT_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Events of the device callback. */
enum ScanApiEvent {
    kScanApiLabelText = 1,   /* data: a zero-ended UTF-16 label; value: the ScanAPI symbology id */
    kScanApiTimeout = 2,
    kScanApiWrongMessage = 10,
    kScanApiLabelBytes = 11  /* data: the label's bytes; value: bits 0-7 the id, 8-23 the length */
};

typedef int (*ScanApiDeviceCallback)(int eventType, uint32_t value, const void* data);

int ScanAPI_Initialize(ScanApiDeviceCallback callback, uintptr_t window, unsigned message);
int ScanAPI_UnInitialize(void);
int ScanAPI_SendCommand(int command, int value, int reserved);
int32_t ScanAPI_GetLastErrorCode(void);
/* Writes the last error text, at most `capacity` units. */
int ScanAPI_GetLastErrorText(char16_t* buffer, int capacity);

#ifdef __cplusplus
}
#endif

#endif
