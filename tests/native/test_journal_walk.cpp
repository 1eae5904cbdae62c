// What must hold after every step of any sequence of what users and programs
// do: a seeded random walk of switches (by direction, by number, to a task
// of the window list), moves, brings, gathers, applies, new and dying
// windows, hung and late windows, windows that call from another desktop
// (with each of the user's choices: marked, brought, or their desktop shown)
// and kills at any pause of any of those operations, over windows of many programs whose threads take their
// requests in a shuffled order, each thread a later one of its own before an
// earlier one at times. Every request goes through the switch entry, as the
// program's doors do.
//
// After every step:
// - the journal on disk names every window that is hidden once its thread
//   has taken what is queued for it, so that a kill now loses none; at a
//   kill, it names every window hidden at that moment;
// - the step after each operation told the desktop shown (the switcher, the
//   tray icon and the indicator draw what they are told), and no window is
//   marked as calling from the desktop shown;
// - once every program answers, the windows shown are exactly those of the
//   desktop shown, and a desktop that nobody touched since it was left comes
//   back in the order it was left, with the window that was active.
// At the end a quit shows every window and leaves no journal.
//
// The journal lives in two places on a simulated disk that answers as
// Windows does: the program's folder, and the user's folder, whose
// "moritelda" folder a normal install does not have; either place may turn
// read-only, be held open by another program, or have a folder where the
// file should be, while the other can be written.
//
// A failure prints its seed and the steps that led to it; MORITELDA_WALK_SEED
// replays one seed, MORITELDA_WALK_STEPS sets the length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/engine.h"
#include "support/fake_file_store.h"
#include "support/fake_window_system.h"
#include "ui/switch_entry.h"

namespace moritelda {
namespace {

const std::vector<std::string> PLACES = {"C:/app/hiddenwnd.dat", "C:/Users/user/AppData/moritelda/hiddenwnd.dat"};

// One run of moritelda: its records, its journal and its engine, made anew
// after a kill.
struct Run {
    Run(FakeWindowSystem& fake, FakeFileStore& disk)
        : journal(PLACES, nullptr, disk), engine(fake, state, rules, shell), entry(engine, state) {
        engine.SetJournal(&journal);
        entry.AfterEachOperation([this] { told = state.currentDesktop; });
        entry.FollowCalls(&calls, [&fake](WindowHandle window) { return fake.IsWindow(window); });
    }
    DesktopState state;
    RuleTable rules;
    ShellLinks shell;
    JournalFile journal;
    DesktopEngine engine;
    SwitchEntry entry;
    CallMarks calls;
    // The desktop the step after the last operation told.
    std::int32_t told = 0;
};

// Thrown from a pause of the engine: the process ends there, as under the
// Task Manager's hand.
struct Killed {};

constexpr int PROGRAMS = 6;
constexpr int THREADS_PER_PROGRAM = 2;
constexpr std::size_t MOST_WINDOWS = 40;

class Walk {
public:
    explicit Walk(unsigned seed) : random_(seed), callsRandom_(seed) {
        disk_.MakeFolder("C:/app");
        disk_.MakeFolder("C:/Users/user/AppData");
        fake_.shuffle = [this](std::size_t below) { return Below(below); };
        // A thread with several requests queued may take a later one first.
        fake_.nesting = true;
        FakeWindowOptions tray;
        tray.className = "Shell_TrayWnd";
        tray.exStyle = EXSTYLE_TOOLWINDOW | EXSTYLE_NOACTIVATE;
        fake_.AddWindow(tray);
        for (int i = 0; i < 12; ++i) NewWindow();
        Start();
    }

    // One step; an empty text when everything holds, else what broke.
    std::string Step() {
        const std::size_t choice = Below(100);
        if (choice < 35) {
            Switch(static_cast<int>(Below(4)) + 1);
        } else if (choice < 43) {
            Move();
        } else if (choice < 47) {
            Bring();
        } else if (choice < 50) {
            Note("gather");
            Touch();
            run_->entry.Serve(EngineRequest::GatherAll());
        } else if (choice < 55) {
            Apply();
        } else if (choice < 63) {
            if (windows_.size() < MOST_WINDOWS) NewWindow();
        } else if (choice < 70) {
            Destroy();
        } else if (choice < 77) {
            Hang();
        } else if (choice < 82) {
            Lag();
        } else if (choice < 86) {
            LateCalls();
        } else if (choice < 90) {
            Note("time passes");
            fake_.Pause(static_cast<unsigned>(Below(3000)));
            Call();
        } else if (choice < 95) {
            DiskFault();
        } else {
            Kill();
        }
        return Check();
    }

