/* The contract of the Psion imager library, "PsionDLL.dll"
   (libPsionDLL.so): the one exact C prototype of each entry point, in the
   order the driver binds them. The library works in the client's
   symbology codes and calls the label callback it was given, from a thread
   of its own, with the context it was given. */
#ifndef WC_DEVICES_SCANNERS_PSION_IMAGER_CONTRACT_H
#define WC_DEVICES_SCANNERS_PSION_IMAGER_CONTRACT_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*PsionImagerLabelCallback)(void* context, const char16_t* label, int32_t code);

/* 0: an imager was found and initialised. */
int ImagerInitialize(void);
int ImagerUninitialize(void);
int ImagerConnect(void* context, PsionImagerLabelCallback callback);
int ImagerDisconnect(void* context);
int ImagerEnable(void* context);
int ImagerDisable(void* context);
/* A blocking read into `label` (at most `capacity` units with the ending
   zero): 0 a label, -1 a time-out, anything else a failure. */
int ImagerScanBarcode(char16_t* label, int capacity, int32_t* code, unsigned char softTrigger, int timeout);
int ImagerSetEnabledSymbologies(const int32_t* codes, int count);
/* At most 128 codes into `codes`; 0 on success. */
int ImagerGetEnabledSymbologies(int32_t* codes, int* count);

#ifdef __cplusplus
}
#endif

#endif
