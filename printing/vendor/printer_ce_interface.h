/* The page engine behind printer types -10 and 0 and above, as this client
 * calls it. The library ("PrEngineCE.dll", libPrEngineCE.so) exports one
 * function, PrinterCECreate, which makes an engine object; the object's
 * first member points at its table of members, called directly in this
 * order. Positions and sizes are in the engine's scale mode (6:
 * millimetres). Texts are zero-terminated UTF-16. Only the results named
 * below are examined.
 *
 * DrawText draws at the text position (TextX, TextY, JustifyHoriz) and
 * moves TextY down by the text's height. DrawPicture with keepAspect 2
 * and zero sizes only measures: it gives the picture's size back through
 * width and height. SetupPrinter's outputFile is the host path of the file
 * the engine writes when the port is 8 (print to file), null otherwise.
 */
#pragma once

#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PrinterCeObject PrinterCeObject;

typedef struct PrinterCeMembers {
    void (*Release)(PrinterCeObject* engine);
    void (*DrawLine)(PrinterCeObject* engine, float x1, float y1, float x2, float y2);
    void (*EndDoc)(PrinterCeObject* engine);
    void (*KillDoc)(PrinterCeObject* engine);
    void (*NewPage)(PrinterCeObject* engine);
    void (*SelectPrinter)(PrinterCeObject* engine);
    void (*DrawCircle)(PrinterCeObject* engine, float x, float y, float radius);
    void (*DrawRect)(PrinterCeObject* engine, float x1, float y1, float x2, float y2);
    void (*DrawText)(PrinterCeObject* engine, const char16_t* text);
    void (*SetScaleMode)(PrinterCeObject* engine, int mode);
    void (*SetDrawWidth)(PrinterCeObject* engine, float width);
    void (*SetFontBold)(PrinterCeObject* engine, int on);
    void (*SetFontItalic)(PrinterCeObject* engine, int on);
    void (*SetFontStrikethru)(PrinterCeObject* engine, int on);
    void (*SetFontUnderline)(PrinterCeObject* engine, int on);
    void (*SetFontName)(PrinterCeObject* engine, const char16_t* name);
    void (*SetFontSize)(PrinterCeObject* engine, int size);
    void (*SetTextX)(PrinterCeObject* engine, float x);
    float (*GetTextY)(PrinterCeObject* engine);
    void (*SetTextY)(PrinterCeObject* engine, float y);
    /* 0 left, 1 right, 2 centre of TextX */
    void (*SetJustifyHoriz)(PrinterCeObject* engine, int justify);
    /* 0x00BBGGRR */
    void (*SetForeColor)(PrinterCeObject* engine, int color);
    void (*DrawPicture)(PrinterCeObject* engine, const char16_t* hostPath, float x, float y, float* width,
                        float* height, int keepAspect);
    /* 0 solid, 1 transparent */
    void (*SetFillStyle)(PrinterCeObject* engine, int style);
    void (*SetFillColor)(PrinterCeObject* engine, int color);
    float (*GetStringWidth)(PrinterCeObject* engine, const char16_t* text);
    float (*GetStringHeight)(PrinterCeObject* engine, const char16_t* text);
    /* modes: 3 pixels, 6 millimetres */
    float (*ConvertCoord)(PrinterCeObject* engine, float value, int fromMode, int toMode);
    void (*SetReportLevel)(PrinterCeObject* engine, int level);
    /* The results below: non-zero = success. */
    int (*SetupPrinter)(PrinterCeObject* engine, int printer, int port, int baud, const char16_t* outputFile);
    int (*SetupPaper)(PrinterCeObject* engine, int paperSize, int orientation, float width, float height,
                      float left, float top, float right, float bottom);
    int (*SetupPrinterOther)(PrinterCeObject* engine, int formFeed, float formFeedScroll, int density,
                             int handshake, int bitFlags, int compressed, int dither, int draftMode);
    int (*SetupNetPath)(PrinterCeObject* engine, const char16_t* path);
} PrinterCeMembers;

struct PrinterCeObject {
    const PrinterCeMembers* members;
};

/* Exported by the library: a new engine object, or null. */
typedef PrinterCeObject* (*PrinterCeCreateFunction)(void);

#ifdef __cplusplus
}
#endif
