/* The contract of the two PSION HF RFID module libraries,
   "PSION_HF_TagSys_Interface.dll" and "PSION_HF_WAP4_Interface.dll"
   (libPSION_HF_TagSys_Interface.so, libPSION_HF_WAP4_Interface.so): one
   exact C prototype per entry point. Both export IConnect, IDisconnect and
   IGetLastErrorMsg; the others are each library's own. Every entry point
   but IGetLastErrorMsg answers nonzero for success and 0 for failure.

   A tag list is written into 16 caller's buffers of 8 bytes each (an
   array of their pointers) with the count of tags; a mask is zero-
   terminated bytes. An information answer has room for 32 bytes, a command
   answer for 512. UIDs are bytes (null for none); the WAP4 calls also take
   their count. IGetLastErrorMsg answers a zero-terminated UTF-16 text the
   library owns. */
#ifndef WC_DEVICES_RFID_PSION_HF_CONTRACT_H
#define WC_DEVICES_RFID_PSION_HF_CONTRACT_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

int IConnect(void);
int IDisconnect(void);
const char16_t* IGetLastErrorMsg(void);

/* PSION_HF_TagSys_Interface.dll: ISO/IEC 15693 tags. */
int ISetTagISO15693(int a, int b, int c, int d, int e, int f, int g, int h);
int IGetTagListISO15693(int first, int second, const uint8_t* mask, uint8_t** tags, int* count);
int IGetSystemInfoISO15693(const uint8_t* uid, int* length, uint8_t* answer);
int IReadTagISO15693(int first, int count, uint8_t* buffer, const uint8_t* uid);
int IWriteTagISO15693(int first, int count, const uint8_t* bytes, const uint8_t* uid);

/* PSION_HF_WAP4_Interface.dll. */
int IGetTagList(int first, int second, const uint8_t* mask, uint8_t** tags, int* count);
int IGetTagInfo(int* first, int* second, uint8_t* answer, int* length, const uint8_t* uid, int uidCount, int* third);
int IReadTag(int first, int count, uint8_t* buffer, const uint8_t* uid, int uidCount);
int IWriteTag(int first, int count, const uint8_t* bytes, const uint8_t* uid, int uidCount);
int IExecuteCommand(const uint8_t* command, int length, uint8_t* answer, int* answerLength);

#ifdef __cplusplus
}
#endif

#endif
