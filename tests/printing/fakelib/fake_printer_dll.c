/* A stand-in for the vendor's plain-text printer library: it records every
   call, with each packet's UTF-16 text, in a log the test reads, and answers
   what the test set. Built a second time without PrnDef_TextPacketSend to
   show a library that lacks an entry point. */
#include <stdio.h>
#include <string.h>

static char calls[8192];
static int openResult = 1, addResult = 1, sendResult = 0, failSendAt = -1, printResult = 0;
static int sends;

static void Log(const char* text) {
    size_t used = strlen(calls);
    if (used + strlen(text) + 1 < sizeof calls) strcat(calls, text);
}

void FakePrinterDllSet(int open, int add, int send, int sendToFail, int print) {
    openResult = open;
    addResult = add;
    sendResult = send;
    failSendAt = sendToFail;
    printResult = print;
    sends = 0;
    calls[0] = 0;
}

const char* FakePrinterDllCalls(void) { return calls; }

int PrnDef_OpenEx(int mode) {
    char text[32];
    snprintf(text, sizeof text, "open(%d);", mode);
    Log(text);
    return openResult;
}

/* Characters above 0x7F are logged as <hex> so the test sees wide text. */
int PrnDef_TextPacketAddString(const unsigned short* packet) {
    char text[16];
    Log("add(");
    for (; *packet; ++packet) {
        if (*packet < 0x80) snprintf(text, sizeof text, "%c", (char)*packet);
        else snprintf(text, sizeof text, "<%X>", *packet);
        Log(text);
    }
    Log(");");
    return addResult;
}

#ifndef FAKE_WITHOUT_SEND
int PrnDef_TextPacketSend(void) {
    Log("send;");
    return sends++ == failSendAt ? sendResult : 0;
}
#endif

int PrnDef_PrintAndWaitComplete(int seconds) {
    char text[32];
    snprintf(text, sizeof text, "print(%d);", seconds);
    Log(text);
    return printResult;
}

int PrnDef_Close(void) {
    Log("close;");
    return 1;
}
