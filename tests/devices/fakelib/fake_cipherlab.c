/* A stand-in for the CipherLab reader library: the decode exports the form
   looks up, answering what the test set with FakeCipherLabSet. A length the
   test gives beyond the caller's buffer is reported as it is, while only what
   fits is copied. */
#include <string.h>

static int decodeType, tagType, answerLength;
static char answer[1024];
static int lastRfidSize;

void FakeCipherLabSet(int type, int tag, const char* bytes, int length) {
    decodeType = type;
    tagType = tag;
    answerLength = length;
    memset(answer, 0, sizeof answer);
    if (bytes) memcpy(answer, bytes, strlen(bytes) < sizeof answer ? strlen(bytes) : sizeof answer);
}

int FakeCipherLabLastRfidSize(void) { return lastRfidSize; }

static int Answer(unsigned char* buffer, int size) {
    if (answerLength < 0) return answerLength;
    memcpy(buffer, answer, answerLength < size ? answerLength : size);
    return answerLength;
}

int GetDecodeType(void) { return decodeType; }
int GetDecodeData(unsigned char* buffer, int size) { return Answer(buffer, size); }
int GetDecodeTagType(void) { return tagType; }
int GetDecodeRfidUID(unsigned char* buffer, int size) { return Answer(buffer, size); }
int GetDecodeRfidData(unsigned char* buffer, int size) {
    lastRfidSize = size;
    return Answer(buffer, size);
}
