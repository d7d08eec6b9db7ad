/* The contract of the CipherLab reader library ("ReaderDllMobile.dll",
   "ReaderAPI.dll" or "CipherLabDllMobile.dll", libX.so): one exact C
   prototype per entry point the client looks up by name. Results are
   signed; what counts as a failure is said at each call site. Byte texts
   are in the system's ANSI code page.

   A generation-1 library has SetActiveDevice and GetReaderType; a
   generation-2 library has SetActiveBcReader, SetActiveRFIDReader,
   GetBcReaderType and DeInitReader as well. ResetReaderToDefault takes a
   device mask in generation 1; a generation-2 library takes none and the
   client passes 0.

   The configuration and preference functions take a mode (114 reads the
   reader's values into the variables, 119 writes them) and one pointer to
   a 32-bit variable per setting; each has the exact number of pointers
   its prototype lists, never a variable argument list. */
#ifndef WC_DEVICES_SCANNERS_CIPHERLAB_CONTRACT_H
#define WC_DEVICES_SCANNERS_CIPHERLAB_CONTRACT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int InitReader(void);
int DeInitReader(void);
int SetActiveDevice(int32_t deviceMask);
int SetActiveBcReader(int32_t on);
int SetActiveRFIDReader(int32_t on);
int GetReaderType(void);
int GetBcReaderType(void);
int DataOutputSettings(int32_t operation, int32_t* first, int32_t* second, int32_t* third, int32_t* fourth,
                       int32_t* fifth, char* text1, int32_t size1, char* text2, int32_t size2);
int RfidSettings(int32_t operation, int32_t* uidWanted, int32_t* dataWanted, int32_t* start, int32_t* length,
                 int32_t* zero, int32_t* five, void* unused1, void* unused2, int32_t* zeroToo);
int ResetReaderToDefault(int32_t deviceMask);
/* A label: its decode type, at most `size` bytes into `data`; the result is
   the label's length when above 0. */
int ReadBarcodeData(int32_t* decodeType, uint8_t* data, int32_t size, int32_t flags);
int GetDecodeType(void);
int GetDecodeData(uint8_t* data, int32_t size);
int GetDecodeTagType(void);
int GetDecodeRfidUID(uint8_t* data, int32_t size);
int GetDecodeRfidData(uint8_t* data, int32_t size);
/* RFID tag data: mode 1 reads the tag in the field, mode 2 `length` bytes
   from `start` of the tag whose 12-character id is given. The result is
   the count of bytes placed in the buffer, or a negative error code. */
int ReadRfidData(int32_t mode, uint8_t* buffer, int32_t size, int32_t start, int32_t length, int32_t five,
                 const char* tagId, int32_t last);
/* Writes `length` bytes of data from `start`; the count the library wrote
   goes to *count. Negative: an error code. */
int WriteRfidData(const char* data, int32_t start, int32_t length, int32_t* count, int32_t five, int32_t zero,
                  const char* tagId, int32_t last);

int Upc_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9, int32_t* v10, int32_t* v11, int32_t* v12, int32_t* v13, int32_t* v14, int32_t* v15);
int Upc_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9, int32_t* v10, int32_t* v11, int32_t* v12, int32_t* v13, int32_t* v14);
int Upc_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9, int32_t* v10, int32_t* v11, int32_t* v12, int32_t* v13, int32_t* v14);
int Upc_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9, int32_t* v10, int32_t* v11, int32_t* v12, int32_t* v13);
int Ean13UpcA_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9);
int UpcE_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8);
int EanJan_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8);
int EanJan_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9);
int EanJan_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7);
int EanJan_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6);
int Ean8_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5);
int Code39_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9);
int Code39_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9);
int Code39_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9);
int Code39_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8);
int Code39_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5);
int Code93_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3);
int Code93_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3);
int Code93_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3);
int Code93_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3);
int Code93_1D(int32_t mode, int32_t* v1);
int Interleaved2OF5_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6);
int Interleaved2OF5_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6);
int Interleaved2OF5_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6);
int Interleaved2Of5_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5);
int Interleaved25_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7);
int Industrial2OF5_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3);
int Industrial2OF5_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3);
int Industrial2OF5_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3);
int Industrial2Of5_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3);
int Industrial25_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7);
int Chinese2OF5_2D_SE4500(int32_t mode, int32_t* v1);
int Chinese2OF5_2D_4507(int32_t mode, int32_t* v1);
int Chinese2OF5_1D_SE955(int32_t mode, int32_t* v1);
int Codabar_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5);
int CodaBar_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5);
int Codabar_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5);
int Codabar_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5);
int CodaBar_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3);
int Msi_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6);
int Msi_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6);
int Msi_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6);
int Msi_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6);
int Msi_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6);
int GS1_DataBar_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4);
int GS1_DataBar_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4);
int GS1_DataBar_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4);
int GS1_DataBar_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3);
int GS1_DataBar_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9);
int Code128_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3);
int Code128_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5);
int Code128_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5);
int Code128_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3);
int Code128_1D(int32_t mode, int32_t* v1);
int Isbt128_1D(int32_t mode, int32_t* v1);
int GS1_128_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3);
int Code11_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5);
int Code11_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5);
int Code11_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5);
int PostalCode_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8);
int PostalCode_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8);
int Composite_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6);
int Composite_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6);
int Symbologies_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9, int32_t* v10, int32_t* v11, int32_t* v12);
int Symbologies_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9, int32_t* v10, int32_t* v11, int32_t* v12);
int MacroPDF_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3);
int Matrix2OF5_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6);
int Matrix2Of5_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6);
int Matrix25_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7);
int UserPreferences_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7);
int UserPreferences_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3);
int SymbologySecurityLevel_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3);
int USERPREFERENCES_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4);
int UserPreferences_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3);

#ifdef __cplusplus
}
#endif

#endif
