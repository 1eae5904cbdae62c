// The journal of hidden windows, measured from outside over seeded random
// walks: at every moment some journal place on disk (the program's directory,
// then the user's folder) names every window that moritelda has hidden and
// that still exists, so that a kill at any moment followed by a new start
// shows every window again.
//
// Each walk drives the real moritelda.exe through its scripting messages and
// real task programs (task_windows.exe): switches, moves with and without
// going along, gathers, windows closed, programs ended and started, programs
// that hang for a moment. After every step it reads both places from disk and checks
// the promise, and checks that the desktop shown has exactly its windows on
// the screen and that moritelda puts each window on the desktops the walk's
// model says. At the end moritelda is killed at a random moment of a switch
// or a gather, started again at once and quit: every window left must be on
// the screen.
//
// The seed comes from MORITELDA_WALK_SEED when it is set (the first case runs
// it, the others are skipped), else from a few fixed ones. Each step is
// printed as it runs, so a failure or a timeout shows the walk that led to
// it; the same seed gives the same walk, but for Wine's timing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

constexpr int DESKTOPS = 4;
constexpr int STEPS = 40;
constexpr LPARAM NEXT = -1;
constexpr LPARAM PREVIOUS = -2;
constexpr LPARAM FOLLOW = 0x100;
// How long moritelda may take to answer one request, far beyond a switch.
constexpr DWORD ANSWER_MS = 30000;
// How long the windows may take to reach their states once moritelda has
// answered, beyond a hang still under way.
constexpr DWORD SETTLE_MS = 5000;
const char TASK_CLASS[] = "MoriteldaTaskWindow";
const char QUIET_SETTINGS[] = "SetSkin 3,0\r\n";
// Each of these walks, against the engine of its day, reached a moment at
// which hidden windows were named in no place.
const std::uint32_t FIXED_SEEDS[] = {914159u, 10u, 12u};

unsigned Bit(int desktop) { return 1u << (desktop - 1); }

std::string DesktopsText(unsigned desktops) {
    std::string text;
    for (int d = 1; d <= DESKTOPS; ++d) {
        if (desktops & Bit(d)) text += (text.empty() ? "" : "+") + std::to_string(d);
    }
    return text.empty() ? "none" : text;
}

// The same numbers from the same seed on every machine.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_((seed ^ 0x9E3779B9u) * 2654435761u | 1u) {
        for (int i = 0; i < 8; ++i) Next();
    }
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
    int Between(int low, int high) { return low + Below(high - low + 1); }

private:
    std::uint32_t state_;
};

// A window of a task program as the walk believes moritelda holds it.
struct Task {
    HWND window;
    DWORD processId;
    std::string title;
    unsigned desktops;  // bit 0 for desktop 1 ... bit 3 for desktop 4
};

struct TaskProgram {
    std::string name;
    std::unique_ptr<TaskWindows> windows;
    DWORD hangEnds = 0;  // GetTickCount when its last hang is over
};

