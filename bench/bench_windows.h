// What the benchmark programs share: a window maker process that owns the
// task windows (so that they belong to neither moritelda nor the bench, as the
// user's applications would), the collection of its windows, and timing.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "harness.h"

namespace bench {

// The class of the task windows; their titles are "bench task <number>".
extern const char TASK_CLASS[];

// The window maker's message loop: the whole of a bench program started with
// --windows. It makes plain top-level task windows on request. With more than
// one thread, window number i is made and served by thread i mod threads,
// each with a message loop of its own, as that many programs would serve
// their windows; with one, the maker's main thread serves them all.
int RunWindowMaker(int threads = 1);

// Asks the maker to make count windows numbered first..first+count-1 and
// waits until all of them exist and are visible; out holds them in that order.
bool MakeWindows(const harness::Program& maker, int first, int count, std::vector<HWND>& out);

// Makes the maker's window sleep for ms inside the first message of its next
// change of show state (WM_SHOWWINDOW, or WM_SIZE when it is minimized or
// restored), as a program that stops answering in the middle of a switch
// does; its thread and every other window of that thread hang with it. False
// when the window did not take the request.
bool HangAtNextShow(HWND window, DWORD ms);
// True once the window has begun the sleep asked of it (or was asked none).
bool HangStarted(HWND window);

// Ends moritelda as its quit command does; false, with what went wrong in
// failure, when it did not end with exit code 0.
bool QuitMoritelda(harness::Program& app, std::string& failure);

LONGLONG Now();
double TicksToMs(LONGLONG ticks);
double Median(std::vector<double> values);

}  // namespace bench