    // Every program answers again, and moritelda quits.
    std::string Quit() {
        Note("every program answers, every place can be written; quit");
        for (const std::string& place : PLACES) Mend(place);
        for (WindowHandle window : windows_) {
            FakeWindow& state = fake_.Window(window);
            state.hung = state.lagging = state.callsLate = false;
        }
        fake_.LandLateCalls();
        fake_.RunQueuedRequests();
        run_->state.currentDesktop = 0;
        run_->engine.ShowAllTasks();
        fake_.RunQueuedRequests();
        std::ostringstream problems;
        for (WindowHandle window : Alive()) {
            if (!fake_.IsWindowVisible(window)) problems << Name(window) << " is hidden after the quit; ";
        }
        for (const HiddenWindowEntry& entry : OnDisk()) {
            const auto window = static_cast<WindowHandle>(entry.handle);
            problems << Name(window) << (fake_.IsWindow(window) ? "" : " (gone)") << " is left in the journal; ";
        }
        return problems.str();
    }

    std::string History() const {
        std::ostringstream text;
        const std::size_t from = steps_.size() > 40 ? steps_.size() - 40 : 0;
        for (std::size_t i = from; i < steps_.size(); ++i) text << "  " << i << ": " << steps_[i] << "\n";
        return text.str();
    }

private:
    std::size_t Below(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }

    void Note(const std::string& step) { steps_.push_back(step); }

    std::string Name(WindowHandle window) { return fake_.Window(window).title; }

    std::vector<WindowHandle> Alive() {
        std::vector<WindowHandle> alive;
        for (WindowHandle window : windows_) {
            if (fake_.IsWindow(window)) alive.push_back(window);
        }
        return alive;
    }

    WindowHandle AnyWindow() {
        const std::vector<WindowHandle> alive = Alive();
        return alive.empty() ? NO_WINDOW : alive[Below(alive.size())];
    }

    // Something other than a switch changed the desktops' windows: no
    // desktop is expected back exactly as it was left.
    void Touch() { left_.clear(); }

    void Start() {
        run_ = std::make_unique<Run>(fake_, disk_);
        // Each run with one of the user's choices for a call.
        EngineOptions options;
        options.calls = static_cast<CallAction>(callsRandom_() % 3);
        run_->engine.SetOptions(options);
        run_->engine.AdoptLeftovers(run_->journal.ReadLeftover());
        run_->engine.MergeTaskbarTasks();
        run_->engine.PruneTasks();
        Touch();
    }

    void NewWindow() {
        FakeWindowOptions options;
        const int program = static_cast<int>(Below(PROGRAMS));
        options.title = "window " + std::to_string(windows_.size()) + " of program " + std::to_string(program);
        options.className = "Program" + std::to_string(program);
        options.processId = static_cast<std::uint32_t>(100 + program);
        options.threadId = static_cast<std::uint32_t>(1000 + program * THREADS_PER_PROGRAM +
                                                      static_cast<int>(Below(THREADS_PER_PROGRAM)));
        options.maximized = Below(5) == 0;
        options.normalPosition = {static_cast<std::int32_t>(Below(600)), static_cast<std::int32_t>(Below(400)), 0, 0};
        options.normalPosition.right = options.normalPosition.left + 400;
        options.normalPosition.bottom = options.normalPosition.top + 300;
        windows_.push_back(fake_.AddWindow(options));
        Note("new " + options.title);
        Touch();
    }

    bool Clean() {
        for (WindowHandle window : Alive()) {
            const FakeWindow& state = fake_.Window(window);
            if (state.hung || state.lagging || state.callsLate || fake_.CallInFlight(window)) return false;
            if (fake_.QueuedRequests(window) != 0) return false;
        }
        return true;
    }

    // The windows of the walk shown now, from the top down.
    std::vector<WindowHandle> ShownInOrder() {
        std::vector<WindowHandle> shown;
        for (WindowHandle window : fake_.TopLevelWindows()) {
            if (std::find(windows_.begin(), windows_.end(), window) != windows_.end() &&
                fake_.IsWindowVisible(window)) {
                shown.push_back(window);
            }
        }
        return shown;
    }

