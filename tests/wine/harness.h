// The end-to-end driver's view of the real programs under Wine: a fresh
// directory per case, a started program, its windows and message boxes, and
// the files it wrote.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace harness {

// How long a case waits for something the program should do at once.
constexpr DWORD WAIT_MS = 15000;

// The bytes of a UTF-8 text in code page 932, as the program's ANSI texts
// read under the Japanese locale.
std::string Cp932(const char* utf8);

// The directory of the running test executable (where the built programs are).
std::string BuildDir();

// A fresh temporary directory holding a copy of moritelda.exe and the files a
// case needs; removed with everything in it at the end of the case.
class CaseDir {
public:
    explicit CaseDir(const std::string& nameHint = "case");
    ~CaseDir();
    CaseDir(const CaseDir&) = delete;
    CaseDir& operator=(const CaseDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "\\" + name; }
    void Write(const std::string& name, const std::string& bytes) const;
    // The file's bytes; false when it does not exist.
    bool Read(const std::string& name, std::string& bytes) const;
    bool Exists(const std::string& name) const;
    // Copies a built program (e.g. "moritelda.exe") into the directory.
    void AddProgram(const std::string& exeName) const;

private:
    std::string path_;
};

// A program started in its own process; ended by its process id at the end of
// the case if it is still running.
class Program {
public:
    // Starts exePath from startDir (a directory other than the program's own,
    // so that the program must find its own directory). The command line is
    // the quoted path and the arguments, or, with unquoted, the bare path as a
    // shortcut without quotes would give it.
    Program(const std::string& exePath, const std::string& arguments = "", const std::string& startDir = "",
            bool unquoted = false);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return process_ != nullptr; }
    DWORD ProcessId() const { return processId_; }
    DWORD ThreadId() const { return threadId_; }
    HANDLE Handle() const { return process_; }
    // The exit code, or STILL_ACTIVE when it did not end within the wait.
    DWORD WaitForExit(DWORD timeoutMs = WAIT_MS);
    bool Running() const;
    // Ends the message loop the way the program's own quit commands do.
    bool PostQuit();
    void Kill();

private:
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
    DWORD threadId_ = 0;
};

// The first visible top-level window of the process with that class (and
// title, unless null), waiting for it up to timeoutMs. Null when none came.
HWND WaitForWindow(DWORD processId, const char* className, const char* title = nullptr,
                   DWORD timeoutMs = WAIT_MS, bool mustBeVisible = true);
std::vector<HWND> WindowsOfProcess(DWORD processId, const char* className = nullptr);

struct MessageBoxView {
    HWND window = nullptr;
    std::string caption;  // ANSI bytes
    std::string text;     // ANSI bytes
};

// Waits for a message box (class "#32770") of the process and reads it.
bool WaitForMessageBox(DWORD processId, MessageBoxView& box, DWORD timeoutMs = WAIT_MS);
// Presses the box's button with that command identifier (IDOK by default).
void AnswerMessageBox(const MessageBoxView& box, int command = IDOK);
// True when the process shows no message box for the whole wait.
bool NoMessageBoxFor(DWORD processId, DWORD waitMs);
// The message box the process shows next, its caption checked, answered and
// awaited until it is gone: its text, or "(no message box)" when none came.
std::string ExpectBox(DWORD processId, const char* caption);

std::string WindowTextA(HWND window);
std::string ClassNameA(HWND window);

// Polls the condition every 20 ms; true as soon as it holds, false when it
// still does not after timeoutMs.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = WAIT_MS);

// The windows of one task_windows.exe, started with these arguments (titles,
// optionally with its prefixes such as "tool:"), in argument order.
class TaskWindows {
public:
    explicit TaskWindows(const std::vector<std::string>& arguments);
    // True when every window came up within the wait.
    bool AllFound() const;
    HWND operator[](std::size_t i) const { return windows_[i]; }
    const std::vector<HWND>& All() const { return windows_; }
    // The task program itself, to end it as a user's program ends.
    Program& Process() { return *program_; }

private:
    // The title that an argument gives its window.
    static std::string TitleOf(const std::string& argument);

    std::unique_ptr<Program> program_;
    std::vector<HWND> windows_;
};

