/* A stand-in for the PrinterCE engine library's raw-text port object: it
   logs every call, with the texts it is given, and opens a port or not as
   the test set. */
#include <stdio.h>
#include <string.h>

static char calls[16384];
static int createOk = 1, errVal = 1, objects;

static void Log(const char* text) {
    if (strlen(calls) + strlen(text) + 1 < sizeof calls) strcat(calls, text);
}

void FakeAsciiEngineSet(int create, int portOpens) {
    createOk = create;
    errVal = portOpens;
    calls[0] = 0;
}

const char* FakeAsciiEngineCalls(void) { return calls; }
int FakeAsciiEngineObjects(void) { return objects; }

void* AsciiCE2_Create(void) {
    Log("create;");
    if (!createOk) return 0;
    ++objects;
    return &objects;
}

int AsciiCE2_SelectPort(void* object, int port, int baudrate, int handshake, int* result) {
    char text[64];
    (void)object;
    snprintf(text, sizeof text, "select(%d,%d,%d);", port, baudrate, handshake);
    Log(text);
    *result = errVal;
    return 0;
}

/* Characters above 0x7F are logged as <hex> so the test sees wide text. */
int AsciiCE2_Text(void* object, const unsigned short* text) {
    char unit[16];
    (void)object;
    Log("text(");
    for (; *text; ++text) {
        if (*text < 0x80) snprintf(unit, sizeof unit, "%c", (char)*text);
        else snprintf(unit, sizeof unit, "<%X>", *text);
        Log(unit);
    }
    Log(");");
    return 0;
}

int AsciiCE2_ClosePort(void* object) {
    (void)object;
    Log("close;");
    return 0;
}

void AsciiCE2_Release(void* object) {
    (void)object;
    --objects;
    Log("release;");
}
