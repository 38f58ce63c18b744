#pragma once

#include <cstddef>
#include <cstdint>

// The shared body of every fuzz target: a private HOME and XDG folders, removed at exit, and an
// application object, made once; then each input goes to the named entry.
namespace fuzzMain {
void initialise(int* argc, char*** argv);
int runOne(const char* target, const uint8_t* data, size_t size);
} // namespace fuzzMain
