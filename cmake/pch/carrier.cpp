// Compiles a shared precompiled header (engine and window libraries, test
// programs, benchmarks); holds nothing else.
