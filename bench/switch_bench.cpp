// How long one desktop switch of the real moritelda.exe takes under Wine, with
// and without the minimize before each hide, next to the least work any switch
// must do on the same windows; when the windows reach their states and when
// the program answers; whether each desktop comes back in the stacking order
// and with the active window it was left with; where the program's time goes;
// and what one window that hangs in the middle of a switch costs.
//
//   switch_bench.exe [--rounds R] [--blocks B] [--hang N] [--hang-programs P] [--hang-windows W]
//                    [--hang-ms MS] [--hang-rounds K] [--hang-only] [--layout one|many|both]
//                    [--poll-pause MS] [--indicator] [--floating] [N...]
//       (default: R = 10, B = 3, hang case at N = 30 (0: none) with P = 1 hung program of W = 1
//        window sleeping MS = 3000 ms in K = 3 switches each way, both layouts, N = 10 30 60 120;
//        --hang-only: the hang case alone, without the switch tables;
//        --poll-pause: how long the state watcher sleeps before it looks at a window again that was not
//        yet in its state; 0, the default, only yields; --indicator: both moritelda series show the
//        switch indicator after each switch, "SwitchIndicator=1"; --floating: both show the floating
//        switcher, always on top, instead of the tray icon, "SetSkin 2,0")
//   switch_bench.exe --windows [--threads T]  (the window maker, started by the bench)
//
// For each N and layout a window maker (a second copy of this program, so
// that the tasks belong to neither moritelda nor the bench, as the user's
// applications would) makes N windows, N/2 for desktop 1 and N/2 for
// desktop 2. In the layout "one" a single thread makes and serves them all, as
// one program would; in "many" window i is made and served by thread i mod 10,
// each with its own message loop, as ten programs would serve theirs. Four
// series then run on these same windows, in B interleaved blocks (the order
// turning from block to block), so that a machine whose load changes during
// the run weighs on all four alike:
//  - moritelda: a fresh moritelda.exe (tray display, default settings, so
//    every leaving window is minimized before it is hidden);
//  - moritelda without minimize: the same with "MinimizeOnHide=0";
//  - the design floor: the bench itself reads the stacking order and the
//    active window of the desktop it leaves, does SW_FORCEMINIMIZE and SW_HIDE
//    for each leaving window, then SW_SHOWNOACTIVATE (which restores it from
//    minimized) for each arriving one, one SetWindowPos each to put them back
//    in the order they were left in, and SetForegroundWindow for the window
//    that was active there;
//  - the bare floor: the same without the minimize.
// Each moritelda block takes the windows on as a user's desktop grows: the
// desktop-2 windows are hidden before its start, it switches to desktop 2,
// they are shown again so that it takes them onto desktop 2, it switches back;
// then each switch is one change message to the change-request window, which
// answers when the switch is done. Each block, of the program and of the
// floors alike, begins with one untimed round each way, so that every
// desktop has been left once as described below before it is compared.
//
// Before each switch the user, as it were, activates one window of the
// desktop shown (the bench asks for it, and it comes to the top), and the
// bench reads that desktop's stacking order and active window. Two clocks run
// from the request on: the reply, until the program answers (for a floor:
// until its last call returns), and the state, until a second thread of the
// bench, polling IsWindowVisible and IsIconic of every window, first sees all
// arriving windows shown and not minimized and all leaving ones hidden. At
// the answer the bench checks that exactly the arriving windows are visible,
// none of them minimized, and the leaving ones hidden minimized or not as the
// series hides them; a wrong state is a fault. After a short settle it
// compares the arriving desktop's stacking order and the active window with
// the ones it was left with, and counts them; a wrong order is measured, not a
// fault. After each timed moritelda switch it reads the program's account of
// that switch (test builds answer MORITELDA_TEST_PHASE), for the breakdown by
// phase.
//
// The hang case runs one more moritelda (with minimize) at one N, where P
// further window makers, each a program of its own, make W windows each of
// desktop 2 (the first window maker makes the rest, on one thread). Before
// some switches (K each way) the first window of each of those programs is
// made to sleep MS ms inside the first message of its next change of show
// state (WM_SHOWWINDOW, or WM_SIZE as it is minimized or restored), and the
// program's other windows hang with it: as they leave, as they arrive. The
// switch must not wait for them beyond the program's bound (1 s without
// progress for the whole switch, however many programs hang); once the hangs
// have ended, the next two switches must leave every window in its right
// state. By default one program of one window sleeps 3 s; with
// --hang-programs 8 --hang-ms 4000, eight programs stop answering at once.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_windows.h"
#include "harness.h"

namespace {

constexpr DWORD SWITCH_LIMIT_MS = 30000;  // a switch that takes longer is reported as hung
constexpr DWORD SETTLE_MS = 50;           // pause between switches, for the taskbar to catch up
// After the answer, how long the windows may still take to reach their states
// before the switch counts as wrong.
constexpr DWORD STATE_AFTER_REPLY_MS = 5000;
constexpr int TAKE_ON_TRIES = 3;          // fresh programs a block tries until one takes the windows on right
constexpr DWORD TOUCH_WAIT_MS = 2000;     // for the user's window to become active and come to the top
// The hang case: how many programs hang, with how many windows each, how long
// the first window of each sleeps in its WM_SHOWWINDOW, in how many switches
// each way; and whether the switch tables are left out.
struct HangPlan {
    int programs = 1;
    int windowsEach = 1;
    DWORD ms = 3000;
    int rounds = 3;
    bool only = false;
};
HangPlan hangPlan;
// The program waits at most 1 s per operation for late windows (its bound);
// a switch with the hang that costs more than that beyond the same switch
// without it went past the bound.
constexpr double SETTLE_BOUND_MS = 1000.0;
// A switch with the hang that costs this much more than without it waited for
// the hung windows (the rest is slack for a loaded machine).
constexpr double HANG_EXTRA_LIMIT_MS = 2000.0;

using bench::Median;
using bench::Now;
using bench::TicksToMs;

enum Series { MINIMIZE, NO_MINIMIZE, DESIGN_FLOOR, BARE_FLOOR, SERIES_COUNT };
const char* const SERIES_NAMES[SERIES_COUNT] = {"moritelda", "moritelda without minimize", "design floor",
                                                "bare floor"};
// The series' names in the BENCH lines.
const char* const SERIES_KEYS[SERIES_COUNT] = {"moritelda", "nominimize", "design_floor", "bare_floor"};

// Who makes and serves the task windows.
enum Layout { ONE_THREAD, MANY_THREADS, LAYOUT_COUNT };
constexpr int MANY_THREADS_COUNT = 10;
const char* const LAYOUT_KEYS[LAYOUT_COUNT] = {"one", "many"};
const char* const LAYOUT_TITLES[LAYOUT_COUNT] = {
    "one program: one thread makes and serves all N windows",
    "many programs: window i is made and served by thread i mod 10, each with its own message loop"};

// How long the state watcher sleeps after a window that is not yet in its
// state before it looks again (0: it only yields).
DWORD pollPauseMs = 0;
// With --indicator the program shows its switch indicator after each switch.
bool indicatorOn = false;
// With --floating the program shows its floating switcher, a window always on
// top, instead of the tray icon: under Wine each raise then goes through the
// band always on top.
bool floatingOn = false;

// The program's account of one switch, by the numbers MORITELDA_TEST_PHASE
// takes: the phases and the total in microseconds, then three counts, then the
// time after the answer (the switcher's picture and the tray icon).
constexpr int FIGURE_COUNT = 13;
constexpr int PHASE_COUNT = 8;  // the figures before the total
enum Figure { TOTAL = 8, PROBES = 9, ASKED = 10, LATE = 11, AFTER = 12 };
const char* const FIGURE_NAMES[FIGURE_COUNT] = {"walk",    "prune",      "journal",  "ask",
                                                "settle",  "restack",    "places",   "activate",
                                                "total",   "probes",     "asked",    "late",
                                                "after"};

struct Account {
    double figures[FIGURE_COUNT] = {};  // times in ms, counts as they are
};

// The task windows of one measurement, as the desktops hold them.
struct Desktops {
    std::vector<HWND> desktop1, desktop2;

