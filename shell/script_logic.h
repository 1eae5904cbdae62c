// What scripts ask of a running moritelda: the registered messages of the
// change-request window and the command line of a second moritelda.exe that
// passes them on. No platform types, so that they are tested natively.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace moritelda {

// The registered messages of the change-request window, besides the change
// message.
constexpr const char* GOTO_MESSAGE_NAME = "WM_MORITELDA_GOTO";
constexpr const char* MOVE_MESSAGE_NAME = "WM_MORITELDA_MOVE";
constexpr const char* QUERY_MESSAGE_NAME = "WM_MORITELDA_QUERY";
// Every window to the desktop shown; answered with the number of windows
// brought, or -1 when refused or dropped.
constexpr const char* GATHER_MESSAGE_NAME = "WM_MORITELDA_GATHER";

// A move message's lParam: the target (1 to 4, -1 next, -2 previous), plus
// 0x100 to follow the window there. Empty for any other value.
struct MoveRequest {
    std::int32_t target;
    bool follow;
};
std::optional<MoveRequest> DecodeMoveRequest(std::intptr_t lParam);

// The exit codes of a second moritelda.exe started with a request.
constexpr int EXIT_DONE = 0;              // --current gives the desktop, 1 to 4
constexpr int EXIT_NOT_RUNNING = 100;     // no moritelda runs
constexpr int EXIT_REFUSED = 101;         // refused or dropped (the settings window is shown, a switch is under way, no task)
constexpr int EXIT_BAD_ARGUMENTS = 102;   // the command line is not understood
constexpr int EXIT_NO_ANSWER = 103;       // the running moritelda did not answer in time

// A request of the command line, as the message that carries it.
struct ScriptRequest {
    enum Kind { Goto, Change, Move, Current, Gather } kind;
    std::intptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// The words after the program's path. No option (no word that begins with
// "--"): no request, the program starts as usual; words before the first
// option are taken for the rest of a program path given without quotes.
// Options that are no request: bad is set. The requests: --goto N, --next,
// --prev, --move N|next|prev [--follow], --current, --gather.
struct ParsedCommandLine {
    std::optional<ScriptRequest> request;
    bool bad = false;
};
ParsedCommandLine ParseScriptArguments(const std::vector<std::string>& arguments);

// The words of a command line after the program's path, as Windows programs
// split them: blanks separate, double quotes group, a backslash escapes a
// quote.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// The exit code for the running program's answer to a request.
int ExitCodeForAnswer(ScriptRequest::Kind kind, std::intptr_t answer);

}  // namespace moritelda
