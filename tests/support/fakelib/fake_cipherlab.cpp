// The fake of the CipherLab reader library (cipherlab_contract.h), on the
// kit. The reader calls log their arguments and answer what the test set
// (GetReaderType and GetBcReaderType answer the raw engine type set as
// their result). The decode exports answer what FakeCipherLabSet gave: a
// length beyond the caller's buffer is reported as it is, while only what
// fits is copied. ReadBarcodeData hands back the current label (its code
// is the decode type). The data output's first value starts on (1). Each
// configuration function reads back what was last written to it (at first
// 1, 2, 3 ... by pointer) and logs its mode and the values it is given.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "devices/scanners/cipherlab_contract.h"
#include "fake_vendor.h"

namespace {

// Guards the variables below; Answer, Config, DataOutputSettings, GetDecodeRfidData and the test's
// side lock it.
std::mutex mutex;
// FakeCipherLabSet sets the decode type, tag type and answer length, and GetDecodeRfidData records
// the last size it was asked with; all start at 0.
int decodeType = 0, tagType = 0, answerLength = 0, lastRfidSize = 0;
// The bytes the decode exports copy out. FakeCipherLabSet zeroes it before each fill, so anything
// past the text given reads as 0.
char answer[1024];
int32_t dataOutput = 1;
// For each configuration function's name, the values it keeps between calls, one per pointer
// argument.
std::map<std::string, std::vector<int32_t>> configs;

// Shared by the decode and tag-read exports. It copies the smaller of answerLength and size but
// returns answerLength, so the caller can see its buffer was short: a length of 40 into size 16
// copies 16 bytes and returns 40. A negative length is returned as it is, with nothing copied.
int Answer(uint8_t* buffer, int32_t size) {
    std::lock_guard<std::mutex> lock(mutex);
    if (answerLength < 0) return answerLength;
    std::memcpy(buffer, answer, static_cast<std::size_t>(answerLength < size ? answerLength : size));
    return answerLength;
}

// Mode 114 reads the kept values into the caller's variables, mode 119 stores the caller's values,
// and any other mode only logs. The log line is the mode followed by each value, or "null" for a
// null pointer.
int Config(const char* name, int32_t mode, std::initializer_list<int32_t*> pointers) {
    std::string line = std::to_string(mode);
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<int32_t>& kept = configs[name];
        // The kept list grows to the number of pointers, and each new place starts at its 1-based
        // position: the first call with five pointers keeps 1 2 3 4 5.
        for (std::size_t i = kept.size(); i < pointers.size(); ++i) kept.push_back(static_cast<int32_t>(i + 1));
        std::size_t i = 0;
        for (int32_t* p : pointers) {
            // The read comes before the value is logged, so in mode 114 the line shows the value
            // written into *p.
            if (mode == 114 && p) *p = kept[i];
            line += p ? " " + std::to_string(*p) : " null";
            // The store comes after logging, so in mode 119 the line shows the given value. A null
            // pointer leaves its kept value as it was.
            if (mode == 119 && p) kept[i] = *p;
            ++i;
        }
    }
    // The lock is released before fake::Call, and the test's result for that name is what the
    // configuration function returns.
    return fake::Call(name, line.c_str());
}

}  // namespace

FAKE_ENTRY(int, InitReader, ())
FAKE_ENTRY(int, DeInitReader, ())
FAKE_ENTRY(int, SetActiveBcReader, (int32_t on), on)
FAKE_ENTRY(int, SetActiveRFIDReader, (int32_t on), on)
FAKE_ENTRY(int, GetReaderType, ())
FAKE_ENTRY(int, GetBcReaderType, ())
FAKE_ENTRY(int, ResetReaderToDefault, (int32_t mask), mask)

FAKE_EXPORT int DataOutputSettings(int32_t operation, int32_t* first, int32_t*, int32_t*, int32_t*, int32_t*, char*,
                                   int32_t, char*, int32_t) {
    // Operation 114 reads the stored first value into *first, and every other operation stores
    // *first; unlike Config, no operation here only logs. The log shows *first after that step.
    std::lock_guard<std::mutex> lock(mutex);
    if (operation == 114) *first = dataOutput;
    else dataOutput = *first;
    return fake::Call("DataOutputSettings", operation, *first);
}

FAKE_EXPORT int RfidSettings(int32_t operation, int32_t* uid, int32_t* data, int32_t* start, int32_t* length,
                             int32_t* zero, int32_t* five, void* unused1, void* unused2, int32_t* zeroToo) {
    // Each int32_t pointer is dereferenced for the log, so all must be non-null. The two void
    // pointers are logged as addresses, and nothing is stored.
    return fake::Call("RfidSettings", operation, *uid, *data, *start, *length, *zero, *five, unused1, unused2,
                      *zeroToo);
}