    void Switch(int desktop) {
        Note("switch to " + std::to_string(desktop));
        const int current = run_->state.currentDesktop;
        // What the user leaves, if the screen shows only what the table says.
        if (desktop != current && Clean() && checkedClean_) {
            const WindowHandle active = fake_.ForegroundWindow();
            left_[current] = {ShownInOrder(), active};
        }
        // The doors of a switch: a number (a hotkey, a cell, the tray), a
        // direction (the change message, the wheel), a task of the window
        // list.
        switch (Below(3)) {
        case 0: run_->entry.Serve(EngineRequest::GoTo(desktop)); break;
        case 1: {
            Direction direction = Direction::Current;
            if (desktop == TargetDesktop(current, Direction::Next)) direction = Direction::Next;
            if (desktop == TargetDesktop(current, Direction::Previous)) direction = Direction::Previous;
            if (direction == Direction::Current && desktop != current) {
                run_->entry.Serve(EngineRequest::GoTo(desktop));
            } else {
                run_->entry.Serve(EngineRequest::SwitchTo(direction));
            }
            break;
        }
        default: {
            // The list's choice of the task that was active there: the
            // desktop comes back as it was left.
            const auto left = left_.find(desktop);
            const WindowHandle active = left != left_.end() ? left->second.active : NO_WINDOW;
            run_->entry.Serve(EngineRequest::ShowTask(active, desktop));
            break;
        }
        }
        if (desktop == current) left_.erase(desktop);
        returnedTo_ = desktop;
    }

    // The task page's apply: a mark added or taken away here and there.
    void Apply() {
        Note("apply");
        Touch();
        std::vector<TaskRow> rows;
        for (std::int32_t i = 0; i < run_->state.taskCount; ++i) {
            TaskRow row;
            row.hwnd = run_->state.tasks[i]->hwnd;
            for (int d = 1; d <= 4; ++d) row.marks[d - 1] = run_->state.tasks[i]->show[d] != SHOW_HIDE;
            if (Below(4) == 0) {
                const std::size_t d = Below(4);
                row.marks[d] = !row.marks[d];
            }
            rows.push_back(row);
        }
        run_->entry.Serve(EngineRequest::Apply(rows));
    }

    void Move() {
        const WindowHandle window = AnyWindow();
        if (window == NO_WINDOW) return;
        const int target = static_cast<int>(Below(4)) + 1;
        const bool follow = Below(3) == 0;
        Note("move " + Name(window) + " to " + std::to_string(target) + (follow ? " and follow" : ""));
        Touch();
        run_->entry.Serve(EngineRequest::MoveTask(window, target, follow));
    }

    void Bring() {
        const WindowHandle window = AnyWindow();
        if (window == NO_WINDOW) return;
        const std::int32_t mask = run_->engine.TaskDesktopMask(window);
        int from = 0;
        for (int desktop = 1; desktop <= 4 && from == 0; ++desktop) {
            if (mask & (1 << (desktop - 1))) from = desktop;
        }
        Note("bring " + Name(window) + " from " + std::to_string(from));
        Touch();
        run_->entry.Serve(EngineRequest::BringTask(window, from));
    }

    void Destroy() {
        const WindowHandle window = AnyWindow();
        if (window == NO_WINDOW) return;
        Note("destroy " + Name(window));
        Touch();
        fake_.DestroyWindow(window);
    }

    // Meanwhile a program shows or activates its window, or flashes its
    // button: mostly a window hidden on the desktop shown (a call), else any
    // (the engine's own shows are heard too). Drawn from a generator of
    // their own, so that a seed walks the same other steps with them.
    void Call() {
        const std::vector<WindowHandle> alive = Alive();
        if (alive.empty()) return;
        std::vector<WindowHandle> callers;
        for (WindowHandle window : alive) {
            const std::int32_t mask = run_->engine.TaskDesktopMask(window);
            const bool hiddenHere = mask != 0 && (mask & (1 << (run_->state.currentDesktop - 1))) == 0;
            if (hiddenHere && !fake_.Window(window).hung) callers.push_back(window);
        }
        const bool call = !callers.empty() && callsRandom_() % 4 != 0;
        const WindowHandle window =
            call ? callers[callsRandom_() % callers.size()] : alive[callsRandom_() % alive.size()];
        const auto kind = static_cast<CallKind>(callsRandom_() % 3);
        const char* const kinds[] = {"shows", "activates", "flashes"};
        Note(Name(window) + " " + kinds[static_cast<int>(kind)] + " itself");
        Touch();
        if (kind != CallKind::Flash && !fake_.Window(window).hung) fake_.ShowWindow(window, SHOW_SHOW);
        run_->entry.HearCall(kind, window);
    }

    // A thread of a program stops answering, or answers again.
    void Hang() {
        const WindowHandle window = AnyWindow();
        if (window == NO_WINDOW) return;
        FakeWindow& state = fake_.Window(window);
        state.hung = !state.hung;
        Note(std::string(state.hung ? "hang " : "unhang ") + Name(window));
        Touch();
    }