// Task windows of this process, one per title, made and served by a thread
// of their own. Under Wine a task program ended after the settings window
// was used could stay behind half ended, holding the test's output open;
// these end with the object.
class ThreadWindows {
public:
    explicit ThreadWindows(const std::vector<std::string>& titles);
    ~ThreadWindows();
    ThreadWindows(const ThreadWindows&) = delete;
    ThreadWindows& operator=(const ThreadWindows&) = delete;

    bool AllMade() const;
    HWND operator[](std::size_t i) const { return windows_[i]; }
    const std::vector<HWND>& All() const { return windows_; }

private:
    static DWORD WINAPI Serve(void* context);

    std::vector<std::string> titles_;
    std::vector<HWND> windows_;
    HANDLE made_;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
};

// What the user sees of a window.
struct WindowState {
    bool exists = false;
    bool visible = false;
    bool iconic = false;
    bool zoomed = false;
    bool topmost = false;
};
WindowState StateOf(HWND window);
// Whether every one, or none, of the windows is visible.
bool AllVisible(const std::vector<HWND>& windows);
bool NoneVisible(const std::vector<HWND>& windows);
// The given windows in their stacking order, top first, as EnumWindows
// delivers them; windows that no longer exist are left out.
std::vector<HWND> StackingOrder(const std::vector<HWND>& windows);
// A readable list of window titles, for failure messages.
std::string Titles(const std::vector<HWND>& windows);

// The windows among these (task windows with the "painted:" prefix) that the
// screen does not show where the reported stacking order says it should: for
// each, a point of its client area that no visible window above it covers
// must have its colour. Empty when every one is drawn in its place; a window
// covered wholly by those above it is not looked at.
std::string DrawnOutOfOrder(const std::vector<HWND>& windows);

// The registered change message ("WM_MORITELDA_CHANGE") to the change-request
// window of the process. Send returns once the request has been handled, or
// false when it was not handled within the wait; Post returns at once.
bool SendChange(DWORD processId, LPARAM lParam, DWORD timeoutMs = WAIT_MS);
// A change request and how long moritelda took to answer it.
struct Timed {
    bool answered;
    DWORD ms;
};
Timed TimedChange(DWORD processId, LPARAM lParam);
bool PostChange(DWORD processId, LPARAM lParam);

// Runs a command line of the Linux host through /bin/sh (Wine starts Unix
// programs, but gives no handle to wait on), and waits until it has ended.
// The command must not contain double quotes. False when it did not end
// within the wait.
bool RunHostCommand(const std::string& shellCommand, DWORD timeoutMs = WAIT_MS);

// The ids of the running processes of that program file name.
std::set<DWORD> ProcessesNamed(const char* exeName);
// Starts the moritelda.exe of dir under a locale of the host. Wine takes the
// locale from the host when a process starts, and a Wine program cannot hand
// its children another one; so the program is started by the host's shell
// (every descriptor to /dev/null, so that nothing it holds keeps the test's
// pipes open) and found as the moritelda.exe that was not running before.
// Its process id, or 0 when none came.
// A run started right after the last one quit waits until that one's
// single-instance mutex is gone, or it would take itself for a second copy.
void AwaitTheLastRunsEnd();
DWORD StartUnderLocale(const CaseDir& dir, const char* locale);

// APPDATA for the programs a case starts, as the user's application data
// (where moritelda keeps its journal when its own directory cannot); the old
// value comes back at the end of the case.
class UserDataFolder {
public:
    explicit UserDataFolder(const std::string& path);
    ~UserDataFolder();
    UserDataFolder(const UserDataFolder&) = delete;
    UserDataFolder& operator=(const UserDataFolder&) = delete;

private:
    bool hadOld_ = false;
    std::string old_;
};

// One line of moritelda's journal of hidden windows, "Hidden=" then the
// window's handle, its process id and its class name, as read from outside.
struct JournalEntry {
    std::uint64_t handle = 0;
    DWORD processId = 0;
    std::string className;
};
// The entries of a journal file as it is on disk now; none when there is no
// such file. Lines of another form are left out.
std::vector<JournalEntry> ReadJournalFile(const std::string& path);