// A read whose result is set to 999 blocks until the test fires "release"
// (it then reads the label) or the barcode reader is deselected (it then
// fails with -1); one set to 998 ignores the deselection and only the
// release ends it.
namespace {
// deselected is only changed inside hold.Change, when the barcode reader is deselected and when a
// held read starts.
fake::Hold hold;
bool deselected = false;
}  // namespace

FAKE_EXPORT int SetActiveDevice(int32_t mask) {
    // Only the low three bits of mask count: mask 8 sets deselected, while 1, 2, 4 or any mask
    // with one of them set does not. The flag is set before the call is logged, so it is set even
    // when the test makes the call fail.
    if ((mask & 7) == 0) hold.Change([] { deselected = true; });
    return fake::Call("SetActiveDevice", mask);
}

FAKE_EXPORT int ReadBarcodeData(int32_t* type, uint8_t* data, int32_t size, int32_t flags) {
    int result = fake::Call("ReadBarcodeData", size, flags);
    // Results 999 and 998 hold the read open; any other result goes straight on.
    if (result == 999 || result == 998) {
        const bool cancellable = result == 999;
        // Clears any earlier deselection so it cannot cancel this new read; only a deselection
        // after this point counts.
        hold.Change([] { deselected = false; });
        // For a 998 read the predicate is always false, so only a release ends it. A release makes
        // the read succeed, and otherwise it fails with -1. released is set back to false, so one
        // release ends one read.
        hold.Wait([&] { return cancellable && deselected; }, [&](bool& released) {
            result = released ? 0 : -1;
            released = false;
        });
    }
    // Failures, including -1 after a deselection, return before the label is touched, so *type and
    // data are left alone.
    if (result != 0) return result;
    fake::Label label = fake::CurrentLabel();
    // Copies at most size units, each char16_t narrowed to its low byte. The return is the whole
    // label length, so a 20-unit label read with size 8 writes 8 bytes and returns 20.
    int32_t count = std::min<int32_t>(static_cast<int32_t>(label.data.size()), size);
    for (int32_t i = 0; i < count; ++i) data[i] = static_cast<uint8_t>(label.data[static_cast<std::size_t>(i)]);
    *type = label.code;
    return static_cast<int>(label.data.size());
}

// GetDecodeType and GetDecodeTagType return what FakeCipherLabSet last stored.
FAKE_EXPORT int GetDecodeType(void) { return decodeType; }
// The decode data, the tag UID and the tag data all copy the same answer.
FAKE_EXPORT int GetDecodeData(uint8_t* buffer, int32_t size) { return Answer(buffer, size); }
FAKE_EXPORT int GetDecodeTagType(void) { return tagType; }
FAKE_EXPORT int GetDecodeRfidUID(uint8_t* buffer, int32_t size) { return Answer(buffer, size); }
FAKE_EXPORT int GetDecodeRfidData(uint8_t* buffer, int32_t size) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The size is recorded for FakeCipherLabLastRfidSize before the copy, whatever the
        // answer's length.
        lastRfidSize = size;
    }
    return Answer(buffer, size);
}

// Tag data: a read logs its arguments and answers the result the test set,
// else the decode answer (its length as set, at most `size` bytes copied);
// a write logs its arguments and, unless the test set a result, reports the
// whole data written.
FAKE_EXPORT int ReadRfidData(int32_t mode, uint8_t* buffer, int32_t size, int32_t start, int32_t length,
                             int32_t five, const char* tagId, int32_t last) {
    // The buffer is not logged. A nonzero result from the test is returned in place of the answer.
    int result = fake::Call("ReadRfidData", mode, size, start, length, five, tagId, last);
    return result != 0 ? result : Answer(buffer, size);
}
FAKE_EXPORT int WriteRfidData(const char* data, int32_t start, int32_t length, int32_t* count, int32_t five,
                              int32_t zero, const char* tagId, int32_t last) {
    int result = fake::Call("WriteRfidData", data, start, length, five, zero, tagId, last);
    // On success the count is the length asked for, not the length of data; on failure *count is
    // not written.
    if (result == 0) *count = length;
    return result;
}

