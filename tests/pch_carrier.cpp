// Compiles a shared precompiled header (test programs, benchmarks); holds nothing else.
