// How long a case waits for the program, and the wait itself.
#pragma once

#include <windows.h>

#include <functional>

namespace harness {

// How long a case waits for something the program should do at once.
constexpr DWORD WAIT_MS = 15000;

// Polls the condition every 20 ms; true as soon as it holds, false when it
// still does not after timeoutMs.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = WAIT_MS);

}  // namespace harness
