/* The contract of the BHT library, "BHTLib.dll" (libBHTLib.so): one exact C
   prototype per entry point, in the order the driver binds them. Results
   are 0 for success, else the library's failure code.

   The reader is enabled with a mode ("FB", or "CB" for a read the program
   triggers) and a read-option string, both zero-terminated wide texts.
   BHT_WaitEvent waits up to `timeout` ms for the events of `mask` and
   writes the events that came into `events` (8: a label was read). */
#ifndef WC_DEVICES_SCANNERS_BHT_CONTRACT_H
#define WC_DEVICES_SCANNERS_BHT_CONTRACT_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* What BHT_GetBarInfo tells of the label read (40 bytes): the low byte of
   `codeLetter` is its code letter ('A' to 'Z'), `length` the label's length
   in characters, `identifier` its zero-terminated identifier such as "]E0". */
typedef struct BhtBarInfo {
    uint32_t codeLetter;
    uint32_t length;
    char16_t identifier[16];
} BhtBarInfo;

int BHT_EnableBar(const char16_t* mode, const char16_t* readOptions);
int BHT_DisableBar(void);
int BHT_WaitEvent(int32_t kind, int32_t mask, int32_t timeout, uint32_t* events);
/* At most `length` characters of the label into `buffer`; `read` is how many. */
int BHT_ReadBar(char16_t* buffer, int32_t length, int32_t* read);
/* `count` records (the driver asks for 1). */
int BHT_GetBarInfo(BhtBarInfo* info, int32_t* count);

#ifdef __cplusplus
}
#endif

#endif
