#include "frontends/tray_window.h"

#include <map>
#include <optional>
#include <string>

#include "frontends/switcher_logic.h"
#include "platform/notices.h"
#include "platform/owners.h"
#include "platform/resource_texts.h"
#include "platform/text_cut.h"
#include "resources/resource_ids.h"
#include "ui/desktop_label_logic.h"
#include "ui/request_logic.h"
#include "ui/window_attach.h"

namespace moritelda {

namespace {

// The hidden window that owns the icon is found by this class and title from
// outside (the tests, and scripts written for earlier versions): they stay
// as they always were, spelling included.
const char TRAY_CLASS[] = "DumyWnd";
// While the notification area refuses the icon (a shell still starting at
// log-on), it is offered again this often, until it is taken.
constexpr UINT_PTR ICON_RETRY_TIMER = 1;
constexpr UINT ICON_RETRY_MS = 1000;
// The tip's room in the first version of the record, the zero included.
constexpr int V1_TIP_ROOM = 64;

// The desktop's picture in the size the notification area draws its icons
// at the process's DPI, so that the shell need not scale it again. Each is
// loaded once and kept for the whole run, as the DPI is.
HICON DesktopIcon(const UiContext& context, std::int32_t desktop) {
    static std::map<std::int32_t, HICON> loaded;
    const std::int32_t id = TrayIconOf(desktop);
    HICON& icon = loaded[id];
    if (icon == nullptr) {
        icon = static_cast<HICON>(LoadImageA(context.instance, MAKEINTRESOURCEA(id), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    }
    return icon;
}

// The icon's new picture and tip go to the notification area from a thread of
// its own. The area is a window of the shell's process, which right after a
// switch is busy with the taskbar buttons of every window shown and hidden:
// waited for here, it would hold the next request for several milliseconds,
// and for good if the shell hangs. The thread sends the record as it stands
// when it takes it; a record posted meanwhile is sent after it, so the last
// one sent is always the latest, and records that a newer one overtook
// before they were sent are never sent.
class IconSender {
public:
    IconSender() { InitializeCriticalSection(&lock_); }
    IconSender(const IconSender&) = delete;
    IconSender& operator=(const IconSender&) = delete;

    void Post(const NOTIFYICONDATAA& record) {
        EnterCriticalSection(&lock_);
        latest_ = record;
        EnterThread();
        LeaveCriticalSection(&lock_);
        // Without a thread of its own the record is sent here, as it always was.
        if (wake_ == nullptr) {
            Shell_NotifyIconA(NIM_MODIFY, &latest_);
            return;
        }
        SetEvent(wake_);
    }

private:
    // Called under the lock; tried once per run.
    void EnterThread() {
        if (tried_) return;
        tried_ = true;
        wake_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (wake_ == nullptr) return;
        const HANDLE thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
        if (thread == nullptr) {
            CloseHandle(wake_);
            wake_ = nullptr;
            return;
        }
        CloseHandle(thread);
    }

    static DWORD WINAPI Run(LPVOID self) {
        auto& sender = *static_cast<IconSender*>(self);
        for (;;) {
            if (WaitForSingleObject(sender.wake_, INFINITE) != WAIT_OBJECT_0) return 0;
            EnterCriticalSection(&sender.lock_);
            NOTIFYICONDATAA record = sender.latest_;
            LeaveCriticalSection(&sender.lock_);
            // Fails harmlessly once the icon is gone (the program is ending,
            // or the shell restarted and the icon waits to be added again).
            Shell_NotifyIconA(NIM_MODIFY, &record);
        }
    }

    CRITICAL_SECTION lock_;
    NOTIFYICONDATAA latest_ = {};
    HANDLE wake_ = nullptr;
    bool tried_ = false;
};

// One for the run, never destroyed: its thread may be inside a call to the
// shell when the program ends.
IconSender& TheIconSender() {
    static IconSender* const sender = new IconSender;
    return *sender;
}

// The icon's tip: the program's name, and the name of the desktop shown when
// it has one; cut on a whole character to the room of the first version of
// the record.
// While a window of another desktop calls, the tip names the first desktop
// that calls.
void SetTip(TrayWindow& tray, std::int32_t desktop) {
    const std::string& name = NameOfDesktop(tray.context.settings.settings, desktop);
    std::string tip =
        name.empty() ? std::string(tray.context.windowName) : tray.context.TextWith(TEXT_TRAY_TIP_NAMED, name);
    const std::int32_t calling = tray.context.calls.MarkedDesktops();
    for (std::int32_t other = 1; other <= NAMED_DESKTOPS; ++other) {
        if ((calling & (1 << (other - 1))) == 0) continue;
        tip = FillDesktopText(tray.context.Text(TEXT_TRAY_TIP_CALLS), other, tip);
        break;
    }
    CopyTextCut(tip, tray.state.trayIconData.szTip, V1_TIP_ROOM, SystemLeadByte);
}

// The icon is added showing the desktop that is current now, also when the
// shell was restarted or the tray window came later in the run.
void AddTrayIcon(TrayWindow& tray, HWND window) {
    TrayState& state = tray.state;
    state.trayShownDesktop = PictureDesktop(tray.context.desktop.currentDesktop, state.trayShownDesktop);
    NOTIFYICONDATAA& data = state.trayIconData;
    data = NOTIFYICONDATAA{};
    // The first version of the record, which every shell understands.
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = window;
    data.uID = TRAY_ICON_ID;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_TRAY_NOTIFY;
    data.hIcon = DesktopIcon(tray.context, state.trayShownDesktop);
    SetTip(tray, state.trayShownDesktop);
    // Without the icon nothing of the program could be reached: no settings
    // window and no quit. A shell that did not take it may never say
    // "TaskbarCreated" again, so the offer is repeated until it is taken.
    if (Shell_NotifyIconA(NIM_ADD, &data)) {
        KillTimer(window, ICON_RETRY_TIMER);
        // A record of before, still on its way, must not be the last word.
        TheIconSender().Post(data);
    } else {
        SetTimer(window, ICON_RETRY_TIMER, ICON_RETRY_MS, nullptr);
    }
}

void OnTimer(TrayWindow& tray, HWND window, WPARAM timer) {
    if (timer != ICON_RETRY_TIMER) return;
    // The icon may have arrived meanwhile (a "TaskbarCreated" added it, or an
    // add that was reported lost went through): then it stays as it is.
    if (Shell_NotifyIconA(NIM_MODIFY, &tray.state.trayIconData)) {
        KillTimer(window, ICON_RETRY_TIMER);
        return;
    }
    AddTrayIcon(tray, window);
}

// The icons are kept for the whole run and never destroyed.
void ShowTrayDesktop(TrayWindow& tray, std::int32_t desktop) {
    NOTIFYICONDATAA& data = tray.state.trayIconData;
    data.hIcon = DesktopIcon(tray.context, desktop);
    SetTip(tray, desktop);
    TheIconSender().Post(data);
}

void RemoveTrayIcon(TrayWindow& tray) { Shell_NotifyIconA(NIM_DELETE, &tray.state.trayIconData); }

// After a menu command the icon shows the current desktop, whether or not
// the switch took place.
void ShowCurrentDesktop(TrayWindow& tray) {
    tray.state.trayShownDesktop = tray.context.desktop.currentDesktop;
    ShowTrayDesktop(tray, tray.context.desktop.currentDesktop);
}

// A named desktop's item tells its name after its number; the item of a
// desktop whose window calls says so.
void NameDesktopItems(const TrayWindow& tray, HMENU menu) {
    const UINT commands[NAMED_DESKTOPS] = {CMD_TRAY_DESKTOP1, CMD_TRAY_DESKTOP2, CMD_TRAY_DESKTOP3, CMD_TRAY_DESKTOP4};
    const std::string format = tray.context.Text(TEXT_TRAY_DESKTOP_NAMED);
    const std::int32_t calling = tray.context.calls.MarkedDesktops();
    for (int desktop = 1; desktop <= NAMED_DESKTOPS; ++desktop) {
        const std::string& name = NameOfDesktop(tray.context.settings.settings, desktop);
        const bool calls = (calling & (1 << (desktop - 1))) != 0;
        if (name.empty() && !calls) continue;
        std::string text = name.empty() ? std::to_string(desktop) : FillDesktopText(format, desktop, name);
        if (calls) text = FillDesktopText(tray.context.Text(TEXT_CALLING), desktop, text);
        const std::string item = MenuItemText(text);
        ModifyMenuA(menu, commands[desktop - 1], MF_BYCOMMAND | MF_STRING, commands[desktop - 1], item.c_str());
    }
}

void OpenMenu(TrayWindow& tray, HWND window) {
    POINT cursor = {};
    GetCursorPos(&cursor);
    // The menu closes when the user clicks elsewhere only if its owner is
    // the foreground window.
    SetForegroundWindow(window);
    LoadedMenu menu(tray.context.instance, MENU_TRAY);
    if (menu.Get() != nullptr) {
        const HMENU items = GetSubMenu(menu.Get(), 0);
        NameDesktopItems(tray, items);
        TrackPopupMenu(items, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window, nullptr);
    }
    menu.Destroy();
    // Lets the menu close properly when it is opened again at once.
    PostMessageA(window, WM_NULL, 0, 0);
}

// --- window procedure handlers ---------------------------------------------

LRESULT OnCreate(TrayWindow& tray, HWND window) {
    AddTrayIcon(tray, window);
    ShowWindow(window, SW_HIDE);
    return 0;
}

void OnActivate(TrayWindow& tray, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != 0) tray.context.switches.NoteDeactivated(static_cast<WindowHandle>(lParam));
}

// Every window here, once the user has said yes: it changes every desktop.
// While the settings window is shown it is refused as a switch is.
void OnGather(TrayWindow& tray) {
    constexpr NoticeLook QUESTION{TEXT_CAPTION_MESSAGE, MB_YESNO | MB_ICONQUESTION};
    if (ShowNotice(nullptr, TEXT_GATHER_QUESTION, QUESTION) != IDYES) return;
    const std::optional<std::int32_t> brought = tray.context.switches.RequestGather();
    if (brought && *brought < 0) tray.context.switches.Request(Direction::Current);
}

void OnCommand(TrayWindow& tray, WPARAM wParam) {
    const TrayCommand command = TrayCommandOf(LOWORD(wParam));
    switch (command.action) {
    case TrayAction::Quit: PostQuitMessage(0); return;
    case TrayAction::OpenSettings:
        tray.context.actions.OpenSettingsWindow();
        ShowCurrentDesktop(tray);
        return;
    case TrayAction::SwitchDesktop:
        tray.context.switches.RequestDesktop(command.desktop);
        return;
    case TrayAction::WindowList:
        tray.context.actions.OpenWindowList();
        ShowCurrentDesktop(tray);
        return;
    case TrayAction::Gather: OnGather(tray); return;
    case TrayAction::None: return;
    }
}

// Also for the desktop the icon shows already: its name may have changed.
void OnDesktopChanged(TrayWindow& tray) {
    TrayState& state = tray.state;
    state.trayShownDesktop = PictureDesktop(tray.context.desktop.currentDesktop, state.trayShownDesktop);
    ShowTrayDesktop(tray, state.trayShownDesktop);
}

void OnTrayNotify(TrayWindow& tray, HWND window, LPARAM lParam) {
    switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONDBLCLK:
        tray.context.actions.OpenSettingsWindow();
        PostMessageA(window, WM_NULL, 0, 0);
        return;
    case WM_RBUTTONDOWN: OpenMenu(tray, window); return;
    default: return;
    }
}

LRESULT CALLBACK TrayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TrayWindow* const tray = OwnerOf<TrayWindow>(window, message, lParam);
    if (tray == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    // The shell restarted: its new notification area knows no icon yet. The
    // message's number is only known at run time.
    if (message == tray->context.taskbarCreatedMsg && message != 0) {
        AddTrayIcon(*tray, window);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_CREATE: return OnCreate(*tray, window);
    case WM_DESTROY: RemoveTrayIcon(*tray); return 0;
    case WM_ACTIVATE: OnActivate(*tray, wParam, lParam); return 0;
    case WM_COMMAND: OnCommand(*tray, wParam); return 0;
    case WM_DESKTOP_CHANGED: OnDesktopChanged(*tray); return 0;
    case WM_TRAY_NOTIFY: OnTrayNotify(*tray, window, lParam); return 0;
    case WM_TIMER: OnTimer(*tray, window, wParam); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

HWND TrayWindow::Create() {
    RegisterProgramClass(context.instance, TRAY_CLASS, TrayProc);
    // An ordinary top-level window, not a message-only one: only those hear
    // the shell's "TaskbarCreated".
    const HWND window = CreateOwnedWindow(this, context.instance, WS_EX_TOOLWINDOW, TRAY_CLASS, "Dummy!!", WS_POPUP, 0,
                                          0, 0, 0, nullptr);
    if (window == nullptr) ShowNotice(nullptr, TEXT_WINDOW_NOT_CREATED, NOTICE_PLAIN);
    return window;
}

}  // namespace moritelda
