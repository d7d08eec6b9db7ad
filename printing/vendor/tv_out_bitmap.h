// The page bitmap handed to tvout.dll's PrintImage: one bit per pixel, rows
// from the top, the leftmost pixel in the most significant bit, 1 = black.
// The library's functions as this client calls them:
//
//   int InitPrinter(int deviceDescriptor, int lineWidthDots)  non-zero = success
//   int PrintImage(const TvOutBitmap* bitmap, int width, int height)
//   int DeInit()
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TvOutBitmap {
    int width;
    int height;
    int stride;  // bytes per row
    const unsigned char* bits;
} TvOutBitmap;

#ifdef __cplusplus
}
#endif
