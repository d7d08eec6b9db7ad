/* A tiny library with one entry point, for the late-binding tests. */
int FakeDeviceAnswer(void) { return 42; }
