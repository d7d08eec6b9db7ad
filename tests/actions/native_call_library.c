/* The native library the native call tests load: small exported functions
   that give back what they received, change what they were handed by
   address, and return texts, numbers and null. */
#include <stdint.h>
#include <string.h>

uint64_t WordOf(uint64_t word) { return word; }
int Add3(int a, int b, int c) { return a + b + c; }
float Half(float value) { return value / 2; }
float TwoAndAQuarter(void) { return 2.25f; }
int Bump(int* value) { return ++*value; }
int Length(const char* text) { return (int)strlen(text); }
int WideLength(const uint16_t* text) {
    int n = 0;
    while (text[n]) ++n;
    return n;
}
void Upper(char* text) {
    for (; *text; ++text) {
        if (*text >= 'a' && *text <= 'z') *text = (char)(*text - 32);
    }
}
const char* Greeting(void) { return "hello"; }
const uint16_t* WideGreeting(void) {
    static const uint16_t text[] = {'h', 'i', 0};
    return text;
}
const char* Nothing(void) { return 0; }

struct Record {
    int a;
    char b;
    int c;
};
void Touch(struct Record* record) {
    record->a += 1;
    record->b += 1;
    record->c += 1;
}

#pragma pack(push, 1)
struct PackedRecord {
    int a;
    char b;
    int c;
};
#pragma pack(pop)
void TouchPacked(struct PackedRecord* record) {
    record->a += 10;
    record->b += 10;
    record->c += 10;
}

/* Counts its calls from the library's load on. */
static int calls;
int Counter(void) { return ++calls; }
