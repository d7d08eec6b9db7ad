/* The contract of the EPC Gen2 reader library "RFID18K6CReader.dll"
   (libRFID18K6CReader.so): one exact C prototype per entry point; 0 is
   success unless said. Records are byte blocks in little-endian order:
     inventory result (40 bytes): 32-bit failure words at 28 and 32, the
       16-bit count of antennas at 36;
     antenna status (20 bytes): the 16-bit count of tags at 18;
     access data (330 bytes): the 16-bit length L at 0, the EPC's L - 4
       bytes from 6 (at most 324 of them).
   Tag memory addresses and counts are in bytes. */
#ifndef WC_DEVICES_RFID_RFID18K6C_CONTRACT_H
#define WC_DEVICES_RFID_RFID18K6C_CONTRACT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    kRfid18k6cCreateBlockBytes = 32,
    kRfid18k6cInventoryResultBytes = 40,
    kRfid18k6cAntennaStatusBytes = 20,
    kRfid18k6cAccessDataBytes = 330
};

int RFIDCreate(uint8_t* createBlock);
int RFIDOpen(int port);
int RFIDSetOperationMode(int mode);
int RFIDClose(int port);
int RFIDDestroy(void);
/* The three words of the parameter block, the result block, 1 and 3000. */
int RFIDInventory(uint32_t parameter0, uint32_t parameter1, uint32_t parameter2, uint8_t* result, int rounds,
                  int milliseconds);
int RFIDCancelOperation(void);
int RFIDGetAntennaStatus(int antenna, uint8_t* status);
/* Nonzero when the record was filled. */
int RFIDGetAccessData(int antenna, int tag, uint8_t* record);
int RFIDSelectEPC(const char* epc);
int RFIDDeselectEPC(void);
/* The count of bytes read into the buffer. */
int RFIDTagReadFile(int bank, int byteAddress, uint8_t* buffer, int byteCount, uint32_t password);
/* The data as hexadecimal text of hexLength characters; the count of data
   bytes written. */
int RFIDTagBlockWrite(int bank, uint32_t password, uint16_t start, int hexLength, const char* hexData);

#ifdef __cplusplus
}
#endif

#endif