// True once the window's thread has carried out every request queued to it
// before the call (the requests that ShowWindowAsync and an asynchronous
// SetWindowPos leave, which it takes in the order they came): a message sent
// now is handled only after them. False when it did not answer within the
// wait (it hangs, or is gone).
bool ThreadCaughtUp(HWND window, DWORD timeoutMs = WAIT_MS);

// Real mouse input on the virtual screen, as the user gives it (xdotool):
// a click of the button (1 left, 3 right) at a screen point, at a point of a
// window's client area, at its centre, on the close box of a caption that has
// only one, and on a line of a list box (lines of equal height).
bool ClickAt(int x, int y, int button = 1);
bool ClickInWindow(HWND window, int x, int y, int button = 1);
bool ClickCentre(HWND window);
bool ClickCloseBox(HWND window);
bool ClickListLine(HWND list, int position);

// Memory inside the process of a window, for the messages of another
// process's controls that write through a pointer: the control writes into
// its own process.
class RemoteMemory {
public:
    RemoteMemory(HWND window, SIZE_T size);
    ~RemoteMemory();
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    char* At(SIZE_T offset) const { return remote_ + offset; }
    bool Write(SIZE_T offset, const void* bytes, SIZE_T size) const;
    bool Read(SIZE_T offset, void* bytes, SIZE_T size) const;

private:
    HANDLE process_ = nullptr;
    char* remote_ = nullptr;
    SIZE_T size_;
};

// The rectangle of a tab of another process's tab control.
bool TabItemRect(HWND tabs, int index, RECT& rect);
// A click on a tab of the settings window; true once that tab is selected.
bool ClickTab(HWND settings, int index);
// The popup menus shown now; closed ones may stay as hidden windows.
std::vector<HWND> ShownMenus();

// A tool of a tip window of another process: the window and identifier it
// stands for, its area, and the text it shows (UTF-8).
struct TipTool {
    HWND window = nullptr;
    UINT_PTR id = 0;
    RECT rect = {};
    std::string text;
};
// The tools of every tip window of a process.
std::vector<TipTool> TipToolsOfProcess(DWORD processId);
// The tip of moritelda's notification icon as the shell keeps it: the text
// of a tool of the shell's tip windows that starts with the program's name;
// "(no tip)" when there is none.
std::string TrayTip();

// The UTF-16 of a UTF-8 text.
std::wstring Wide(const std::string& utf8);
// "(left,top)-(right,bottom)", for messages and comparisons.
std::string RectText(const RECT& rect);
// The pixels of an area of a device context (the screen's, or a memory
// one), read in one copy; At(x, y) relative to the area's top-left corner.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> colours;
    COLORREF At(int x, int y) const { return colours[static_cast<std::size_t>(y) * width + x]; }
};
Pixels Capture(HDC source, int left, int top, int width, int height);
// Whether the window shows the text (UTF-8) on the screen now, drawn as a
// menu draws its items: the menu font, that colour, on that background.
bool ShowsText(HWND window, const std::string& utf8, COLORREF colour, COLORREF background);
// Where Wine's taskbar shows the notification icon: near its right end.
POINT IconPoint();
// The tray icon's menu, opened by a real right click on the icon; drawn in
// full before it is returned, with the pointer gone from the icon, whose tip
// would cover the menu's last item. Null when no single menu opened.
HWND OpenTrayMenu();
// Closes the menus shown; true once none is.
bool CloseMenus();
// The window list from the tray icon's menu: the icon's menu opens at a real
// right click, its third item ("ウィンドウ一覧", "Window list") is taken with
// the keys, and the list opens where the pointer is. The list's menu
// window, or null.
HWND OpenListFromTray();

// The screen rows of the bottom lines of the window list's headings, top
// first, in screen coordinates: each heading's band ends in a line of the
// shadow colour, read in a column near the list's left edge, left of every
// icon and text (the icon's tip may cover the right edge).
std::vector<int> ListHeadingBottoms(HWND list);

// A control anywhere under root, by identifier and, optionally, class; a
// window given as except is passed over.
HWND FindControl(HWND root, int id, const char* className = nullptr, HWND except = nullptr);

// When MORITELDA_SCREENSHOTS names a directory of the host, saves what the
// user sees now as NAME.png there (the README's pictures come from the
// tests); otherwise does nothing.
void Screenshot(const char* name);

}  // namespace harness
