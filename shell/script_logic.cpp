/*
 * Turns a script's command line into one request and its answer into an exit code.
 * SplitCommandLine cuts the line into words, and ParseScriptArguments matches them to a
 * ScriptRequest whose value holds a desktop, a direction or a move target. For a move, the value
 * also carries the FOLLOW flag, which DecodeMoveRequest reads back out of the message's lParam on
 * the receiving side. ExitCodeForAnswer then maps the reply to the script's exit code.
 */
#include "shell/script_logic.h"

namespace moritelda {

namespace {

// Added to a move target to ask that the switch follow the window: 2 + 0x100 = 258 decodes as
// target 2 with follow, and -1 + 0x100 = 255 decodes as next with follow.
constexpr std::intptr_t FOLLOW = 0x100;

// Desktops 1 to 4, or -1 and -2, the values the parser gives "next" and "prev".
bool IsMoveTarget(std::intptr_t value) { return (value >= 1 && value <= 4) || value == -1 || value == -2; }

std::optional<std::int32_t> DesktopNumber(const std::string& text) {
    // Only a single digit from 1 to 4 counts, so "01", "5" and "" give nothing.
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '4') return text[0] - '0';
    return std::nullopt;
}

}  // namespace

std::optional<MoveRequest> DecodeMoveRequest(std::intptr_t lParam) {
    // Sums with FOLLOW lie between 254 and 260, so they never match the plain test first.
    if (IsMoveTarget(lParam)) return MoveRequest{static_cast<std::int32_t>(lParam), false};
    if (IsMoveTarget(lParam - FOLLOW)) return MoveRequest{static_cast<std::int32_t>(lParam - FOLLOW), true};
    return std::nullopt;
}

ParsedCommandLine ParseScriptArguments(const std::vector<std::string>& words) {
    ParsedCommandLine parsed;
    // Words before the first option are the rest of a program path given
    // without quotes ("C:\Program Files\..." split at its blank), as a
    // shortcut may start the program.
    std::size_t first = 0;
    while (first < words.size() && words[first].compare(0, 2, "--") != 0) ++first;
    // For the words "Files\app.exe", "--goto", "3", the arguments start at "--goto".
    const std::vector<std::string> arguments(words.begin() + static_cast<std::ptrdiff_t>(first), words.end());
    if (arguments.empty()) return parsed;
    const std::string& verb = arguments[0];
    const std::size_t count = arguments.size();
    if (verb == "--goto" && count == 2) {
        if (const auto desktop = DesktopNumber(arguments[1])) {
            parsed.request = ScriptRequest{ScriptRequest::Goto, 0, *desktop};
        }
    } else if ((verb == "--next" || verb == "--prev") && count == 1) {
        // A change carries -1 for next and -2 for prev.
        parsed.request = ScriptRequest{ScriptRequest::Change, 0, verb == "--next" ? -1 : -2};
    } else if (verb == "--gather" && count == 1) {
        parsed.request = ScriptRequest{ScriptRequest::Gather, 0, 0};
    } else if (verb == "--current" && count == 1) {
        parsed.request = ScriptRequest{ScriptRequest::Current, 0, 0};
    } else if (verb == "--move" && (count == 2 || (count == 3 && arguments[2] == "--follow"))) {
        std::intptr_t target = 0;
        if (const auto desktop = DesktopNumber(arguments[1])) target = *desktop;
        else if (arguments[1] == "next") target = -1;
        else if (arguments[1] == "prev") target = -2;
        // A target word that is neither 1 to 4 nor next or prev leaves the request empty, so it
        // counts as bad.
        if (target != 0) parsed.request = ScriptRequest{ScriptRequest::Move, 0, target + (count == 3 ? FOLLOW : 0)};
    }
    parsed.bad = !parsed.request;
    return parsed;
}

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        // A backslash before a quote gives a literal quote and does not open or close a quoted
        // part.
        if (c == '\\' && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
            word += '"';
            inWord = true;
            ++i;
        } else if (c == '"') {
            // Marking the word begun lets a bare "" give an empty word.
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

int ExitCodeForAnswer(ScriptRequest::Kind kind, std::intptr_t answer) {
    // The current desktop itself becomes the exit code.
    if (kind == ScriptRequest::Current) return answer >= 1 && answer <= 4 ? static_cast<int>(answer) : EXIT_REFUSED;
    // A gather that found every window here already brought none.
    if (kind == ScriptRequest::Gather) return answer >= 0 ? EXIT_DONE : EXIT_REFUSED;
    // For goto, change and move, an answer of 0 means the request was refused.
    return answer != 0 ? EXIT_DONE : EXIT_REFUSED;
}

}  // namespace moritelda