    // Desktop d, counted from 0.
    const std::vector<HWND>& Of(int d) const { return d == 0 ? desktop1 : desktop2; }
};

// The number in a task window's title, or -1 for another window.
int NumberOf(HWND window) {
    int number = -1;
    if (window == nullptr || std::sscanf(harness::WindowTextA(window).c_str(), "bench task %d", &number) != 1)
        return -1;
    return number;
}

std::string NameOf(HWND window) {
    if (window == nullptr) return "none";
    const int number = NumberOf(window);
    if (number >= 0) return "task " + std::to_string(number);
    return "a window of class \"" + harness::ClassNameA(window) + "\"";
}

// What went wrong in the checks of one series.
struct Faults {
    // Whether the series hides the leaving windows minimized: the check holds
    // each series to its own kind, so that a setting not in force shows.
    bool leavingMinimized = true;
    int checks = 0;
    int badSwitches = 0;
    std::string firstReport;
    std::vector<std::string> laterReports;  // the next few, for a pattern

    // Exactly the arriving windows visible, none of them minimized, and the
    // leaving ones hidden as the series hides them; the excused windows (late
    // on purpose) is not looked at. False when something was wrong.
    bool Check(const std::string& what, int round, const std::vector<HWND>& arriving,
               const std::vector<HWND>& leaving, const std::vector<HWND>& excused = {}) {
        const auto isExcused = [&excused](HWND w) {
            return std::find(excused.begin(), excused.end(), w) != excused.end();
        };
        ++checks;
        int shownLeaving = 0, wrongKindLeaving = 0, hiddenArriving = 0, minimizedArriving = 0, goneWindows = 0;
        std::string wrong;  // the numbers of the windows in a wrong state
        const auto mark = [&wrong](HWND w, int& count) {
            ++count;
            wrong += " " + std::to_string(NumberOf(w));
        };
        for (HWND w : leaving) {
            if (isExcused(w)) continue;
            if (!IsWindow(w)) ++goneWindows;
            else if (IsWindowVisible(w)) mark(w, shownLeaving);
            else if ((IsIconic(w) != FALSE) != leavingMinimized) mark(w, wrongKindLeaving);
        }
        for (HWND w : arriving) {
            if (isExcused(w)) continue;
            if (!IsWindow(w)) ++goneWindows;
            else if (!IsWindowVisible(w)) mark(w, hiddenArriving);
            else if (IsIconic(w)) mark(w, minimizedArriving);
        }
        if (shownLeaving == 0 && wrongKindLeaving == 0 && hiddenArriving == 0 && minimizedArriving == 0 &&
            goneWindows == 0) {
            return true;
        }
        char text[384];
        std::snprintf(text, sizeof text,
                      "%s, round %d: %d of %zu leaving windows still visible and %d hidden %s, %d of %zu arriving "
                      "windows hidden and %d minimized, %d windows destroyed",
                      what.c_str(), round, shownLeaving, leaving.size(), wrongKindLeaving,
                      leavingMinimized ? "without being minimized" : "minimized", hiddenArriving, arriving.size(),
                      minimizedArriving, goneWindows);
        Note(text + (wrong.empty() ? std::string() : "; tasks" + wrong.substr(0, 80)));
        return false;
    }

    // A switch that went wrong in another way.
    void Note(const std::string& report) {
        ++badSwitches;
        if (firstReport.empty()) firstReport = report;
        else if (laterReports.size() < 4) laterReports.push_back(report);
    }
};

// How often a desktop came back as it was left, and the first time it did not.
struct Tally {
    int right = 0;
    int checks = 0;
    std::string firstWrong;

    void Count(bool isRight, const std::string& what) {
        ++checks;
        if (isRight) ++right;
        else if (firstWrong.empty()) firstWrong = what;
    }
    std::string Text() const { return std::to_string(right) + "/" + std::to_string(checks); }
};

struct SeriesResult {
    std::vector<double> switches;  // the replies
    std::vector<double> states;
    std::vector<double> fullPolls;  // how long the watcher's last, complete poll took
    std::vector<double> figures[FIGURE_COUNT];  // moritelda's series only
    Faults faults;
    Tally stacking, active;
    int missedTouches = 0;  // the user's window did not become the active one on top
    int takeOnsAgain = 0;   // blocks started again since their take-on went wrong

