/*
 * Hands each libFuzzer input to the settings_file entry.
 */
#include "fuzz/FuzzMain.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzMain::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Aborts if FuzzEntries::run does not know this name.
    return fuzzMain::runOne("settings_file", data, size);
}
