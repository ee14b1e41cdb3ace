#pragma once
// What every fuzz target shares: a check that stops the run on a broken
// property, so libFuzzer (or the corpus replay) saves and reports the input.

#include <cstddef>
#include <cstdio>
#include <cstdlib>

// The condition's text and place go to stderr before the abort, so a crash
// report says which property failed without a debugger.
#define FUZZ_CHECK(condition)                                                                     \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                         \
        }                                                                                         \
    } while (false)

// The libFuzzer entry point each target defines.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size);