class JournalWalk : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        dir_.AddProgram("moritelda.exe");
        dir_.Write("moritelda.ini", QUIET_SETTINGS);
        // The user's folder exists, moritelda's own folder in it not yet: as
        // on a machine where the program's directory always could be written.
        ASSERT_TRUE(CreateDirectoryA(dir_.File("appdata").c_str(), nullptr));
        appdata_ = std::make_unique<UserDataFolder>(dir_.File("appdata"));
        places_ = {dir_.File("hiddenwnd.dat"), dir_.File("appdata\\moritelda\\hiddenwnd.dat")};
    }

    // moritelda started afresh in the case directory; false when its
    // change-request window did not come.
    bool StartMoritelda() {
        app_ = std::make_unique<Program>(dir_.File("moritelda.exe"));
        requests_ = WaitForWindow(app_->ProcessId(), "moritelda_keycom", nullptr, WAIT_MS, false);
        return requests_ != nullptr;
    }

    // A scripting request, answered; false when moritelda did not answer.
    bool Ask(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutA(requests_, message, wParam, lParam, SMTO_NORMAL, ANSWER_MS, &answer)) return false;
        result = static_cast<LRESULT>(answer);
        return true;
    }

    void Fault(const std::string& text) {
        faults_.push_back("step " + std::to_string(step_) + ": " + text);
        std::printf("    FAULT: %s\n", text.c_str());
        std::fflush(stdout);
    }
    // A fault after which the model no longer says what the screen should
    // show: the walk goes straight to its end.
    void Diverged(const std::string& text) {
        Fault(text);
        diverged_ = true;
    }

    // What each journal place holds now, for a fault's report.
    std::string PlacesText() const {
        const char* const names[] = {"program's directory", "user's folder"};
        std::string text;
        for (std::size_t i = 0; i < places_.size(); ++i) {
            const bool exists = GetFileAttributesA(places_[i].c_str()) != INVALID_FILE_ATTRIBUTES;
            text += std::string(i ? "; " : "") + names[i] + ": " +
                    (exists ? std::to_string(ReadJournalFile(places_[i]).size()) + " entries" : "no file");
        }
        return text;
    }

    std::vector<JournalEntry> JournalNow() const {
        std::vector<JournalEntry> named;
        for (const std::string& place : places_) {
            for (const JournalEntry& entry : ReadJournalFile(place)) named.push_back(entry);
        }
        return named;
    }

    // The entry that names the task's window as it is (its handle, process
    // and class), or null.
    static const JournalEntry* EntryOf(const std::vector<JournalEntry>& named, const Task& task) {
        for (const JournalEntry& entry : named) {
            if (entry.handle == reinterpret_cast<std::uintptr_t>(task.window) && entry.processId == task.processId &&
                entry.className == TASK_CLASS) {
                return &entry;
            }
        }
        return nullptr;
    }

    // The windows that exist and are hidden but are not named by the journal
    // given. It is read before the windows are looked at: while moritelda
    // waits for requests, a window it hides next was named before it was
    // asked to hide.
    std::vector<std::string> Unnamed(const std::vector<JournalEntry>& named) const {
        std::vector<std::string> missing;
        for (const Task& task : tasks_) {
            const WindowState state = StateOf(task.window);
            if (!state.exists || state.visible || EntryOf(named, task) != nullptr) continue;
            std::string text = task.title;
            for (const JournalEntry& e : named) {
                if (e.handle == reinterpret_cast<std::uintptr_t>(task.window)) {
                    text += " (named as process " + std::to_string(e.processId) + ", class \"" + e.className + "\")";
                }
            }
            missing.push_back(text);
        }
        return missing;
    }

    // The promise, checked now; one fault per step at most, and the same
    // windows named nowhere step after step told once in full.
    void CheckJournal(const char* when) {
        const std::vector<std::string> missing = Unnamed(JournalNow());
        if (missing.empty() || journalFaultStep_ == step_) return;
        journalFaultStep_ = step_;
        std::string names;
        for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
        const bool again = names == lastUnnamed_;
        lastUnnamed_ = names;
        Fault(std::string("journal, ") + when + ": hidden, and named in no journal place: " +
              (again ? "the same " + std::to_string(missing.size()) + " windows" : names) + " [" + PlacesText() + "]");
    }

    // The windows not as the model has them: those of the desktop shown on
    // the screen and not minimized, every other one hidden.
    std::vector<std::string> WrongStates() const {
        std::vector<std::string> wrong;
        for (const Task& task : tasks_) {
            const WindowState state = StateOf(task.window);
            const bool here = (task.desktops & Bit(current_)) != 0;
            if (!state.exists) wrong.push_back(task.title + " destroyed");
            else if (here && !state.visible) wrong.push_back(task.title + " hidden");
            else if (here && state.iconic) wrong.push_back(task.title + " minimized");
            else if (!here && state.visible) wrong.push_back(task.title + " visible");
        }
        return wrong;
    }

    DWORD HangLeft() const {
        DWORD left = 0;
        const DWORD now = GetTickCount();
        for (const TaskProgram& program : programs_) {
            const DWORD rest = static_cast<LONG>(program.hangEnds - now) > 0 ? program.hangEnds - now : 0;
            if (rest > left) left = rest;
        }
        return left;
    }

    // After a step: the promise at every look until the windows have reached
    // the states of the model (a program that hangs reaches them once it
    // answers again), then moritelda's own account of each window's desktops.
    void CheckAfterStep() {
        bool settled = WaitUntil(
            [&] {
                CheckJournal("while the windows settle");
                return WrongStates().empty();
            },
            SETTLE_MS + HangLeft());
        CheckJournal("once settled");
        if (!settled) {
            std::string wrong;
            for (const std::string& w : WrongStates()) wrong += (wrong.empty() ? "" : ", ") + w;
            Diverged("desktop " + std::to_string(current_) + " shown, windows not in their states: " + wrong);
            return;
        }
        for (const Task& task : tasks_) {
            LRESULT mask = 0;
            if (!Ask(queryMessage_, reinterpret_cast<WPARAM>(task.window), 0, mask)) {
                return Diverged("moritelda did not answer WM_MORITELDA_QUERY for " + task.title);
            }
            if (static_cast<unsigned>(mask) != task.desktops) {
                return Diverged(task.title + " is on desktops " + DesktopsText(static_cast<unsigned>(mask)) +
                                " by moritelda's account, " + DesktopsText(task.desktops) + " by the walk's");
            }
        }
    }

    void Log(const std::string& what) {
        std::printf("  %2d. [%5.1f s] %s\n", step_, (GetTickCount() - walkStart_) / 1000.0, what.c_str());
        std::fflush(stdout);
    }

    // --- the steps -----------------------------------------------------------

    void Goto(Random& random) {
        const int desktop = random.Between(1, DESKTOPS);
        Log("goto " + std::to_string(desktop) + " (from " + std::to_string(current_) + ")");
        LRESULT shown = 0;
        if (!Ask(gotoMessage_, 0, desktop, shown)) return Diverged("moritelda did not answer WM_MORITELDA_GOTO");
        if (shown != desktop) {
            return Diverged("WM_MORITELDA_GOTO " + std::to_string(desktop) + " answered " + std::to_string(shown));
        }
        current_ = desktop;
    }

    void Change(Random& random) {
        const bool next = random.Below(2) == 0;
        const int desktop = next ? current_ % DESKTOPS + 1 : (current_ + DESKTOPS - 2) % DESKTOPS + 1;
        Log(std::string("change ") + (next ? "next" : "previous") + " (" + std::to_string(current_) + " to " +
            std::to_string(desktop) + ")");
        if (!SendChange(app_->ProcessId(), next ? NEXT : PREVIOUS, ANSWER_MS)) {
            return Diverged("moritelda did not answer WM_MORITELDA_CHANGE");
        }
        current_ = desktop;
    }

    void Move(Random& random) {
        Task& task = tasks_[random.Below(static_cast<int>(tasks_.size()))];
        const int target = random.Between(1, DESKTOPS);
        const bool follow = random.Below(3) == 0;
        Log("move " + task.title + " (on " + DesktopsText(task.desktops) + ", " + std::to_string(current_) +
            " shown) to " + std::to_string(target) + (follow ? ", going along" : ""));
        LRESULT moved = 0;
        if (!Ask(moveMessage_, reinterpret_cast<WPARAM>(task.window), target + (follow ? FOLLOW : 0), moved)) {
            return Diverged("moritelda did not answer WM_MORITELDA_MOVE");
        }
        // A task shown here leaves the desktop shown for the target; one of
        // other desktops leaves all of them for it. Nothing moves when the
        // target is the desktop shown for a task shown here, or the only
        // desktop a task of other desktops is on.
        const bool shownHere = (task.desktops & Bit(current_)) != 0;
        const bool elsewhere = (task.desktops & ~Bit(target)) != 0;
        const bool expected = shownHere ? target != current_ : (task.desktops & Bit(target)) == 0 || elsewhere;
        if ((moved != 0) != expected) {
            return Diverged("WM_MORITELDA_MOVE answered " + std::to_string(moved) + ", not " +
                            std::to_string(expected ? 1 : 0));
        }
        if (moved == 0) return;
        task.desktops = shownHere ? (task.desktops | Bit(target)) & ~Bit(current_) : Bit(target);
        if (follow) current_ = target;
    }

    // Every task of the other desktops leaves them for the desktop shown.
    void Gather() {
        int expected = 0;
        for (const Task& task : tasks_) {
            if ((task.desktops & Bit(current_)) == 0) ++expected;
        }
        Log("gather on " + std::to_string(current_) + " (" + std::to_string(expected) + " to bring)");
        LRESULT brought = 0;
        if (!Ask(gatherMessage_, 0, 0, brought)) return Diverged("moritelda did not answer WM_MORITELDA_GATHER");
        if (brought != expected) {
            return Diverged("WM_MORITELDA_GATHER answered " + std::to_string(brought) + ", not " +
                            std::to_string(expected));
        }
        for (Task& task : tasks_) {
            if ((task.desktops & Bit(current_)) == 0) task.desktops = Bit(current_);
        }
    }

    void Close(Random& random) {
        const std::size_t i = random.Below(static_cast<int>(tasks_.size()));
        const Task task = tasks_[i];
        Log("close " + task.title + " (on " + DesktopsText(task.desktops) + ")");
        tasks_.erase(tasks_.begin() + i);
        PostMessageA(task.window, WM_CLOSE, 0, 0);
        if (!WaitUntil([&] { return !IsWindow(task.window); }, SETTLE_MS + HangLeft())) {
            Diverged(task.title + " was not destroyed by WM_CLOSE");
        }
    }

    void EndProgram(Random& random) {
        const std::size_t i = random.Below(static_cast<int>(programs_.size()));
        const bool kill = random.Below(2) == 0;
        std::unique_ptr<TaskWindows> windows = std::move(programs_[i].windows);
        Log(std::string(kill ? "kill " : "quit ") + programs_[i].name);
        programs_.erase(programs_.begin() + i);
        const DWORD processId = windows->Process().ProcessId();
        if (kill) {
            windows->Process().Kill();
        } else {
            windows->Process().PostQuit();
            if (windows->Process().WaitForExit(SETTLE_MS + HangLeft()) == STILL_ACTIVE) {
                Diverged("the task program did not end on its quit message");
            }
        }
        std::vector<Task> kept;
        for (const Task& task : tasks_) {
            if (task.processId != processId) kept.push_back(task);
        }
        tasks_ = kept;
        if (!WaitUntil([&] { return WindowsOfProcess(processId, TASK_CLASS).empty(); })) {
            Diverged("the windows of an ended task program are still there");
        }
    }

    // A task program with its windows, on the desktop shown; once moritelda
    // has taken them on (its query finds them), the model has them there.
    void NewProgram(Random& random) {
        TaskProgram program;
        program.name = "P" + std::to_string(++programCount_);
        const int count = random.Between(2, 4);
        std::vector<std::string> titles;
        for (int k = 1; k <= count; ++k) titles.push_back("Walk " + program.name + " W" + std::to_string(k));
        Log("start " + program.name + " with " + std::to_string(count) + " windows on desktop " +
            std::to_string(current_));
        program.windows = std::make_unique<TaskWindows>(titles);
        if (!program.windows->AllFound()) return Diverged("the windows of " + program.name + " did not come");
        const DWORD processId = program.windows->Process().ProcessId();
        for (std::size_t k = 0; k < titles.size(); ++k) {
            const HWND window = (*program.windows)[k];
            tasks_.push_back({window, processId, titles[k], Bit(current_)});
            LRESULT mask = 0;
            WaitUntil([&] { return Ask(queryMessage_, reinterpret_cast<WPARAM>(window), 0, mask) && mask != 0; });
            if (static_cast<unsigned>(mask) != Bit(current_)) {
                Diverged(titles[k] + " taken on by moritelda on desktops " + DesktopsText(static_cast<unsigned>(mask)) +
                         ", not " + std::to_string(current_));
            }
        }
        programs_.push_back(std::move(program));
    }

    void Hang(Random& random) {
        std::vector<std::size_t> withWindows;
        for (std::size_t i = 0; i < programs_.size(); ++i) {
            for (const Task& task : tasks_) {
                if (task.processId == programs_[i].windows->Process().ProcessId()) {
                    withWindows.push_back(i);
                    break;
                }
            }
        }
        if (withWindows.empty()) return Goto(random);
        TaskProgram& program = programs_[withWindows[random.Below(static_cast<int>(withWindows.size()))]];
        const DWORD ms = static_cast<DWORD>(random.Between(200, 700));
        const DWORD processId = program.windows->Process().ProcessId();
        HWND window = nullptr;
        for (const Task& task : tasks_) {
            if (task.processId == processId) window = task.window;
        }
        Log("hang " + program.name + " for " + std::to_string(ms) + " ms");
        PostMessageA(window, RegisterWindowMessageA("MoriteldaTaskHang"), ms, 0);
        program.hangEnds = GetTickCount() + ms;
        // Under way once a probe of our own is no longer answered; the next
        // step meets it.
        WaitUntil([&] { return !ThreadCaughtUp(window, 50); }, 2000);
    }

    void Step(Random& random) {
        const int roll = random.Below(100);
        const int windows = static_cast<int>(tasks_.size());
        const int programs = static_cast<int>(programs_.size());
        if (roll < 24) return Goto(random);
        if (roll < 34) return Change(random);
        if (roll < 56) return windows > 0 ? Move(random) : Goto(random);
        if (roll < 60) return Gather();
        if (roll < 68) return windows > 3 ? Close(random) : NewProgram(random);
        if (roll < 74) return programs > 2 ? EndProgram(random) : Goto(random);
        if (roll < 86) return programs < 7 ? NewProgram(random) : Move(random);
        return Hang(random);
    }

    // Killed as the Task Manager kills, at a random moment of a switch or of
    // a gather; started again at once and quit: every window left is on the
    // screen.
    void KillRestartQuit(Random& random) {
        // Every program answers again first: a window whose program hangs at
        // the quit stays in the journal by design.
        for (const Task& task : tasks_) ThreadCaughtUp(task.window, SETTLE_MS + HangLeft());
        int target = random.Between(1, DESKTOPS - 1);
        if (target >= current_) ++target;
        const DWORD delay = static_cast<DWORD>(random.Between(0, 300));
        const bool gather = random.Below(2) == 0;
        Log((gather ? std::string("gather") : "goto " + std::to_string(target)) + " posted, killed " +
            std::to_string(delay) + " ms later, started again, quit");
        if (gather) PostMessageA(requests_, gatherMessage_, 0, 0);
        else PostMessageA(requests_, gotoMessage_, 0, target);
        Sleep(delay);
        app_->Kill();
        // What the killed run left on disk is all the next one will know.
        const std::vector<JournalEntry> left = JournalNow();
        CheckJournal("right after the kill");

        AwaitTheLastRunsEnd();
        if (!StartMoritelda()) return Fault("moritelda did not start again after the kill");
        app_->PostQuit();
        const DWORD code = app_->WaitForExit();
        if (code != 0) Fault("the run after the kill ended with " + std::to_string(code) + ", not 0 on its quit");
        // Every request queued to the windows, by either run, is carried out.
        for (const Task& task : tasks_) ThreadCaughtUp(task.window, SETTLE_MS + HangLeft());
        // Named by the killed run's journal or not: a window left hidden
        // though the journal named it was lost after the kill, not by the
        // journal.
        std::string hidden;
        for (const Task& task : tasks_) {
            const WindowState state = StateOf(task.window);
            if (!state.exists || state.visible) continue;
            hidden += (hidden.empty() ? "" : ", ") + task.title +
                      (EntryOf(left, task) ? " (named by the killed run's journal)" : " (not named by it)");
        }
        if (!hidden.empty()) Fault("left hidden after the kill, the new start and its quit: " + hidden);
        for (const std::string& place : places_) {
            if (GetFileAttributesA(place.c_str()) != INVALID_FILE_ATTRIBUTES) {
                Fault("a journal is left after the quit: " + place);
            }
        }
    }

    CaseDir dir_{"journal walk"};
    std::unique_ptr<UserDataFolder> appdata_;
    std::vector<std::string> places_;
    std::vector<TaskProgram> programs_;
    std::unique_ptr<Program> app_;
    HWND requests_ = nullptr;
    const UINT gotoMessage_ = RegisterWindowMessageA("WM_MORITELDA_GOTO");
    const UINT moveMessage_ = RegisterWindowMessageA("WM_MORITELDA_MOVE");
    const UINT gatherMessage_ = RegisterWindowMessageA("WM_MORITELDA_GATHER");
    const UINT queryMessage_ = RegisterWindowMessageA("WM_MORITELDA_QUERY");

    std::vector<Task> tasks_;
    int current_ = 1;
    int programCount_ = 0;
    int step_ = 0;
    const DWORD walkStart_ = GetTickCount();
    int journalFaultStep_ = -1;
    std::string lastUnnamed_;
    bool diverged_ = false;
    std::vector<std::string> faults_;
};