    void Add(double ms, const Account* account) {
        switches.push_back(ms);
        if (account == nullptr) return;
        for (int i = 0; i < FIGURE_COUNT; ++i) figures[i].push_back(account->figures[i]);
    }
    double FigureMedian(int figure) const { return Median(figures[figure]); }
};

struct Result {
    int n = 0;
    Layout layout = ONE_THREAD;
    bool done = false;
    std::string failure;  // why the measurement stopped, when it did
    SeriesResult series[SERIES_COUNT];
};

// One way of the hang case: the same switch without and with the hang.
struct HangWay {
    SeriesResult normal, hung;
};

struct HangResult {
    int n = 0;
    bool done = false;
    std::string failure;
    HangWay leaves, arrives;
    Faults during;  // the switches with the hang, the hung programs' windows excused
    Faults after;   // the two switches after each hang
    Faults normal;  // the rest
    int missedHangs = 0;  // switches after which the hung window had not begun its sleep
};

// Describes a message box the program shows, if any: the usual reason for a
// change message that is never answered.
std::string DescribeMessageBox(DWORD processId) {
    harness::MessageBoxView box;
    if (!harness::WaitForMessageBox(processId, box, 200)) return "no message box";
    return "message box \"" + box.caption + "\": \"" + box.text + "\"";
}

// The windows of both desktops as a block starts from: desktop 1 shown,
// desktop 2 hidden, none minimized (a program that quit leaves some so).
void Arrange(const Desktops& desktops) {
    for (const auto* list : {&desktops.desktop1, &desktops.desktop2}) {
        for (HWND w : *list) {
            if (IsIconic(w)) ShowWindow(w, SW_SHOWNOACTIVATE);
        }
    }
    for (HWND w : desktops.desktop1) ShowWindow(w, SW_SHOWNOACTIVATE);
    for (HWND w : desktops.desktop2) ShowWindow(w, SW_HIDE);
}

// Watches, from a thread of its own, for the moment a switch has put every
// window in its state: the arriving ones shown and not minimized, the leaving
// ones hidden. It looks at one window at a time, round and round, and stays on
// a window until it holds; the state is reached at the first look that
// completes a full round of windows that all held, so the time is late by at
// most the length of one such round (FullPollMs).
class StateWatch {
public:
    StateWatch(const std::vector<HWND>& arriving, const std::vector<HWND>& leaving) {
        for (HWND w : arriving) wanted_.push_back({w, true});
        for (HWND w : leaving) wanted_.push_back({w, false});
        go_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~StateWatch() {
        InterlockedExchange(&stop_, 1);
        SetEvent(go_);
        if (thread_ != nullptr) {
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
        }
        CloseHandle(go_);
    }
    StateWatch(const StateWatch&) = delete;
    StateWatch& operator=(const StateWatch&) = delete;

    // Starts the clock and the watch; the moment it started.
    LONGLONG Go() {
        start_ = Now();
        SetEvent(go_);
        return start_;
    }
    // The time from Go to the state, or a negative value when the windows did
    // not all hold within waitMs from now.
    double Wait(DWORD waitMs) {
        if (thread_ == nullptr) return -1.0;
        if (WaitForSingleObject(thread_, waitMs) != WAIT_OBJECT_0) {
            InterlockedExchange(&stop_, 1);
            WaitForSingleObject(thread_, INFINITE);
        }
        return heldAt_ != 0 ? TicksToMs(heldAt_ - start_) : -1.0;
    }
    double FullPollMs() const { return TicksToMs(fullPoll_); }

private:
    struct Wanted {
        HWND window;
        bool shown;
    };

    static DWORD WINAPI Run(void* self) {
        static_cast<StateWatch*>(self)->Poll();
        return 0;
    }

    void Poll() {
        WaitForSingleObject(go_, INFINITE);
        const std::size_t total = wanted_.size();
        std::size_t i = 0, held = 0;
        LONGLONG roundStart = 0;
        while (total > 0 && InterlockedCompareExchange(&stop_, 0, 0) == 0) {
            const Wanted& w = wanted_[i];
            const bool visible = IsWindowVisible(w.window) != FALSE;
            if (w.shown ? visible && !IsIconic(w.window) : !visible) {
                if (held == 0) roundStart = Now();
                if (++held == total) {
                    heldAt_ = Now();
                    fullPoll_ = heldAt_ - roundStart;
                    return;
                }
                i = (i + 1) % total;
            } else {
                held = 0;
                Sleep(pollPauseMs);
            }
        }
    }

    std::vector<Wanted> wanted_;
    HANDLE go_ = nullptr;
    HANDLE thread_ = nullptr;
    volatile LONG stop_ = 0;
    LONGLONG start_ = 0;
    LONGLONG heldAt_ = 0;
    LONGLONG fullPoll_ = 0;
};

// The user's side of a block's switches. Before leaving a desktop the user
// activates one of its windows, which comes to the top, as a click on it
// does; on coming back they expect the desktop as they left it: its windows in
// the same stacking order, the same window active.
class UserView {
public:
    explicit UserView(const Desktops& desktops) : desktops_(desktops) {}

    // The click on a window of desktop d (another one each time); false when
    // it did not become the active window on top of its desktop in time.
    bool Touch(int d) {
        const std::vector<HWND>& windows = desktops_.Of(d);
        if (windows.empty()) return true;
        const HWND window = windows[(turns_[d]++ * 7 + 3) % windows.size()];
        SwitchToThisWindow(window, TRUE);
        return harness::WaitUntil(
            [&] {
                if (GetForegroundWindow() != window) return false;
                const std::vector<HWND> order = harness::StackingOrder(windows);
                return !order.empty() && order.front() == window;
            },
            TOUCH_WAIT_MS);
    }

    // Desktop d as the user leaves it, read just before the switch away.
    void Leave(int d) {
        left_[d] = true;
        order_[d] = harness::StackingOrder(desktops_.Of(d));
        active_[d] = GetForegroundWindow();
    }

    // Compares desktop d, just come back, with how it was left, and counts
    // into out when given.
    void Arrive(int d, SeriesResult* out, const std::string& what) {
        if (!left_[d] || out == nullptr) return;
        const std::vector<HWND> now = harness::StackingOrder(desktops_.Of(d));
        out->stacking.Count(now == order_[d], what + ": " + DescribeOrders(order_[d], now));
        const HWND active = GetForegroundWindow();
        out->active.Count(active == active_[d],
                          what + ": left with " + NameOf(active_[d]) + " active, came back with " + NameOf(active));
    }

private:
    // Where two stacking orders (top first) part, by the windows' numbers.
    static std::string DescribeOrders(const std::vector<HWND>& left, const std::vector<HWND>& now) {
        std::size_t from = 0;
        while (from < left.size() && from < now.size() && left[from] == now[from]) ++from;
        const auto numbers = [from](const std::vector<HWND>& order) {
            std::string text;
            for (std::size_t i = from; i < order.size() && i < from + 12; ++i)
                text += " " + std::to_string(NumberOf(order[i]));
            if (order.size() > from + 12) text += " ...";
            return text;
        };
        return "from place " + std::to_string(from + 1) + " (top: 1) of " + std::to_string(left.size()) +
               " left as" + numbers(left) + ", came back as" + numbers(now);
    }

    const Desktops& desktops_;
    int turns_[2] = {0, 0};
    bool left_[2] = {false, false};
    std::vector<HWND> order_[2];
    HWND active_[2] = {nullptr, nullptr};
};

// One switch of a block away from desktop `from`, as a user makes it: a
// click on one of its windows, the switch itself (`act`, which sets the
// moment of the reply and returns false, with the reason in failure, when
// there was none), the check of the states at the reply, the wait for the
// state, and after a settle the comparison with how the arriving desktop was
// left. Timed and counted into out when `counted`; the states are checked
// always.
template <typename Act>
bool UserSwitch(UserView& user, const Desktops& desktops, int from, const std::string& label, int round,
                bool counted, SeriesResult& out, Act act) {
    const int to = 1 - from;
    if (!user.Touch(from) && counted) ++out.missedTouches;
    Sleep(SETTLE_MS);
    user.Leave(from);
    StateWatch watch(desktops.Of(to), desktops.Of(from));
    const LONGLONG start = watch.Go();
    LONGLONG answeredAt = 0;
    if (!act(answeredAt)) return false;
    const bool rightAtReply = out.faults.Check(label, round, desktops.Of(to), desktops.Of(from));
    const double state = watch.Wait(STATE_AFTER_REPLY_MS);
    if (state < 0 && rightAtReply) {
        out.faults.Note(label + ", round " + std::to_string(round) + ": the windows were right at the answer, " +
                        "but the watcher never saw them all in their states");
    }
    if (counted) {
        out.Add(TicksToMs(answeredAt - start), nullptr);
        if (state >= 0) {
            out.states.push_back(state);
            out.fullPolls.push_back(watch.FullPollMs());
        }
    }
    Sleep(SETTLE_MS);
    user.Arrive(to, counted ? &out : nullptr, label + ", round " + std::to_string(round));
    return true;
}

// One fresh moritelda.exe in the case directory, driven by change messages.
class ProgramRun {
public:
    static constexpr LPARAM NEXT = -1, PREVIOUS = -2;

