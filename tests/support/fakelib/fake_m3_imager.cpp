// The fake of the M3 imager library (M3Imager.dll).
#define M3_PREFIX IMAGER_
#include "fake_m3_engine.inc"

M3_RECORD(Option, 20)
M3_RECORD(Symbology, 47)
M3_RECORD(UPCA, 4)
M3_RECORD(UPCE, 4)
M3_RECORD(EAN13, 3)
M3_RECORD(EAN8, 3)
M3_RECORD(CODE39, 20)