// The test's side: what the decode exports answer, the size the last tag
// read was asked with, and the data output's first value.
FAKE_EXPORT void FakeCipherLabSet(int type, int tag, const char* bytes, int length) {
    // Replaces the answer whole: the buffer is zeroed, then the text is copied up to its first
    // zero byte and at most 1024 bytes.
    std::lock_guard<std::mutex> lock(mutex);
    decodeType = type;
    tagType = tag;
    // The length is kept as given, apart from the text. A length longer than the text reports the
    // zero padding, and a negative one becomes the decode exports' result. A null text leaves the
    // answer all zero.
    answerLength = length;
    std::memset(answer, 0, sizeof answer);
    if (bytes) std::memcpy(answer, bytes, std::min(std::strlen(bytes), sizeof answer));
}
FAKE_EXPORT int FakeCipherLabLastRfidSize(void) {
    std::lock_guard<std::mutex> lock(mutex);
    // The size GetDecodeRfidData was last called with; 0 before any such call.
    return lastRfidSize;
}
FAKE_EXPORT int FakeCipherLabDataOutput(void) {
    std::lock_guard<std::mutex> lock(mutex);
    // The value the last non-114 DataOutputSettings call stored; 1 at first.
    return dataOutput;
}

// The configuration and preference functions.
FAKE_EXPORT int Upc_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9, int32_t* v10, int32_t* v11, int32_t* v12, int32_t* v13, int32_t* v14, int32_t* v15) { return Config("Upc_1D_SE955", mode, {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15}); }
// Each configuration function passes its own name and its pointers in order. The name keys its
// kept values and names its log entry, and the pointer count fixes how many values it keeps.
FAKE_EXPORT int Upc_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9, int32_t* v10, int32_t* v11, int32_t* v12, int32_t* v13, int32_t* v14) { return Config("Upc_2D_SE4500", mode, {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14}); }
FAKE_EXPORT int Upc_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9, int32_t* v10, int32_t* v11, int32_t* v12, int32_t* v13, int32_t* v14) { return Config("Upc_2D_4507", mode, {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14}); }
FAKE_EXPORT int Upc_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9, int32_t* v10, int32_t* v11, int32_t* v12, int32_t* v13) { return Config("Upc_1D_SM1", mode, {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13}); }
FAKE_EXPORT int Ean13UpcA_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9) { return Config("Ean13UpcA_1D", mode, {v1, v2, v3, v4, v5, v6, v7, v8, v9}); }
FAKE_EXPORT int UpcE_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8) { return Config("UpcE_1D", mode, {v1, v2, v3, v4, v5, v6, v7, v8}); }
FAKE_EXPORT int EanJan_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8) { return Config("EanJan_1D_SE955", mode, {v1, v2, v3, v4, v5, v6, v7, v8}); }
FAKE_EXPORT int EanJan_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9) { return Config("EanJan_2D_SE4500", mode, {v1, v2, v3, v4, v5, v6, v7, v8, v9}); }
FAKE_EXPORT int EanJan_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7) { return Config("EanJan_2D_4507", mode, {v1, v2, v3, v4, v5, v6, v7}); }
FAKE_EXPORT int EanJan_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6) { return Config("EanJan_1D_SM1", mode, {v1, v2, v3, v4, v5, v6}); }
// On a fresh fake, Ean8_1D in mode 114 gives 1 to 5 and logs "114 1 2 3 4 5". After a mode-119
// call that sets the first value to 9, the next 114 gives 9 2 3 4 5.
FAKE_EXPORT int Ean8_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5) { return Config("Ean8_1D", mode, {v1, v2, v3, v4, v5}); }
FAKE_EXPORT int Code39_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9) { return Config("Code39_1D_SE955", mode, {v1, v2, v3, v4, v5, v6, v7, v8, v9}); }
FAKE_EXPORT int Code39_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9) { return Config("Code39_2D_SE4500", mode, {v1, v2, v3, v4, v5, v6, v7, v8, v9}); }
FAKE_EXPORT int Code39_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9) { return Config("Code39_2D_4507", mode, {v1, v2, v3, v4, v5, v6, v7, v8, v9}); }
FAKE_EXPORT int Code39_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8) { return Config("Code39_1D_SM1", mode, {v1, v2, v3, v4, v5, v6, v7, v8}); }
// Code39_1D keeps its own five values apart from the other Code39 functions, since values are kept
// per name.
FAKE_EXPORT int Code39_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5) { return Config("Code39_1D", mode, {v1, v2, v3, v4, v5}); }
FAKE_EXPORT int Code93_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3) { return Config("Code93_1D_SE955", mode, {v1, v2, v3}); }
FAKE_EXPORT int Code93_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3) { return Config("Code93_2D_SE4500", mode, {v1, v2, v3}); }
FAKE_EXPORT int Code93_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3) { return Config("Code93_2D_4507", mode, {v1, v2, v3}); }
FAKE_EXPORT int Code93_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3) { return Config("Code93_1D_SM1", mode, {v1, v2, v3}); }
// With a single pointer, the first read in mode 114 gives 1.
FAKE_EXPORT int Code93_1D(int32_t mode, int32_t* v1) { return Config("Code93_1D", mode, {v1}); }
FAKE_EXPORT int Interleaved2OF5_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6) { return Config("Interleaved2OF5_1D_SE955", mode, {v1, v2, v3, v4, v5, v6}); }
FAKE_EXPORT int Interleaved2OF5_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6) { return Config("Interleaved2OF5_2D_SE4500", mode, {v1, v2, v3, v4, v5, v6}); }
FAKE_EXPORT int Interleaved2OF5_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6) { return Config("Interleaved2OF5_2D_4507", mode, {v1, v2, v3, v4, v5, v6}); }
FAKE_EXPORT int Interleaved2Of5_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5) { return Config("Interleaved2Of5_1D_SM1", mode, {v1, v2, v3, v4, v5}); }
FAKE_EXPORT int Interleaved25_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7) { return Config("Interleaved25_1D", mode, {v1, v2, v3, v4, v5, v6, v7}); }
FAKE_EXPORT int Industrial2OF5_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3) { return Config("Industrial2OF5_1D_SE955", mode, {v1, v2, v3}); }
FAKE_EXPORT int Industrial2OF5_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3) { return Config("Industrial2OF5_2D_SE4500", mode, {v1, v2, v3}); }
FAKE_EXPORT int Industrial2OF5_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3) { return Config("Industrial2OF5_2D_4507", mode, {v1, v2, v3}); }
FAKE_EXPORT int Industrial2Of5_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3) { return Config("Industrial2Of5_1D_SM1", mode, {v1, v2, v3}); }
FAKE_EXPORT int Industrial25_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7) { return Config("Industrial25_1D", mode, {v1, v2, v3, v4, v5, v6, v7}); }
FAKE_EXPORT int Chinese2OF5_2D_SE4500(int32_t mode, int32_t* v1) { return Config("Chinese2OF5_2D_SE4500", mode, {v1}); }
FAKE_EXPORT int Chinese2OF5_2D_4507(int32_t mode, int32_t* v1) { return Config("Chinese2OF5_2D_4507", mode, {v1}); }
FAKE_EXPORT int Chinese2OF5_1D_SE955(int32_t mode, int32_t* v1) { return Config("Chinese2OF5_1D_SE955", mode, {v1}); }
FAKE_EXPORT int Codabar_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5) { return Config("Codabar_1D_SE955", mode, {v1, v2, v3, v4, v5}); }
FAKE_EXPORT int CodaBar_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5) { return Config("CodaBar_2D_SE4500", mode, {v1, v2, v3, v4, v5}); }
FAKE_EXPORT int Codabar_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5) { return Config("Codabar_2D_4507", mode, {v1, v2, v3, v4, v5}); }
FAKE_EXPORT int Codabar_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5) { return Config("Codabar_1D_SM1", mode, {v1, v2, v3, v4, v5}); }
FAKE_EXPORT int CodaBar_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3) { return Config("CodaBar_1D", mode, {v1, v2, v3}); }
FAKE_EXPORT int Msi_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6) { return Config("Msi_1D_SE955", mode, {v1, v2, v3, v4, v5, v6}); }
FAKE_EXPORT int Msi_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6) { return Config("Msi_2D_SE4500", mode, {v1, v2, v3, v4, v5, v6}); }
FAKE_EXPORT int Msi_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6) { return Config("Msi_2D_4507", mode, {v1, v2, v3, v4, v5, v6}); }
FAKE_EXPORT int Msi_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6) { return Config("Msi_1D_SM1", mode, {v1, v2, v3, v4, v5, v6}); }
FAKE_EXPORT int Msi_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6) { return Config("Msi_1D", mode, {v1, v2, v3, v4, v5, v6}); }
FAKE_EXPORT int GS1_DataBar_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4) { return Config("GS1_DataBar_1D_SE955", mode, {v1, v2, v3, v4}); }
FAKE_EXPORT int GS1_DataBar_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4) { return Config("GS1_DataBar_2D_SE4500", mode, {v1, v2, v3, v4}); }
FAKE_EXPORT int GS1_DataBar_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4) { return Config("GS1_DataBar_2D_4507", mode, {v1, v2, v3, v4}); }
FAKE_EXPORT int GS1_DataBar_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3) { return Config("GS1_DataBar_1D_SM1", mode, {v1, v2, v3}); }
FAKE_EXPORT int GS1_DataBar_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9) { return Config("GS1_DataBar_1D", mode, {v1, v2, v3, v4, v5, v6, v7, v8, v9}); }
FAKE_EXPORT int Code128_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3) { return Config("Code128_1D_SE955", mode, {v1, v2, v3}); }
FAKE_EXPORT int Code128_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5) { return Config("Code128_2D_SE4500", mode, {v1, v2, v3, v4, v5}); }
FAKE_EXPORT int Code128_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5) { return Config("Code128_2D_4507", mode, {v1, v2, v3, v4, v5}); }
FAKE_EXPORT int Code128_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3) { return Config("Code128_1D_SM1", mode, {v1, v2, v3}); }
FAKE_EXPORT int Code128_1D(int32_t mode, int32_t* v1) { return Config("Code128_1D", mode, {v1}); }
FAKE_EXPORT int Isbt128_1D(int32_t mode, int32_t* v1) { return Config("Isbt128_1D", mode, {v1}); }
FAKE_EXPORT int GS1_128_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3) { return Config("GS1_128_1D", mode, {v1, v2, v3}); }
FAKE_EXPORT int Code11_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5) { return Config("Code11_2D_SE4500", mode, {v1, v2, v3, v4, v5}); }
FAKE_EXPORT int Code11_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5) { return Config("Code11_2D_4507", mode, {v1, v2, v3, v4, v5}); }
FAKE_EXPORT int Code11_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5) { return Config("Code11_1D_SE955", mode, {v1, v2, v3, v4, v5}); }
FAKE_EXPORT int PostalCode_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8) { return Config("PostalCode_2D_SE4500", mode, {v1, v2, v3, v4, v5, v6, v7, v8}); }
FAKE_EXPORT int PostalCode_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8) { return Config("PostalCode_2D_4507", mode, {v1, v2, v3, v4, v5, v6, v7, v8}); }
FAKE_EXPORT int Composite_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6) { return Config("Composite_2D_SE4500", mode, {v1, v2, v3, v4, v5, v6}); }
FAKE_EXPORT int Composite_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6) { return Config("Composite_2D_4507", mode, {v1, v2, v3, v4, v5, v6}); }
// Twelve pointers: a first read in mode 114 fills them with 1 to 12.
FAKE_EXPORT int Symbologies_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9, int32_t* v10, int32_t* v11, int32_t* v12) { return Config("Symbologies_2D_SE4500", mode, {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12}); }
FAKE_EXPORT int Symbologies_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7, int32_t* v8, int32_t* v9, int32_t* v10, int32_t* v11, int32_t* v12) { return Config("Symbologies_2D_4507", mode, {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12}); }
FAKE_EXPORT int MacroPDF_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3) { return Config("MacroPDF_2D_4507", mode, {v1, v2, v3}); }
FAKE_EXPORT int Matrix2OF5_2D_SE4500(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6) { return Config("Matrix2OF5_2D_SE4500", mode, {v1, v2, v3, v4, v5, v6}); }
FAKE_EXPORT int Matrix2Of5_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6) { return Config("Matrix2Of5_2D_4507", mode, {v1, v2, v3, v4, v5, v6}); }
FAKE_EXPORT int Matrix25_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7) { return Config("Matrix25_1D", mode, {v1, v2, v3, v4, v5, v6, v7}); }
FAKE_EXPORT int UserPreferences_1D_SE955(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4, int32_t* v5, int32_t* v6, int32_t* v7) { return Config("UserPreferences_1D_SE955", mode, {v1, v2, v3, v4, v5, v6, v7}); }
FAKE_EXPORT int UserPreferences_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3) { return Config("UserPreferences_2D_4507", mode, {v1, v2, v3}); }
FAKE_EXPORT int SymbologySecurityLevel_2D_4507(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3) { return Config("SymbologySecurityLevel_2D_4507", mode, {v1, v2, v3}); }
// The name is passed with its capitals as they stand, so its kept values and log entry use that
// spelling.
FAKE_EXPORT int USERPREFERENCES_1D_SM1(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4) { return Config("USERPREFERENCES_1D_SM1", mode, {v1, v2, v3, v4}); }
// UserPreferences_1D, USERPREFERENCES_1D_SM1 and UserPreferences_1D_SE955 are different names, so
// each keeps its own three, four or seven values.
FAKE_EXPORT int UserPreferences_1D(int32_t mode, int32_t* v1, int32_t* v2, int32_t* v3) { return Config("UserPreferences_1D", mode, {v1, v2, v3}); }