    // Writes the settings file (tray display, so no first-run notice) and
    // starts the program; false with the reason when its change-request
    // window does not come.
    bool Start(const harness::CaseDir& dir, bool minimize, std::string& failure) {
        std::string settings = floatingOn ? "SetSkin 2,0\r\nStart=3\r\n" : "SetSkin 3,0\r\n";
        if (!minimize) settings += "MinimizeOnHide=0\r\n";
        if (indicatorOn) settings += "SwitchIndicator=1\r\n";
        dir.Write("moritelda.ini", settings);
        app_ = std::make_unique<harness::Program>(dir.File("moritelda.exe"));
        changeWindow_ = harness::WaitForWindow(app_->ProcessId(), "moritelda_keycom", nullptr, harness::WAIT_MS, false);
        if (changeWindow_ == nullptr) {
            failure = "moritelda's change-request window did not appear (" + DescribeMessageBox(app_->ProcessId()) + ")";
            return false;
        }
        changeMessage_ = RegisterWindowMessageA("WM_MORITELDA_CHANGE");
        phaseMessage_ = RegisterWindowMessageA("MORITELDA_TEST_PHASE");
        return true;
    }

    // Sends the change message and waits for the answer; the moment of the
    // answer in answeredAt, or false (and the reason) when it did not come
    // within the limit.
    bool Ask(LPARAM direction, LONGLONG& answeredAt, std::string& failure) {
        DWORD_PTR result = 0;
        const LRESULT answered =
            SendMessageTimeoutA(changeWindow_, changeMessage_, 0, direction, SMTO_NORMAL, SWITCH_LIMIT_MS, &result);
        answeredAt = Now();
        if (answered) return true;
        failure = std::string("moritelda did not answer the change message ") +
                  (direction == NEXT ? "going to desktop 2" : "going to desktop 1") + " within " +
                  std::to_string(SWITCH_LIMIT_MS / 1000) + " s (" + DescribeMessageBox(app_->ProcessId()) +
                  (app_->Running() ? ", still running)" : ", no longer running)");
        return false;
    }

    // One switch after a settle; the time until the program answered, or a
    // negative value (and the reason) when it did not answer within the limit.
    double Switch(LPARAM direction, std::string& failure) {
        Sleep(SETTLE_MS);
        const LONGLONG start = Now();
        LONGLONG answeredAt = 0;
        return Ask(direction, answeredAt, failure) ? TicksToMs(answeredAt - start) : -1.0;
    }

    // The program's account of its last switch.
    bool ReadAccount(Account& account, std::string& failure) {
        for (int i = 0; i < FIGURE_COUNT; ++i) {
            DWORD_PTR figure = 0;
            if (!SendMessageTimeoutA(changeWindow_, phaseMessage_, static_cast<WPARAM>(i), 0, SMTO_NORMAL,
                                     harness::WAIT_MS, &figure)) {
                failure = "moritelda did not answer MORITELDA_TEST_PHASE (a build without the test hooks?)";
                return false;
            }
            account.figures[i] = i <= TOTAL || i == AFTER ? static_cast<double>(figure) / 1000.0 : static_cast<double>(figure);
        }
        return true;
    }

    // The first switches of a block: desktop 1 holds the windows shown at the
    // start; desktop 2 gets the others, shown while it is the current one.
    // Ends on desktop 1; held tells whether every window was then where it
    // belongs.
    bool TakeOn(const Desktops& desktops, Faults& faults, bool& held, std::string& failure) {
        if (Switch(NEXT, failure) < 0) return false;
        held = faults.Check("taking on, 1->2", 0, {}, desktops.desktop1);
        for (HWND w : desktops.desktop2) ShowWindow(w, SW_SHOWNOACTIVATE);
        if (Switch(PREVIOUS, failure) < 0) return false;
        held = faults.Check("taking on, 2->1", 0, desktops.desktop1, desktops.desktop2) && held;
        return true;
    }

