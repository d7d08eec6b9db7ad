/* The contract of the Nordic ID device library, "NordicIDDLL.dll"
   (libNordicIDDLL.so): one exact C prototype per entry point, in the order
   the binding resolves them. Every entry point takes a first argument the
   client passes as 0 and answers 0 for success, else the library's code.
   Names, commands and texts are zero-terminated UTF-16; a length that a
   get call takes is the room on entry and the length on return. Texts and
   byte buffers the library hands out are given back through IFreeMemoryT
   and IFreeMemoryB. */
#ifndef WC_DEVICES_NORDIC_ID_CONTRACT_H
#define WC_DEVICES_NORDIC_ID_CONTRACT_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uintptr_t NordicIdHandle;

int IInitialize(int32_t reserved, NordicIdHandle* handle, const char16_t* interfaceName);
int IUninitialize(int32_t reserved, NordicIdHandle handle);
int IFreeMemoryT(int32_t reserved, char16_t* text);
int IFreeMemoryB(int32_t reserved, uint8_t* bytes);
int IRFIDSelectTagType(int32_t reserved, NordicIdHandle handle, const char16_t* tagType);
int IRFIDGetTagIDList(int32_t reserved, NordicIdHandle handle, char16_t** first, char16_t** second, int32_t* count);
int IRFIDSelectTag(int32_t reserved, NordicIdHandle handle, int32_t number, const char16_t* tag);
int IRFIDReadTag(int32_t reserved, NordicIdHandle handle, int32_t first, int32_t second, int32_t third,
                 uint8_t** data, int32_t* length);
int IRFIDWriteTag(int32_t reserved, NordicIdHandle handle, int32_t first, int32_t second, const uint8_t* data,
                  int32_t length);
int IGetValueBin(int32_t reserved, NordicIdHandle handle, const char16_t* name, uint8_t* buffer, int32_t* length);
int ISetValueBin(int32_t reserved, NordicIdHandle handle, const char16_t* name, const uint8_t* buffer,
                 int32_t length);
int IGetValueString(int32_t reserved, NordicIdHandle handle, const char16_t* name, char16_t* buffer,
                    int32_t* length);
int ISetValueString(int32_t reserved, NordicIdHandle handle, const char16_t* name, const char16_t* value);
int IGetValueDWORD(int32_t reserved, NordicIdHandle handle, const char16_t* name, uint32_t* value);
int ISetValueDWORD(int32_t reserved, NordicIdHandle handle, const char16_t* name, uint32_t value);
int IGetValueInt(int32_t reserved, NordicIdHandle handle, const char16_t* name, int32_t* value);
int ISetValueInt(int32_t reserved, NordicIdHandle handle, const char16_t* name, int32_t value);
int IGetValueBool(int32_t reserved, NordicIdHandle handle, const char16_t* name, int32_t* value);
int ISetValueBool(int32_t reserved, NordicIdHandle handle, const char16_t* name, int32_t value);
int IExecute(int32_t reserved, NordicIdHandle handle, const char16_t* command);
int ISaveProfile(int32_t reserved, NordicIdHandle handle, const char16_t* profile);
int ILoadProfile(int32_t reserved, NordicIdHandle handle, const char16_t* profile);

#ifdef __cplusplus
}
#endif

#endif
