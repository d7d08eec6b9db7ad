// Release builds pack the program's relative relocations (see
// CMakeLists.txt). The loader accepts packed relocations only in a program
// that depends on the C library's version that brought them; this reference
// to that version's marker symbol makes the link record the dependency.
extern "C" const char packed_relocations_version;
__asm__(".symver packed_relocations_version, GLIBC_ABI_DT_RELR@GLIBC_ABI_DT_RELR");

[[gnu::used]] const void* const packedRelocationsVersionReference = &packed_relocations_version;
