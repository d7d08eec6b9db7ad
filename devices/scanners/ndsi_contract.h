/* The contract of the NDSI scanner library, "ndsice.dll" (libndsice.so):
   the one exact C prototype of each entry point, in the order the driver
   binds them. The library calls the read callback of a client from a thread
   of its own with every label, handing back the context it was given. */
#ifndef WC_DEVICES_SCANNERS_NDSI_CONTRACT_H
#define WC_DEVICES_SCANNERS_NDSI_CONTRACT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* (a value not read, the label's type value, its bytes, their count, the
   client's context) */
typedef void (*NdsiReadCallback)(int reserved, int type, const unsigned char* label, int length, void* context);

/* The client's handle; 0 is a failure. */
uint32_t NDSI_InitClient(int reserved, NdsiReadCallback callback, void* context);
void NDSI_CloseClient(uint32_t client);
int NDSI_EnableRead(uint32_t client);
int NDSI_DisableRead(uint32_t client);
void NDSI_StartRead(uint32_t client);
void NDSI_StopRead(uint32_t client);

#ifdef __cplusplus
}
#endif

#endif
