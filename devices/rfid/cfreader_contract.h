/* The contract of the two CF card reader libraries, "CFReader.dll" and
   "CFReaderACG.dll" (libCFReader.so, libCFReaderACG.so): one exact C
   prototype per entry point the client calls. Both libraries export the
   same names; the ACG one has AbortContinuousRead as well. The client also
   binds the entry points it never calls (see cf_card_reader.cpp), so a
   library must export them, but their prototypes are the library's.

   Texts are zero-terminated 8-bit. GetData writes one reply line into the
   caller's buffer, which holds 256 bytes (512 for the ACG actions that
   select a protocol, list, select, read and write), ended by a zero.
   Results: nonzero for success unless said otherwise. */
#ifndef WC_DEVICES_RFID_CFREADER_CONTRACT_H
#define WC_DEVICES_RFID_CFREADER_CONTRACT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The baud setting OpenComm reads: the rate followed by one zero byte. */
typedef struct CfBaudSetting {
    int32_t rate;
    uint8_t zero;
} CfBaudSetting;

/* The ACG reader's configuration: eight bytes whose meaning is the
   library's; the client clears byte 4 only. */
typedef struct CfReaderConfig {
    uint8_t bytes[8];
} CfReaderConfig;

/* Writes the name of the port the reader was found on into the buffer
   (256 bytes, 512 for the ACG library); the result is not examined. */
int32_t DetectSerialPort(char* portName);
/* detectBaud 1: the library finds the rate (baud is null); 0: baud's rate. */
int32_t OpenComm(const char* portName, int32_t detectBaud, const CfBaudSetting* baud);
int32_t CloseComm(void);
int32_t EmptyCommRcvBuffer(void);
int32_t SetCommContRcv(int32_t on);
int32_t SetCommTimeout(int32_t timeout);
/* The low 8 bits of the result are the reader kind OpenReader takes. */
int32_t DetectReader(void);
int32_t OpenReader(uint8_t readerKind, int32_t zero);
int32_t CloseReader(void);
int32_t SendCommand(const char* command, const char* data);
/* Zero: no reply line arrived. */
int32_t GetData(char* reply);
CfReaderConfig GetReaderConfig(void);
int32_t SetReaderConfig(const CfReaderConfig* config);
int32_t AbortContinuousRead(void);

#ifdef __cplusplus
}
#endif

#endif
