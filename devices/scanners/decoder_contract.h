/* The contract of the decoder library, "decoder.dll" (libdecoder.so): one
   exact C prototype per entry point, in the order the driver binds them.
   Results are 0 for success, else the library's code.

   The library decodes asynchronously: the driver gives it an event once
   (decInitAsyncDecode), starts a decode and the library, when the decode has
   a result, calls `signal` with the event it was given, from any thread. A
   configuration record is a row of 32-bit words: 3 words (12 bytes) or, when
   the library answers 15 for the short one, 5 words (20 bytes); word 0 is
   its size in bytes, word 1 is 1, word 2 the flags. */
#ifndef WC_DEVICES_SCANNERS_DECODER_CONTRACT_H
#define WC_DEVICES_SCANNERS_DECODER_CONTRACT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*DecoderEventSignal)(void* event);

int decConnect(void);
int decDisconnect(void);
int decInitAsyncDecode(DecoderEventSignal signal, void* event);
int decAsyncDecode(int32_t timeout, int32_t flags);
int decCancelAsyncDecode(void);
/* The label of the finished decode: at most the count decGetMaxMessageChars
   gives (bytes) into `label`, its code id, two bytes the client does not
   use, and the label's length. */
int decGetAsyncDecodeResult(uint8_t* label, uint8_t* codeId, uint8_t* aimId, uint8_t* aimModifier,
                            uint16_t* length);
int decGetMaxMessageChars(uint16_t* count);
/* id 100: every symbology. */
int decEnableDisableSymbology(int32_t id, int32_t enable);
int decReadSymbologyConfig(int32_t kind, int32_t id, uint32_t* record);
int decWriteSymbologyConfig(int32_t id, uint32_t* record);

#ifdef __cplusplus
}
#endif

#endif
