// The fake of the M3 laser engine library (M3Scanner.dll).
#define M3_PREFIX SCAN_
#include "fake_m3_engine.inc"

M3_RECORD(Option, 20)
M3_RECORD(Symbology, 14)
M3_RECORD(UPCA, 5)
M3_RECORD(EAN13, 4)
M3_RECORD(GS1, 3)
M3_RECORD(CODE25, 20)
M3_RECORD(CODE39, 20)
