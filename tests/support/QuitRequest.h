#pragma once

#include <functional>

// Runs the action inside an event loop and tells whether the program asked to quit meanwhile (the
// loop ends with code 0 before the time-out). Once asked, Qt ends every later event loop at once:
// only the last test of a program may use it.
bool quitRequested(const std::function<void()>& action, int timeoutMs = 15000);
