/* The contract of the M3 scan engines: the laser engine "M3Scanner.dll"
   (libM3Scanner.so, entry points SCAN_) and the imager "M3Imager.dll"
   (libM3Imager.so, entry points IMAGER_), one exact C prototype per entry
   point in the order the driver binds them; the two libraries' entry points
   of one slot have the same prototype. Open, Close and every get or set
   call answer 0 for a failure; GetDeviceType answers the device type.

   Open is given the message window and the poster by which the library
   announces a decoded label (message 0x815E). Records are rows of bytes:
   the option record 20 bytes, the laser symbology record 14 and the
   imager's 47, the sub-records as the driver says. GetScanData fills two
   buffers of 2,048 bytes; the label is the second's zero-terminated wide
   text. */
#ifndef WC_DEVICES_SCANNERS_M3_CONTRACT_H
#define WC_DEVICES_SCANNERS_M3_CONTRACT_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#include "devices/scanners/vendor_post.h"

#ifdef __cplusplus
extern "C" {
#endif

int SCAN_Open(VendorPostFunction post, uintptr_t window);
int SCAN_Close(void);
int SCAN_GetDeviceType(void);
int SCAN_Read(void);
int SCAN_ReadCancel(void);
int SCAN_GetScanData(uint8_t* first, char16_t* second);
int SCAN_SetSymbologyDefault(void);
int SCAN_SetOption(uint8_t* record);
int SCAN_GetOption(uint8_t* record);
int SCAN_SetSymbology(uint8_t* record);
int SCAN_GetSymbology(uint8_t* record);
int SCAN_SetUPCA(uint8_t* record);
int SCAN_GetUPCA(uint8_t* record);
int SCAN_SetEAN13(uint8_t* record);
int SCAN_GetEAN13(uint8_t* record);
int SCAN_SetGS1(uint8_t* record);
int SCAN_GetGS1(uint8_t* record);
int SCAN_SetCODE25(uint8_t* record);
int SCAN_GetCODE25(uint8_t* record);
int SCAN_SetCODE39(uint8_t* record);
int SCAN_GetCODE39(uint8_t* record);

int IMAGER_Open(VendorPostFunction post, uintptr_t window);
int IMAGER_Close(void);
int IMAGER_GetDeviceType(void);
int IMAGER_Read(void);
int IMAGER_ReadCancel(void);
int IMAGER_GetScanData(uint8_t* first, char16_t* second);
int IMAGER_SetSymbologyDefault(void);
int IMAGER_SetOption(uint8_t* record);
int IMAGER_GetOption(uint8_t* record);
int IMAGER_SetSymbology(uint8_t* record);
int IMAGER_GetSymbology(uint8_t* record);
int IMAGER_SetUPCA(uint8_t* record);
int IMAGER_GetUPCA(uint8_t* record);
int IMAGER_SetUPCE(uint8_t* record);
int IMAGER_GetUPCE(uint8_t* record);
int IMAGER_SetEAN13(uint8_t* record);
int IMAGER_GetEAN13(uint8_t* record);
int IMAGER_SetEAN8(uint8_t* record);
int IMAGER_GetEAN8(uint8_t* record);
int IMAGER_SetCODE39(uint8_t* record);
int IMAGER_GetCODE39(uint8_t* record);
#ifdef __cplusplus
}
#endif

#endif
