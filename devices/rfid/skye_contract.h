/* The contract of the EPC Gen2 and ISO 18000-6B reader library
   "SkyeDll.dll" (libSkyeDll.so): one exact C prototype per entry point; a
   nonzero result is success. Texts are zero-terminated 8-bit texts; tag
   data and ids travel as hexadecimal text. Answers are written into the
   caller's buffer of kSkyeAnswerBytes, terminator included. A Gen2 address
   is the bank's decimal digits followed by the start word's, at least
   three of them. */
#ifndef WC_DEVICES_RFID_SKYE_CONTRACT_H
#define WC_DEVICES_RFID_SKYE_CONTRACT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { kSkyeAnswerBytes = 512 };

/* One tag of an inventory (56 bytes). */
typedef struct SkyeTagRecord {
    char id[52];     /* zero-terminated within the field */
    int32_t type;
} SkyeTagRecord;

int OpenPort(int port, int baudRate);
int ClosePort(void);
int InventoryTag(int32_t* count);
/* Fills as many records as the last inventory counted. */
int GetTags(SkyeTagRecord* tags);
int ReadGen2Block(const char* address, int words, char* answer);
int ReadISO180006BBlock(const char* start, int length, const char* tagId, char* answer);
int WriteGen2Block(const char* address, int words, const char* hexData);
int WriteISO180006BBlock(const char* start, int bytes, const char* tagId, const char* hexData);
int SendAccessPass(const char* password);
int GetPowerLevel(int32_t* value);
int GetFrequency(int which, char* answer);
int GetHopChannelSpacing(char* answer);
int GetListenBeforeTalk(int32_t* value);
int GetLibraryVersion(char* answer);
int GetFWVersion(char* answer);
int SetPowerLevel(int32_t value, int flag);
int SetFrequency(int which, const char* value, int flag);
int SetHopChannelSpacing(const char* value, int flag);
int SetListenBeforeTalk(int32_t value, int flag);

#ifdef __cplusplus
}
#endif

#endif