    void Lag() {
        const WindowHandle window = AnyWindow();
        if (window == NO_WINDOW) return;
        FakeWindow& state = fake_.Window(window);
        state.lagging = !state.lagging;
        Note(std::string(state.lagging ? "lag " : "stop lagging ") + Name(window));
        Touch();
    }

    void LateCalls() {
        if (Below(2) == 0) {
            Note("late calls land");
            fake_.LandLateCalls();
        } else if (const WindowHandle window = AnyWindow()) {
            FakeWindow& state = fake_.Window(window);
            state.callsLate = !state.callsLate;
            Note(std::string(state.callsLate ? "late calls for " : "calls in time for ") + Name(window));
        }
        Touch();
    }

    // The Task Manager ends moritelda at a moment of an operation, whichever
    // door asked for it; it is started again at once, while what it asked is
    // still on its way. At the moment of the kill the journal must name
    // every window hidden then or on its way to hide.
    void Kill() {
        const std::size_t at = Below(12) + 1;
        EngineRequest request;
        std::string what;
        switch (Below(5)) {
        case 0: {
            const int desktop = static_cast<int>(Below(4)) + 1;
            request = EngineRequest::GoTo(desktop);
            what = "a switch to " + std::to_string(desktop);
            break;
        }
        case 1:
            request = EngineRequest::GatherAll();
            what = "a gather";
            break;
        case 2: {
            const WindowHandle window = AnyWindow();
            request = EngineRequest::BringTask(window, Below(4) + 1);
            what = "a bring";
            break;
        }
        case 3: {
            const WindowHandle window = AnyWindow();
            request = EngineRequest::MoveTask(window, static_cast<std::int32_t>(Below(4)) + 1, Below(2) == 0);
            what = "a move";
            break;
        }
        default:
            request = EngineRequest::Apply({});
            what = "an apply";
            break;
        }
        Note("kill at pause " + std::to_string(at) + " of " + what + ", restart");
        Touch();
        std::size_t pauses = 0;
        fake_.whilePausing = [this, &pauses, at] {
            if (++pauses != at) return;
            killProblems_ = Unjournaled();
            throw Killed{};
        };
        try {
            run_->entry.Serve(request);
        } catch (const Killed&) {}
        fake_.whilePausing = nullptr;
        fake_.DropLateCalls();
        run_.reset();
        Start();
    }

    // Every entry that the files in the journal's places hold.
    std::vector<HiddenWindowEntry> OnDisk() const {
        std::vector<HiddenWindowEntry> entries;
        for (const std::string& place : PLACES) {
            if (const std::optional<std::string> bytes = disk_.FileAt(place)) {
                for (const HiddenWindowEntry& entry : ParseJournal(*bytes)) entries.push_back(entry);
            }
        }
        return entries;
    }

    // The place can be written again: no fault, its folder there or makable.
    void Mend(const std::string& place) {
        disk_.SetReadOnly(place, false);
        disk_.SetHeld(place, false);
        if (disk_.HasFolder(place)) disk_.DeleteFolder(place);
    }

    // A fault in one place; the other is mended, so that some place can
    // always be written.
    void DiskFault() {
        const std::size_t at = Below(PLACES.size());
        const std::string& place = PLACES[at];
        Mend(PLACES[1 - at]);
        Mend(place);
        const std::string folder = place.substr(0, place.find_last_of('/'));
        // A fault that takes a file away is somebody deleting the journal,
        // which nothing can keep: those come only where no file is.
        const bool holdsFile = disk_.FileAt(place).has_value();
        switch (Below(holdsFile ? 2 : 5)) {
        case 0:
            Note("place " + std::to_string(at + 1) + ": read-only");
            disk_.SetReadOnly(place, true);
            break;
        case 1:
            Note("place " + std::to_string(at + 1) + ": held open by another program");
            disk_.SetHeld(place, true);
            break;
        case 2:
            Note("place " + std::to_string(at + 1) + ": a folder where the file should be");
            disk_.MakeFolder(place);
            break;
        case 3:
            Note("place " + std::to_string(at + 1) + ": its folder deleted");
            if (at == 1) disk_.DeleteFolder(folder);
            break;
        default: Note("place " + std::to_string(at + 1) + ": mended"); break;
        }
    }