    // Ends the program as its quit command does.
    bool Quit(std::string& failure) { return bench::QuitMoritelda(*app_, failure); }

private:
    std::unique_ptr<harness::Program> app_;
    HWND changeWindow_ = nullptr;
    UINT changeMessage_ = 0;
    UINT phaseMessage_ = 0;
};

// One block of a moritelda series: a fresh program, the windows taken on,
// one untimed round (so that each desktop has been left once by the user
// before it is compared, with windows the program knows already), then
// `rounds` timed switches each way.
//
// A take-on that left a window where it does not belong counts as a fault;
// the block then starts again with a fresh program (TAKE_ON_TRIES in all), as
// every later switch of the block would otherwise be measured on desktops
// other than the bench's.
bool ProgramBlock(const harness::CaseDir& dir, bool minimize, const Desktops& desktops, int rounds,
                  SeriesResult& out, std::string& failure) {
    std::unique_ptr<ProgramRun> program;
    for (int attempt = 1;; ++attempt) {
        Arrange(desktops);
        program = std::make_unique<ProgramRun>();
        bool held = false;
        if (!program->Start(dir, minimize, failure) || !program->TakeOn(desktops, out.faults, held, failure))
            return false;
        if (held || attempt == TAKE_ON_TRIES) break;
        ++out.takeOnsAgain;
        if (!program->Quit(failure)) return false;
    }
    ProgramRun& run = *program;
    UserView user(desktops);
    const std::string name = SERIES_NAMES[minimize ? MINIMIZE : NO_MINIMIZE];
    for (int round = 0; round <= rounds; ++round) {
        for (int from : {0, 1}) {
            const LPARAM direction = from == 0 ? ProgramRun::NEXT : ProgramRun::PREVIOUS;
            const auto ask = [&run, &failure, direction](LONGLONG& answeredAt) {
                return run.Ask(direction, answeredAt, failure);
            };
            if (!UserSwitch(user, desktops, from, name + (from == 0 ? " 1->2" : " 2->1"), round, round > 0, out,
                            ask)) {
                return false;
            }
            if (round == 0) continue;
            Account account;
            if (!run.ReadAccount(account, failure)) return false;
            for (int i = 0; i < FIGURE_COUNT; ++i) out.figures[i].push_back(account.figures[i]);
        }
    }
    return run.Quit(failure);
}

// What the floor read of each desktop as it left it.
struct FloorMemory {
    bool read[2] = {false, false};
    std::vector<HWND> order[2];
    HWND active[2] = {nullptr, nullptr};
};

// The least work of a switch away from desktop `from`: read its stacking order
// and active window, minimize (with minimize, as moritelda does by default)
// and hide its windows, show the arriving ones, restack them top down in the
// order they were left in (as listed, the first time) and activate the one
// that was active there.
void FloorSwitch(const Desktops& desktops, int from, bool minimize, FloorMemory& memory) {
    const int to = 1 - from;
    memory.read[from] = true;
    memory.order[from] = harness::StackingOrder(desktops.Of(from));
    memory.active[from] = GetForegroundWindow();
    for (HWND w : desktops.Of(from)) {
        if (minimize) ShowWindow(w, SW_FORCEMINIMIZE);
        ShowWindow(w, SW_HIDE);
    }
    const std::vector<HWND>& arriving = memory.read[to] ? memory.order[to] : desktops.Of(to);
    for (HWND w : arriving) ShowWindow(w, SW_SHOWNOACTIVATE);
    HWND above = HWND_TOP;
    for (HWND w : arriving) {
        SetWindowPos(w, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above = w;
    }
    const HWND active = memory.active[to];
    if (memory.read[to] && std::find(arriving.begin(), arriving.end(), active) != arriving.end())
        SetForegroundWindow(active);
}

// One block of a floor series: one untimed round (the windows come from the
// arrangement, not from a switch of this kind), then `rounds` timed ones.
void FloorBlock(bool minimize, const Desktops& desktops, int rounds, SeriesResult& out) {
    Arrange(desktops);
    UserView user(desktops);
    FloorMemory memory;
    const std::string name = SERIES_NAMES[minimize ? DESIGN_FLOOR : BARE_FLOOR];
    for (int round = 0; round <= rounds; ++round) {
        for (int from : {0, 1}) {
            UserSwitch(user, desktops, from, name + (from == 0 ? " 1->2" : " 2->1"), round, round > 0, out,
                       [&](LONGLONG& answeredAt) {
                           FloorSwitch(desktops, from, minimize, memory);
                           answeredAt = Now();
                           return true;
                       });
        }
    }
}

// The rounds of block b when `rounds` are spread over `blocks`.
int RoundsOfBlock(int rounds, int blocks, int b) { return rounds / blocks + (b < rounds % blocks ? 1 : 0); }

void MeasureOne(int n, Layout layout, int rounds, int blocks, Result& result) {
    result.n = n;
    result.layout = layout;
    const int half = n / 2;

    harness::CaseDir dir("bench");
    dir.AddProgram("moritelda.exe");
    const std::string makerArguments =
        layout == MANY_THREADS ? "--windows --threads " + std::to_string(MANY_THREADS_COUNT) : "--windows";
    harness::Program maker(harness::BuildDir() + "\\switch_bench.exe", makerArguments);
    if (!maker.Started()) {
        result.failure = "the window maker did not start";
        return;
    }
    Desktops desktops;
    if (!bench::MakeWindows(maker, 0, half, desktops.desktop1) ||
        !bench::MakeWindows(maker, half, n - half, desktops.desktop2)) {
        result.failure = "the task windows did not appear";
        return;
    }

    result.series[NO_MINIMIZE].faults.leavingMinimized = false;
    result.series[BARE_FLOOR].faults.leavingMinimized = false;
    for (int b = 0; b < blocks; ++b) {
        const int blockRounds = RoundsOfBlock(rounds, blocks, b);
        for (int k = 0; k < SERIES_COUNT; ++k) {
            const int s = (b + k) % SERIES_COUNT;
            SeriesResult& out = result.series[s];
            if (s == MINIMIZE || s == NO_MINIMIZE) {
                if (!ProgramBlock(dir, s == MINIMIZE, desktops, blockRounds, out, result.failure)) return;
            } else {
                FloorBlock(s == DESIGN_FLOOR, desktops, blockRounds, out);
            }
        }
    }

    maker.PostQuit();
    if (maker.WaitForExit() == STILL_ACTIVE) maker.Kill();
    result.done = true;
}

// Waits until each hung window's thread answers again.
bool WaitForHangEnd(const std::vector<HWND>& hung) {
    bool answered = true;
    for (HWND w : hung) {
        DWORD_PTR answer = 0;
        answered = SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_NORMAL, hangPlan.ms + harness::WAIT_MS, &answer) != 0 &&
                   answered;
    }
    Sleep(SETTLE_MS);
    return answered;
}

void MeasureHang(int n, int rounds, HangResult& result) {
    result.n = n;
    const int half = n / 2;
    const int hungCount = hangPlan.programs * hangPlan.windowsEach;
    if (n - half - hungCount < 0) {
        result.failure = "N = " + std::to_string(n) + " is too small for " + std::to_string(hangPlan.programs) +
                         " hung programs of " + std::to_string(hangPlan.windowsEach) + " windows on desktop 2";
        return;
    }

    harness::CaseDir dir("bench-hang");
    dir.AddProgram("moritelda.exe");
    harness::Program maker(harness::BuildDir() + "\\switch_bench.exe", "--windows");
    std::vector<std::unique_ptr<harness::Program>> hangMakers;
    bool started = maker.Started();
    for (int p = 0; p < hangPlan.programs; ++p) {
        hangMakers.push_back(
            std::make_unique<harness::Program>(harness::BuildDir() + "\\switch_bench.exe", "--windows"));
        started = started && hangMakers.back()->Started();
    }
    if (!started) {
        result.failure = "the window makers did not start";
        return;
    }
    Desktops desktops;
    // armed: the first window of each hung program, which is asked to sleep;
    // hungWindows: every window of those programs, which hang with it.
    std::vector<HWND> armed, hungWindows;
    bool made = bench::MakeWindows(maker, 0, half, desktops.desktop1) &&
                bench::MakeWindows(maker, half, n - half - hungCount, desktops.desktop2);
    for (int p = 0; p < hangPlan.programs && made; ++p) {
        std::vector<HWND> own;
        made = bench::MakeWindows(*hangMakers[p], n - hungCount + p * hangPlan.windowsEach, hangPlan.windowsEach, own);
        if (!made) break;
        armed.push_back(own.front());
        hungWindows.insert(hungWindows.end(), own.begin(), own.end());
    }
    if (!made) {
        result.failure = "the task windows did not appear";
        return;
    }
    desktops.desktop2.insert(desktops.desktop2.end(), hungWindows.begin(), hungWindows.end());
    const auto& d1 = desktops.desktop1;
    const auto& d2 = desktops.desktop2;

    Arrange(desktops);
    ProgramRun run;
    std::string& failure = result.failure;
    bool held = false;
    if (!run.Start(dir, true, failure) || !run.TakeOn(desktops, result.normal, held, failure)) return;

    for (int round = 1; round <= rounds; ++round) {
        Account account;
        const double forth = run.Switch(ProgramRun::NEXT, failure);
        if (forth < 0) return;
        result.normal.Check("without the hang 1->2", round, d2, d1);
        if (!run.ReadAccount(account, failure)) return;
        result.arrives.normal.Add(forth, &account);
        const double back = run.Switch(ProgramRun::PREVIOUS, failure);
        if (back < 0) return;
        result.normal.Check("without the hang 2->1", round, d1, d2);
        if (!run.ReadAccount(account, failure)) return;
        result.leaves.normal.Add(back, &account);
    }

    // A switch `there` with the hung programs asleep in their next
    // WM_SHOWWINDOW; then, once they answer again, `back` and `there` once
    // more.
    auto hangSwitch = [&](int round, LPARAM there, LPARAM back, const std::vector<HWND>& arriving,
                          const std::vector<HWND>& leaving, HangWay& way, const char* label) {
        for (HWND w : armed) {
            if (!bench::HangAtNextShow(w, hangPlan.ms)) {
                failure = "a hung window did not take the request to hang";
                return false;
            }
        }
        const double ms = run.Switch(there, failure);
        if (ms < 0) return false;
        for (HWND w : armed) result.missedHangs += bench::HangStarted(w) ? 0 : 1;
        result.during.Check(std::string("with the hang, ") + label, round, arriving, leaving, hungWindows);
        Account account;
        if (!run.ReadAccount(account, failure)) return false;
        way.hung.Add(ms, &account);
        if (!WaitForHangEnd(armed)) {
            failure = "a hung window did not answer again after its hang";
            return false;
        }
        if (run.Switch(back, failure) < 0) return false;
        result.after.Check(std::string("first switch after the hang, ") + label, round, leaving, arriving);
        if (run.Switch(there, failure) < 0) return false;
        result.after.Check(std::string("second switch after the hang, ") + label, round, arriving, leaving);
        return true;
    };
    for (int round = 1; round <= hangPlan.rounds; ++round) {
        // On desktop 1: the hung windows arrive, then (from desktop 2) leave.
        if (!hangSwitch(round, ProgramRun::NEXT, ProgramRun::PREVIOUS, d2, d1, result.arrives, "arriving")) return;
        if (!hangSwitch(round, ProgramRun::PREVIOUS, ProgramRun::NEXT, d1, d2, result.leaves, "leaving")) return;
    }
    if (!run.Quit(failure)) return;

    maker.PostQuit();
    for (auto& hangMaker : hangMakers) hangMaker->PostQuit();
    if (maker.WaitForExit() == STILL_ACTIVE) maker.Kill();
    for (auto& hangMaker : hangMakers) {
        if (hangMaker->WaitForExit() == STILL_ACTIVE) hangMaker->Kill();
    }
    result.done = true;
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

// The series a moritelda series is measured against.
Series FloorOf(int s) { return s == MINIMIZE ? DESIGN_FLOOR : BARE_FLOOR; }

void PrintSwitchTable(const std::vector<Result>& results, Layout layout, int rounds, int blocks) {
    std::printf("One desktop switch under Wine, layout \"%s\": %s%s%s\n", LAYOUT_KEYS[layout], LAYOUT_TITLES[layout],
                indicatorOn ? "; moritelda shows its switch indicator" : "",
                floatingOn ? "; moritelda shows its floating switcher" : "");
    std::printf("(median of %d timed switches per series and N, %d each way, in %d interleaved blocks; state: until\n"
                "every window is in its state, reply: until the answer; stacking and active: the desktop came back\n"
                "in the stacking order and with the active window it was left with, switches right / counted)\n\n",
                2 * rounds, rounds, blocks);
    std::printf("%5s  %-26s  %9s  %9s  %11s  %9s  %9s\n", "N", "series", "state ms", "reply ms", "reply/floor",
                "stacking", "active");
    for (const Result& r : results) {
        if (r.layout != layout) continue;
        if (!r.done) {
            std::printf("%5d  %-26s  (stopped)\n", r.n, "");
            continue;
        }
        for (int s = 0; s < SERIES_COUNT; ++s) {
            const SeriesResult& series = r.series[s];
            char ratio[32] = "";
            if (s == MINIMIZE || s == NO_MINIMIZE) {
                std::snprintf(ratio, sizeof ratio, "%.2f",
                              Ratio(Median(series.switches), Median(r.series[FloorOf(s)].switches)));
            }
            char state[32] = "-";
            if (!series.states.empty()) std::snprintf(state, sizeof state, "%.1f", Median(series.states));
            std::printf("%5d  %-26s  %9s  %9.1f  %11s  %9s  %9s\n", r.n, SERIES_NAMES[s], state,
                        Median(series.switches), ratio, series.stacking.Text().c_str(), series.active.Text().c_str());
        }
        std::vector<double> polls;
        for (const SeriesResult& series : r.series) polls.insert(polls.end(), series.fullPolls.begin(),
                                                                 series.fullPolls.end());
        std::printf("%5s  (one full poll of the %d windows by the state watcher: %.2f ms, median)\n", "", r.n,
                    Median(polls));
    }
    std::printf("\nreply/floor: moritelda against the design floor, without minimize against the bare floor.\n"
                "design floor: the order and active window read, SW_FORCEMINIMIZE + SW_HIDE per leaving window,\n"
                "SW_SHOWNOACTIVATE + one SetWindowPos per arriving one, SetForegroundWindow; bare floor: the same\n"
                "without the minimize.\n\n");
}

// Where the desktops did not come back as they were left (the first such
// switch of each series), and what else kept a series from its plan.
void PrintWrongReturns(const std::vector<Result>& results, Layout layout) {
    bool any = false;
    const auto head = [&any] {
        if (!any) std::printf("Returns that differed from how the desktop was left (the first of each series), and "
                              "blocks started again:\n");
        any = true;
    };
    for (const Result& r : results) {
        if (r.layout != layout || !r.done) continue;
        for (int s = 0; s < SERIES_COUNT; ++s) {
            const SeriesResult& series = r.series[s];
            for (const Tally* tally : {&series.stacking, &series.active}) {
                if (tally->firstWrong.empty()) continue;
                head();
                std::printf("  N = %d, %s, %s: %s\n", r.n, SERIES_NAMES[s],
                            tally == &series.stacking ? "stacking" : "active", tally->firstWrong.c_str());
            }
            if (series.takeOnsAgain) {
                head();
                std::printf("  N = %d, %s: %d times the take-on left windows where they do not belong, and the "
                            "block started again with a fresh moritelda\n", r.n, SERIES_NAMES[s], series.takeOnsAgain);
            }
            if (series.missedTouches) {
                head();
                std::printf("  N = %d, %s: %d times the user's window did not become the active one on top\n", r.n,
                            SERIES_NAMES[s], series.missedTouches);
            }
        }
    }
    if (any) std::printf("\n");
}

// The head of a table of accounts, and one account as two lines: the medians
// in ms (counts as they are), then each phase's share of the median total.
void PrintPhaseHead(const char* firstColumn) {
    std::printf("%5s  %-16s", firstColumn, "");
    for (int i = 0; i <= TOTAL; ++i) std::printf("  %8s", FIGURE_NAMES[i]);
    std::printf("  %8s  %6s  %5s  %4s  %8s\n", "timed", "probes", "asked", "late", "after");
}

void PrintPhaseRows(const std::string& first, const char* label, const SeriesResult& series) {
    const double total = series.FigureMedian(TOTAL);
    std::printf("%5s  %-16s", first.c_str(), label);
    for (int i = 0; i <= TOTAL; ++i) std::printf("  %8.2f", series.FigureMedian(i));
    std::printf("  %8.2f  %6.0f  %5.0f  %4.0f  %8.2f\n", Median(series.switches), series.FigureMedian(PROBES),
                series.FigureMedian(ASKED), series.FigureMedian(LATE), series.FigureMedian(AFTER));
    std::printf("%5s  %-16s", "", "");
    for (int i = 0; i <= TOTAL; ++i) std::printf("  %7.1f%%", 100.0 * Ratio(series.FigureMedian(i), total));
    std::printf("\n");
}

void PrintPhaseTable(const std::vector<Result>& results, Layout layout) {
    std::printf("Where moritelda's switch goes, layout \"%s\" (the program's own account of the same switches,\n"
                "medians in ms; second line: share of the median total; the parts' medians need not add up to it)\n\n",
                LAYOUT_KEYS[layout]);
    PrintPhaseHead("N");
    for (const Result& r : results) {
        if (r.layout != layout || !r.done) continue;
        PrintPhaseRows(std::to_string(r.n), "minimize", r.series[MINIMIZE]);
        PrintPhaseRows(std::to_string(r.n), "no minimize", r.series[NO_MINIMIZE]);
    }
    std::printf("\nwalk: the taskbar walk and new records; prune: with the capture of the desktop left;\n"
                "journal: both records; ask: posting the show commands; settle: waiting for the states;\n"
                "restack: the stacking order with its wait; places: placements and topmost states;\n"
                "activate: the desktop's active window; timed: the change message as the bench timed it (reply);\n"
                "probes: hang probes sent; asked: show commands asked; late: windows not in their state in time.\n\n");
}

double Fastest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}
double Slowest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// The switches with the hang that took longer than the bound beyond the
// median of the same switch without it.
int PastTheBound(const HangWay& way) {
    const double normal = Median(way.normal.switches);
    int past = 0;
    for (double ms : way.hung.switches) past += ms > normal + SETTLE_BOUND_MS ? 1 : 0;
    return past;
}

void PrintHang(const HangResult& h) {
    if (hangPlan.programs == 1 && hangPlan.windowsEach == 1) {
        std::printf("The hang case, N = %d, moritelda with minimize: one window, the only one of its program, sleeps\n"
                    "%lu ms inside its next WM_SHOWWINDOW or WM_SIZE (median of %d switches with the hang and %zu\n"
                    "without, each way)\n\n",
                    h.n, static_cast<unsigned long>(hangPlan.ms), hangPlan.rounds, h.leaves.normal.switches.size());
    } else {
        std::printf("The hang case, N = %d, moritelda with minimize: %d programs of %d windows each stop answering\n"
                    "at once, the first window of each sleeping %lu ms inside its next WM_SHOWWINDOW or WM_SIZE\n"
                    "(%d switches with the hang and %zu without, each way)\n\n",
                    h.n, hangPlan.programs, hangPlan.windowsEach, static_cast<unsigned long>(hangPlan.ms),
                    hangPlan.rounds, h.leaves.normal.switches.size());
    }
    if (!h.done) {
        std::printf("hang case stopped: %s\n\n", h.failure.c_str());
        return;
    }
    std::printf("%-24s  %10s  %17s  %12s  %17s  %9s  %s\n", "", "without ms", "without range ms", "with hang ms",
                "with hang range", "extra ms", "past the bound");
    for (const auto& [label, way] : {std::pair<const char*, const HangWay&>{"the hung windows leave", h.leaves},
                                     std::pair<const char*, const HangWay&>{"the hung windows arrive", h.arrives}}) {
        const double normal = Median(way.normal.switches);
        const double hung = Median(way.hung.switches);
        char normalRange[32], hungRange[32];
        std::snprintf(normalRange, sizeof normalRange, "%.1f-%.1f", Fastest(way.normal.switches),
                      Slowest(way.normal.switches));
        std::snprintf(hungRange, sizeof hungRange, "%.1f-%.1f", Fastest(way.hung.switches),
                      Slowest(way.hung.switches));
        std::printf("%-24s  %10.1f  %17s  %12.1f  %17s  %9.1f  %d of %zu\n", label, normal, normalRange, hung,
                    hungRange, hung - normal, PastTheBound(way), way.hung.switches.size());
        std::printf("%-24s  each switch with the hang, ms:", "");
        for (double ms : way.hung.switches) std::printf(" %.1f", ms);
        std::printf("\n");
    }
    std::printf("\n(past the bound: switches with the hang that took more than %.0f ms beyond the median of the\n"
                "same switch without it)\n",
                SETTLE_BOUND_MS);
    std::printf("\nThe same switches in the program's account:\n\n");
    PrintPhaseHead("");
    PrintPhaseRows("", "leaves, no hang", h.leaves.normal);
    PrintPhaseRows("", "leaves, hang", h.leaves.hung);
    PrintPhaseRows("", "arrives, no hang", h.arrives.normal);
    PrintPhaseRows("", "arrives, hang", h.arrives.hung);
    std::printf("\nAfter each hang ended, the next two switches: %d of %d left a window in the wrong state.\n\n",
                h.after.badSwitches, h.after.checks);
}

// The hang case's faults: a switch that waited for the hung window or did
// not reach it, or a window in the wrong state.
int HangFaults(const HangResult& h) {
    int faults = h.during.badSwitches + h.after.badSwitches + h.normal.badSwitches + h.missedHangs;
    for (const HangWay* way : {&h.leaves, &h.arrives}) {
        const double normal = Median(way->normal.switches);
        for (double ms : way->hung.switches) faults += ms > normal + HANG_EXTRA_LIMIT_MS ? 1 : 0;
    }
    return faults;
}

int RunBench(int rounds, int blocks, int hangN, const std::vector<Layout>& layouts, const std::vector<int>& counts) {
    const LONGLONG benchStart = Now();
    std::vector<Result> results;
    for (int n : counts) {
        for (Layout layout : layouts) {
            std::fprintf(stderr, "switch_bench: N = %d, layout %s ...\n", n, LAYOUT_KEYS[layout]);
            std::fflush(stderr);
            const LONGLONG start = Now();
            results.emplace_back();
            MeasureOne(n, layout, rounds, blocks, results.back());
            std::fprintf(stderr, "switch_bench: N = %d, layout %s took %.1f s\n", n, LAYOUT_KEYS[layout],
                         TicksToMs(Now() - start) / 1000.0);
            std::fflush(stderr);
        }
    }
    HangResult hang;
    if (hangN > 0) {
        std::fprintf(stderr, "switch_bench: the hang case at N = %d, %d hung programs ...\n", hangN,
                     hangPlan.programs);
        std::fflush(stderr);
        MeasureHang(hangN, rounds, hang);
    }

    if (!results.empty()) {
        for (Layout layout : layouts) {
            PrintSwitchTable(results, layout, rounds, blocks);
            PrintWrongReturns(results, layout);
        }
        for (Layout layout : layouts) PrintPhaseTable(results, layout);
    }
    if (hangN > 0) PrintHang(hang);

    bool allWell = true;
    for (const Result& r : results) {
        if (!r.done) {
            allWell = false;
            std::printf("N = %d, layout %s: measurement stopped: %s\n", r.n, LAYOUT_KEYS[r.layout],
                        r.failure.c_str());
        }
        for (int s = 0; s < SERIES_COUNT; ++s) {
            const Faults& f = r.series[s].faults;
            if (f.badSwitches == 0) continue;
            allWell = false;
            std::printf("N = %d, layout %s, %s: %d of %d switches left windows in the wrong state; first: %s\n",
                        r.n, LAYOUT_KEYS[r.layout], SERIES_NAMES[s], f.badSwitches, f.checks, f.firstReport.c_str());
            for (const std::string& report : f.laterReports) std::printf("  then: %s\n", report.c_str());
        }
    }
    if (hangN > 0) {
        for (const Faults* f : {&hang.normal, &hang.during, &hang.after}) {
            if (f->badSwitches) std::printf("hang case: %d switches went wrong; first: %s\n", f->badSwitches,
                                            f->firstReport.c_str());
        }
        if (hang.missedHangs) {
            std::printf("hang case: %d times a hung window had not begun its sleep after its switch: the switch "
                        "did not ask it for a change of state\n", hang.missedHangs);
        }
        for (const HangWay* way : {&hang.leaves, &hang.arrives}) {
            const double normal = Median(way->normal.switches);
            for (double ms : way->hung.switches) {
                if (ms > normal + HANG_EXTRA_LIMIT_MS) {
                    std::printf("hang case: a switch with the hung windows took %.1f ms, against %.1f ms without: "
                                "it waited for the hung windows\n", ms, normal);
                }
            }
        }
        if (!hang.done || HangFaults(hang) != 0) allWell = false;
    }

    // One line per N and layout: the replies and their ratios first, in the
    // fields and order of the lines before there were layouts, then the
    // states, the returns counted right and the watcher's resolution.
    for (const Result& r : results) {
        if (!r.done) continue;
        double m[SERIES_COUNT];
        int faults = 0;
        std::vector<double> polls;
        for (int s = 0; s < SERIES_COUNT; ++s) {
            m[s] = Median(r.series[s].switches);
            faults += r.series[s].faults.badSwitches;
            polls.insert(polls.end(), r.series[s].fullPolls.begin(), r.series[s].fullPolls.end());
        }
        std::printf("BENCH n=%d layout=%s switches=%zu moritelda_ms=%.3f nominimize_ms=%.3f design_floor_ms=%.3f "
                    "bare_floor_ms=%.3f moritelda_design_ratio=%.3f nominimize_bare_ratio=%.3f faults=%d",
                    r.n, LAYOUT_KEYS[r.layout], r.series[MINIMIZE].switches.size(), m[MINIMIZE], m[NO_MINIMIZE],
                    m[DESIGN_FLOOR], m[BARE_FLOOR], Ratio(m[MINIMIZE], m[DESIGN_FLOOR]),
                    Ratio(m[NO_MINIMIZE], m[BARE_FLOOR]), faults);
        // A series whose windows were never seen all in their states has none.
        for (int s = 0; s < SERIES_COUNT; ++s) {
            if (r.series[s].states.empty()) std::printf(" %s_state_ms=nan", SERIES_KEYS[s]);
            else std::printf(" %s_state_ms=%.3f", SERIES_KEYS[s], Median(r.series[s].states));
        }
        for (int s = 0; s < SERIES_COUNT; ++s)
            std::printf(" %s_stacking=%s", SERIES_KEYS[s], r.series[s].stacking.Text().c_str());
        for (int s = 0; s < SERIES_COUNT; ++s)
            std::printf(" %s_active=%s", SERIES_KEYS[s], r.series[s].active.Text().c_str());
        std::printf(" full_poll_ms=%.3f indicator=%d floating=%d\n", Median(polls), indicatorOn ? 1 : 0,
                    floatingOn ? 1 : 0);
    }
    for (const Result& r : results) {
        if (!r.done) continue;
        for (int s : {MINIMIZE, NO_MINIMIZE}) {
            const SeriesResult& series = r.series[s];
            std::printf("BENCH_PHASES n=%d layout=%s series=%s", r.n, LAYOUT_KEYS[r.layout],
                        s == MINIMIZE ? "minimize" : "nominimize");
            for (int i = 0; i <= TOTAL; ++i) std::printf(" %s_ms=%.3f", FIGURE_NAMES[i], series.FigureMedian(i));
            std::printf(" probes=%.0f asked=%.0f late=%.0f after_ms=%.3f\n", series.FigureMedian(PROBES),
                        series.FigureMedian(ASKED), series.FigureMedian(LATE), series.FigureMedian(AFTER));
        }
    }
    if (hangN > 0 && hang.done) {
        std::printf("BENCH_HANG n=%d hang_ms=%lu leaves_normal_ms=%.3f leaves_hang_ms=%.3f arrives_normal_ms=%.3f "
                    "arrives_hang_ms=%.3f faults=%d programs=%d windows_each=%d hang_switches=%zu "
                    "leaves_normal_range_ms=%.3f-%.3f leaves_hang_range_ms=%.3f-%.3f "
                    "arrives_normal_range_ms=%.3f-%.3f arrives_hang_range_ms=%.3f-%.3f "
                    "leaves_past_bound=%d arrives_past_bound=%d\n",
                    hang.n, static_cast<unsigned long>(hangPlan.ms), Median(hang.leaves.normal.switches),
                    Median(hang.leaves.hung.switches), Median(hang.arrives.normal.switches),
                    Median(hang.arrives.hung.switches), HangFaults(hang), hangPlan.programs, hangPlan.windowsEach,
                    hang.leaves.hung.switches.size(), Fastest(hang.leaves.normal.switches),
                    Slowest(hang.leaves.normal.switches), Fastest(hang.leaves.hung.switches),
                    Slowest(hang.leaves.hung.switches), Fastest(hang.arrives.normal.switches),
                    Slowest(hang.arrives.normal.switches), Fastest(hang.arrives.hung.switches),
                    Slowest(hang.arrives.hung.switches), PastTheBound(hang.leaves), PastTheBound(hang.arrives));
    }
    std::printf("\nbench time: %.1f s\n", TicksToMs(Now() - benchStart) / 1000.0);
    std::fflush(stdout);
    return allWell ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--windows") == 0) {
        const int threads = argc >= 4 && std::strcmp(argv[2], "--threads") == 0 ? std::atoi(argv[3]) : 1;
        return bench::RunWindowMaker(std::max(1, threads));
    }

