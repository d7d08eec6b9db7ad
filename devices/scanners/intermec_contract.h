/* The contract of the Intermec wrapper library, "IntermecDLL.dll"
   (libIntermecDLL.so): the one exact C prototype of each export, in the
   order the driver binds them. Every call returns 0 on success; the
   wrapper's failures are its own nonzero (often positive) codes.

   The labels of an asynchronous scan travel through a queue the client
   owns: for each label the wrapper's thread hands the label to the queue
   function it was given (which copies it under the queue's lock, so nodes
   and texts are made and freed by the client alone), then posts the
   message with wParam = the label's key through the poster it was given.
   Texts and arrays the wrapper hands out are its own memory and go back
   through IFreeWCharP and IFreeIntP. */
#ifndef WC_DEVICES_SCANNERS_INTERMEC_CONTRACT_H
#define WC_DEVICES_SCANNERS_INTERMEC_CONTRACT_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#include "devices/scanners/vendor_post.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct IntermecScanQueue IntermecScanQueue;
/* Queues a label of `length` UTF-16 units under `key`; 0 when queued. */
typedef int (*IntermecQueueLabel)(IntermecScanQueue* queue, uint32_t key, const char16_t* label, int length,
                                  int32_t symbology);

int IFreeWCharP(char16_t* text);
int IFreeIntP(int32_t* array);
/* The last error as wrapper-owned text (null for none). */
char16_t* IGetMsgLastErrorBuff(uint32_t api);
int IInitialize(uint32_t* api);
int IUninitialize(uint32_t api);
/* Two wrapper-owned lists joined by the separator, and the device count. */
int IEnumDevices(uint32_t api, char16_t** first, char16_t** second, int* count, const char16_t* separator);
int IConnect(uint32_t api, int first, int second);
int IDisconnect(uint32_t api);
int IEnable(uint32_t api, IntermecScanQueue* queue, IntermecQueueLabel queueLabel, VendorPostFunction post,
            uintptr_t window, unsigned message);
int IDisable(uint32_t api);
/* A blocking read: the label into `buffer` (at most `capacity` units), its
   length in units and the wrapper's symbology id. */
int IScanBarcode(uint32_t api, char16_t* buffer, int capacity, int* dataLength, int32_t* symbology, int timeout,
                 int softTrigger);
int ISetEnabledSymbologies(uint32_t api, const int32_t* ids, int count);
int IGetEnabledSymbologies(uint32_t api, int32_t** ids, int* count);
int ISendConfigurationCommand(uint32_t api, const char* command, int length);
/* The reply's bytes into `reply` (at most `capacity`) and their count. */
int IGetConfigurationCommand(uint32_t api, const char* command, int length, char* reply, int capacity,
                             int* replyLength);

#ifdef __cplusplus
}
#endif

#endif