    // The windows that end hidden and that no place of the journal names.
    std::string Unjournaled() {
        std::ostringstream problems;
        const std::vector<HiddenWindowEntry> onDisk = OnDisk();
        for (WindowHandle window : Alive()) {
            if (!fake_.EndsHidden(window)) continue;
            const FakeWindow& state = fake_.Window(window);
            const bool journaled = std::any_of(onDisk.begin(), onDisk.end(), [&](const HiddenWindowEntry& entry) {
                return entry.handle == window && entry.processId == state.processId &&
                       entry.className == state.className;
            });
            if (!journaled) {
                problems << Name(window) << (fake_.IsWindowVisible(window) ? " has a hide queued" : " is hidden")
                         << " and is not in the journal (" << fake_.QueuedRequests(window) << " requests queued"
                         << (state.hung ? ", hung" : "") << (state.lagging ? ", lagging" : "")
                         << (run_->engine.Unsettled().count(window) ? ", late" : "") << "); ";
            }
        }
        return problems.str();
    }

    std::string Check() {
        std::ostringstream problems;
        if (!killProblems_.empty()) problems << "at the kill: " << killProblems_;
        killProblems_.clear();
        problems << Unjournaled();
        for (WindowHandle window : Alive()) {
            if (run_->calls.DesktopOf(window) == run_->state.currentDesktop) {
                problems << Name(window) << " is marked as calling from desktop " << run_->state.currentDesktop
                         << ", which is shown; ";
            }
        }
        if (run_->told != 0 && run_->told != run_->state.currentDesktop) {
            problems << "the switcher was told desktop " << run_->told << " while " << run_->state.currentDesktop
                     << " is shown; ";
        }
        checkedClean_ = Clean();
        if (!checkedClean_ || returnedTo_ == 0) {
            returnedTo_ = 0;
            return problems.str();
        }
        const int desktop = run_->state.currentDesktop;
        for (WindowHandle window : Alive()) {
            const bool here = (run_->engine.TaskDesktopMask(window) & (1 << (desktop - 1))) != 0;
            if (fake_.IsWindowVisible(window) != here) {
                problems << Name(window) << (here ? " is hidden on its desktop " : " is shown on desktop ") << desktop
                         << "; ";
            }
        }
        const auto left = left_.find(returnedTo_);
        if (left != left_.end() && returnedTo_ != 0) {
            // The active window is activated again, which raises it: the
            // others keep their order below it.
            std::vector<WindowHandle> expected = left->second.order;
            const auto raised = std::find(expected.begin(), expected.end(), left->second.active);
            if (raised != expected.end()) std::rotate(expected.begin(), raised, raised + 1);
            if (ShownInOrder() != expected) problems << "desktop " << desktop << " is not in its order; ";
            const WindowHandle active = left->second.active;
            if (active != NO_WINDOW && fake_.IsWindow(active) && fake_.ForegroundWindow() != active) {
                problems << Name(active) << " is no longer active on desktop " << desktop << "; ";
            }
        }
        returnedTo_ = 0;
        return problems.str();
    }

    struct Left {
        std::vector<WindowHandle> order;
        WindowHandle active = NO_WINDOW;
    };

    std::mt19937 random_;
    std::mt19937 callsRandom_;
    FakeWindowSystem fake_;
    FakeFileStore disk_;
    std::unique_ptr<Run> run_;
    std::vector<WindowHandle> windows_;
    std::vector<std::string> steps_;
    // The desktops left with every program answering and untouched since.
    std::map<int, Left> left_;
    int returnedTo_ = 0;
    bool checkedClean_ = false;
    std::string killProblems_;
};

std::vector<unsigned> Seeds() {
    if (const char* seed = std::getenv("MORITELDA_WALK_SEED"))
        return {static_cast<unsigned>(std::strtoul(seed, nullptr, 10))};
    // 42, 69 and 108 once found a journal file held at a restart, then
    // overwritten without what it named; 94 and 246 a window whose hide still
    // waited in its thread's queue when the thread answered a probe, taken
    // for shown and left to hide.
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 42, 69, 94, 108, 246};
}

int Steps() {
    const char* steps = std::getenv("MORITELDA_WALK_STEPS");
    return steps != nullptr ? std::atoi(steps) : 300;
}

TEST(JournalWalk, NoWindowIsLostAndEveryDesktopComesBackAtAnyStep) {
    for (const unsigned seed : Seeds()) {
        Walk walk(seed);
        std::string problem;
        int step = 0;
        for (; step < Steps() && problem.empty(); ++step) problem = walk.Step();
        if (problem.empty()) problem = walk.Quit();
        ASSERT_TRUE(problem.empty()) << "seed " << seed << ", step " << step << ": " << problem
                                     << "\nreplay with MORITELDA_WALK_SEED=" << seed << "; the last steps:\n"
                                     << walk.History();
    }
}

}  // namespace
}  // namespace moritelda