TEST_P(JournalWalk, EveryHiddenWindowIsNamedOnDiskAndComesBackAfterAKill) {
    std::uint32_t seed = FIXED_SEEDS[GetParam()];
    char chosen[32] = {};
    const DWORD length = GetEnvironmentVariableA("MORITELDA_WALK_SEED", chosen, sizeof chosen);
    if (length > 0 && length < sizeof chosen) {
        if (GetParam() != 0) GTEST_SKIP() << "MORITELDA_WALK_SEED is set: the first case walks it";
        seed = static_cast<std::uint32_t>(std::strtoul(chosen, nullptr, 0));
    }
    std::printf("JournalWalk seed %lu (replay: MORITELDA_WALK_SEED=%lu)\n", static_cast<unsigned long>(seed),
                static_cast<unsigned long>(seed));
    std::fflush(stdout);
    Random random(seed);

    ASSERT_TRUE(StartMoritelda());
    // Four task programs to begin with, all on desktop 1; the other desktops
    // are empty until the walk fills them.
    for (int p = 0; p < 4 && !diverged_; ++p) NewProgram(random);
    if (!diverged_) CheckAfterStep();
    for (step_ = 1; step_ <= STEPS && !diverged_; ++step_) {
        Step(random);
        if (!diverged_ && !app_->Running()) Diverged("moritelda is no longer running");
        if (!diverged_) CheckAfterStep();
    }
    KillRestartQuit(random);

    if (!faults_.empty()) {
        std::string text;
        for (const std::string& fault : faults_) text += "\n  " + fault;
        ADD_FAILURE() << "seed " << seed << " (replay: MORITELDA_WALK_SEED=" << seed
                      << "; the walk's steps are printed above)" << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, JournalWalk, ::testing::Range(0, static_cast<int>(std::size(FIXED_SEEDS))));

}  // namespace
