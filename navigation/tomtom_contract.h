/* The contract of the TomTom navigator's interface library,
   "TomTomInterface.dll" (libTomTomInterface.so): one exact C prototype per
   entry point. Every entry point answers a 32-bit code: 0 for success
   (TomTomIsRunning: not 0 while TomTom runs). The coordinate, address and
   buffer functions take a first argument the client passes as 0.
   Coordinates are whole hundred-thousandths of a degree as decimal texts;
   every text is a zero-terminated 8-bit string. Strings the library hands
   out through an out pointer (set to null before the call) belong to the
   library and go back through TomTomFreeCharPBuffer. */
#ifndef WC_NAVIGATION_TOMTOM_CONTRACT_H
#define WC_NAVIGATION_TOMTOM_CONTRACT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t TomTomInitialize(void);
int32_t TomTomPutOnForeground(void);
int32_t TomTomIsRunning(void);
int32_t TomTomGetCoordinates(int32_t reserved, char** coordinate1, char** coordinate2, uint8_t flag);
int32_t TomTomGetLocationInfo(int32_t reserved, const char* coordinate1, const char* coordinate2, char** info1,
                              char** info2, char** info3, char** info4);
int32_t TomTomNavigateToCoordinates(int32_t reserved, const char* coordinate1, const char* coordinate2,
                                    const char* destination);
int32_t TomTomNavigateToAddress(int32_t reserved, const char* address1, const char* address2,
                                const char* address3, const char* address4);
int32_t TomTomNavigateToPostalCode(int32_t reserved, const char* postal1, const char* postal2,
                                   const char* postal3);
int32_t TomTomShowCoordinatesOnMap(int32_t reserved, const char* coordinate1, const char* coordinate2);
int32_t TomTomShowAddressOnMap(int32_t reserved, const char* address1, const char* address2,
                               const char* address3, const char* address4);
int32_t TomTomShowPostalCodeOnMap(int32_t reserved, const char* postal1, const char* postal2,
                                  const char* postal3);
int32_t TomTomFreeCharPBuffer(int32_t reserved, char* buffer);

#ifdef __cplusplus
}
#endif

#endif