    int rounds = 10;
    int blocks = 3;
    int hangN = 30;
    std::vector<Layout> layouts = {ONE_THREAD, MANY_THREADS};
    std::vector<int> counts;
    bool understood = true;
    for (int i = 1; i < argc && understood; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--blocks") == 0 && i + 1 < argc) {
            blocks = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--hang") == 0 && i + 1 < argc) {
            hangN = std::atoi(argv[++i]);
            if (hangN != 0 && hangN < 4) hangN = 4;
        } else if (std::strcmp(argv[i], "--hang-programs") == 0 && i + 1 < argc) {
            hangPlan.programs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--hang-windows") == 0 && i + 1 < argc) {
            hangPlan.windowsEach = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--hang-ms") == 0 && i + 1 < argc) {
            hangPlan.ms = static_cast<DWORD>(std::max(1, std::atoi(argv[++i])));
        } else if (std::strcmp(argv[i], "--hang-rounds") == 0 && i + 1 < argc) {
            hangPlan.rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--hang-only") == 0) {
            hangPlan.only = true;
        } else if (std::strcmp(argv[i], "--layout") == 0 && i + 1 < argc) {
            const std::string layout = argv[++i];
            if (layout == "one") layouts = {ONE_THREAD};
            else if (layout == "many") layouts = {MANY_THREADS};
            else if (layout == "both") layouts = {ONE_THREAD, MANY_THREADS};
            else understood = false;
        } else if (std::strcmp(argv[i], "--poll-pause") == 0 && i + 1 < argc) {
            pollPauseMs = static_cast<DWORD>(std::max(0, std::atoi(argv[++i])));
        } else if (std::strcmp(argv[i], "--indicator") == 0) {
            indicatorOn = true;
        } else if (std::strcmp(argv[i], "--floating") == 0) {
            floatingOn = true;
        } else if (std::atoi(argv[i]) >= 2) {
            counts.push_back(std::atoi(argv[i]));
        } else {
            understood = false;
        }
    }
    if (!understood) {
        std::fprintf(stderr, "usage: switch_bench.exe [--rounds R] [--blocks B] [--hang N] [--hang-programs P] "
                             "[--hang-windows W] [--hang-ms MS] [--hang-rounds K] [--hang-only] "
                             "[--layout one|many|both] [--poll-pause MS] [--indicator] [--floating] [N...]\n");
        return 2;
    }
    if (counts.empty()) counts = {10, 30, 60, 120};
    if (hangPlan.only) counts.clear();
    blocks = std::min(blocks, rounds);
    return RunBench(rounds, blocks, hangN, layouts, counts);
}
