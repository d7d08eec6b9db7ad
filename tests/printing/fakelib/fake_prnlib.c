/* A stand-in for the prnlib printer library: every call is written to a log
   the test reads back (one line per call, texts with their control
   characters as \xHH), and each function answers what the test set.
   PRNTextOut answers from a list, one entry per call, then 0. Built a second
   time without PRNBMPOut to show a missing function. */
#include <stdio.h>
#include <string.h>

static char callLog[65536];
static int openResult, initResult, propertyResult, continuation, bmpResult, lastError;
static int textResults[16];
static int textResultCount, textCalls;

static void Log(const char* line) {
    size_t used = strlen(callLog);
    if (used + strlen(line) + 2 < sizeof callLog) {
        strcat(callLog, line);
        strcat(callLog, "\n");
    }
}

static void LogText(const char* name, const unsigned short* text, int length) {
    char line[4096];
    size_t at = (size_t)snprintf(line, sizeof line, "%s %d ", name, length);
    for (int i = 0; text && text[i] && at + 8 < sizeof line; ++i) {
        if (text[i] >= 0x20 && text[i] < 0x7F) line[at++] = (char)text[i];
        else at += (size_t)snprintf(line + at, sizeof line - at, "\\x%02X", text[i]);
    }
    line[at] = '\0';
    Log(line);
}

void FakePrnLibReset(int open, int init, int property, int continued, int bmp, int error) {
    callLog[0] = '\0';
    openResult = open;
    initResult = init;
    propertyResult = property;
    continuation = continued;
    bmpResult = bmp;
    lastError = error;
    textResultCount = 0;
    textCalls = 0;
}

void FakePrnLibTextResults(const int* results, int count) {
    textResultCount = count < 16 ? count : 16;
    memcpy(textResults, results, sizeof(int) * (size_t)textResultCount);
    textCalls = 0;
}

const char* FakePrnLibLog(void) { return callLog; }

int PRNOpen(void) { Log("PRNOpen"); return openResult; }
int PRNClose(void) { Log("PRNClose"); return 0; }
int PRNInitializePrinter(void) { Log("PRNInitializePrinter"); return initResult; }
int PRNGetLastError(void) { Log("PRNGetLastError"); return lastError; }

int PRNGetPrinterProperty(int* a, int* b, int* c, int* d, int* e, int* f, int* g) {
    Log("PRNGetPrinterProperty");
    *a = *b = *c = *d = *e = *f = 0;
    *g = continuation;
    return propertyResult;
}

int PRNTextOut(int length, const unsigned short* text) {
    LogText("PRNTextOut", text, length);
    const int call = textCalls++;
    return call < textResultCount ? textResults[call] : 0;
}

#ifndef FAKE_PRNLIB_WITHOUT_BMPOUT
int PRNBMPOut(const unsigned short* path) {
    LogText("PRNBMPOut", path, 0);
    return bmpResult;
}
#endif
