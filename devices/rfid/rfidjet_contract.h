/* The contract of the RFIDJet label reader library, "RFIDJetDLL.dll"
   (libRFIDJetDLL.so): one exact C prototype per entry point. Every entry
   point takes 0 first. A text the library reads from a label goes back
   through the client's text setter, which copies it into the text object
   the client handed over, so a text of any length crosses without a buffer
   of fixed size. The text to write is the client's zero-terminated UTF-16
   copy, valid during the call. Results are the library's codes; the
   actions say which mean failure. */
#ifndef WC_DEVICES_RFID_RFIDJET_CONTRACT_H
#define WC_DEVICES_RFID_RFIDJET_CONTRACT_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RfidJetText RfidJetText;
/* Replaces the text by `count` UTF-16 units. */
typedef void (*RfidJetSetText)(RfidJetText* text, const char16_t* units, int count);

int ISetLabelType(int reserved, int labelType);
int IReadIdFromTAG(int reserved, RfidJetText* text, RfidJetSetText set);
int IReadTextFromTAG(int reserved, int number1, int number2, int number3, RfidJetText* text, RfidJetSetText set);
int IWriteTextToTAG(int reserved, const char16_t* text, int number1, int number2);

#ifdef __cplusplus
}
#endif

#endif
