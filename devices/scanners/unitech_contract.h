/* The contracts of the Unitech scanner's two libraries: the scanner API
   "USI.DLL" (libUSI.so), which announces each scan by posting its message
   with wParam 5 through the poster it was given, and the scanner-control
   library the device names, which switches the scan engine on and off.
   One exact C prototype per entry point, in the order the driver binds
   them. */
#ifndef WC_DEVICES_SCANNERS_UNITECH_CONTRACT_H
#define WC_DEVICES_SCANNERS_UNITECH_CONTRACT_H

#include <stdint.h>

#include "devices/scanners/vendor_post.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Nonzero: registered. */
int USI_Register(VendorPostFunction post, uintptr_t window, unsigned message);
void USI_Unregister(void);
/* Nonzero: done. */
int USI_EnableScan(int on);
/* Fills `length` bytes of the waiting scan and its USI symbology value. */
int USI_GetData(unsigned char* buffer, int length, int32_t* symbology);
/* The waiting scan's length in bytes; 0 or less: none. */
int USI_GetDataLength(void);
int USI_ReadOK(int32_t code);

/* The scanner-control library. */
int SetScannerOn(int on);

#ifdef __cplusplus
}
#endif

#endif
