#include "frontends/window_list.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "desktop/task_moves.h"
#include "platform/dpi_awareness.h"
#include "platform/owners.h"
#include "platform/resource_texts.h"
#include "resources/resource_ids.h"
#include "ui/desktop_label_logic.h"
#include "ui/window_attach.h"

namespace moritelda {

namespace {

const char LIST_CLASS[] = "moritelda_list";
// How long the list waits for a task's icon: a program that does not answer
// in this time is listed with the icon it gave last.
constexpr UINT ICON_WAIT_MS = 100;
// The lengths of a line at 100 %; the list is drawn at the system's DPI, as
// the menu font the system gives is.
constexpr int ICON_SIZE = 16;
constexpr int LINE_MARGIN = 4;
constexpr int TEXT_GAP = 6;

int AtSystemDpi(int length) { return ScaledForDpi(length, SystemDpi()); }
int IconSize() { return AtSystemDpi(ICON_SIZE); }
int LineMargin() { return AtSystemDpi(LINE_MARGIN); }
int TextGap() { return AtSystemDpi(TEXT_GAP); }
// The heading's text starts at the icons' left edge; a task's title after its
// icon, so the titles stand indented under their heading.
int TitleLeft() { return LineMargin() + IconSize() + TextGap(); }
// Above the small size, a task's large icon is drawn: shrinking a picture
// keeps it sharper than stretching a smaller one.
bool LargeIconFirst() { return IconSize() > ICON_SIZE; }

using MenuFont = GdiOwner<HFONT>;

// The menu's font, for measuring and for drawing the lines alike.
MenuFont MakeMenuFont() {
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return MenuFont();
    return MenuFont(CreateFontIndirectA(&metrics.lfMenuFont));
}

// One line of the open list as it is drawn; its address is the menu item's
// data.
struct DrawnLine {
    bool heading = false;
    std::string text;
    HICON icon = nullptr;
    const MenuFont* font = nullptr;
};

// The icon the window's class gives: no message goes to the window for it.
HICON ClassIcon(HWND window) {
    const int first = LargeIconFirst() ? GCLP_HICON : GCLP_HICONSM;
    const int second = LargeIconFirst() ? GCLP_HICONSM : GCLP_HICON;
    HICON icon = reinterpret_cast<HICON>(GetClassLongPtrA(window, first));
    if (icon == nullptr) icon = reinterpret_cast<HICON>(GetClassLongPtrA(window, second));
    if (icon == nullptr) icon = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));  // the system's application icon
    return icon;
}

// Asks the window for an icon without waiting on a program that hangs. False
// when it did not answer in time.
bool AskIcon(HWND window, WPARAM kind, HICON& icon) {
    DWORD_PTR result = 0;
    if (SendMessageTimeoutA(window, WM_GETICON, kind, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, ICON_WAIT_MS, &result) == 0) {
        return false;
    }
    icon = reinterpret_cast<HICON>(result);
    return true;
}

// What the list shows of a task. The title is read without a message to the
// window's program (it cannot hold the list), the icon with a short wait.
TaskLook LookOf(TaskLookCache& looks, HWND window) {
    char title[512] = {};
    GetWindowTextA(window, title, sizeof title);
    const std::uintptr_t fallback = reinterpret_cast<std::uintptr_t>(ClassIcon(window));
    const WPARAM first = LargeIconFirst() ? ICON_BIG : ICON_SMALL;
    const WPARAM second = LargeIconFirst() ? ICON_SMALL : ICON_BIG;
    HICON icon = nullptr;
    if (!AskIcon(window, first, icon)) {
        return looks.Silent(reinterpret_cast<WindowHandle>(window), title, fallback);
    }
    if (icon == nullptr && !AskIcon(window, second, icon)) {
        return looks.Silent(reinterpret_cast<WindowHandle>(window), title, fallback);
    }
    return looks.Answered(reinterpret_cast<WindowHandle>(window),
                          TaskLook{title, reinterpret_cast<std::uintptr_t>(icon)}, fallback);
}

// A named desktop's heading tells its name after its number.
std::string HeadingText(const UiContext& context, std::int32_t desktop) {
    return DesktopText(context.settings.settings, desktop, context.Text(TEXT_LIST_DESKTOP),
                       context.Text(TEXT_LIST_DESKTOP_NAMED));
}

// --- drawing the lines --------------------------------------------------------

int LineHeight(const MenuFont& font) {
    int height = AtSystemDpi(LIST_LINE_HEIGHT);
    const WindowDC screen(nullptr);
    const SavedDC saved(screen.Get());
    if (font.Get() != nullptr) SelectObject(screen.Get(), font.Get());
    TEXTMETRICA metrics = {};
    if (GetTextMetricsA(screen.Get(), &metrics) && metrics.tmHeight + 2 * LineMargin() > height) {
        height = metrics.tmHeight + 2 * LineMargin();
    }
    return height;
}

void OnMeasureItem(MEASUREITEMSTRUCT& item) {
    if (item.CtlType != ODT_MENU || item.itemData == 0) return;
    const DrawnLine& line = *reinterpret_cast<const DrawnLine*>(item.itemData);
    SIZE size = {};
    {
        const WindowDC screen(nullptr);
        const SavedDC saved(screen.Get());
        if (line.font->Get() != nullptr) SelectObject(screen.Get(), line.font->Get());
        GetTextExtentPoint32A(screen.Get(), line.text.c_str(), static_cast<int>(line.text.size()), &size);
    }
    item.itemWidth = static_cast<UINT>(TitleLeft() + size.cx + 2 * TextGap());
    item.itemHeight = static_cast<UINT>(LineHeight(*line.font));
}

void OnDrawItem(const DRAWITEMSTRUCT& item) {
    if (item.CtlType != ODT_MENU || item.itemData == 0) return;
    const DrawnLine& line = *reinterpret_cast<const DrawnLine*>(item.itemData);
    const HDC dc = item.hDC;
    const SavedDC saved(dc);
    RECT box = item.rcItem;
    const bool selected = !line.heading && (item.itemState & ODS_SELECTED) != 0;
    // A heading stands on a band of its own, so the groups are seen apart.
    const int background = line.heading ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_MENU;
    FillRect(dc, &box, GetSysColorBrush(background));
    if (line.font->Get() != nullptr) SelectObject(dc, line.font->Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(line.heading ? COLOR_BTNTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    RECT text = box;
    if (line.heading) {
        text.left += LineMargin();
        // A line under the band closes the group above.
        RECT rule = {box.left, box.bottom - 1, box.right, box.bottom};
        FillRect(dc, &rule, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        if (line.icon != nullptr) {
            const int size = IconSize();
            DrawIconEx(dc, box.left + LineMargin(), box.top + (box.bottom - box.top - size) / 2, line.icon, size, size,
                       0, nullptr, DI_NORMAL);
        }
        text.left += TitleLeft();
    }
    text.right -= TextGap();
    DrawTextA(dc, line.text.c_str(), static_cast<int>(line.text.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void OnActivate(UiContext& context, WPARAM wParam, LPARAM lParam) {
    // The window that was active before the list opened is the desktop's
    // active one, as for the switcher. Another window of the program (the
    // tray's, whose menu opened the list) says nothing of that.
    const HWND before = reinterpret_cast<HWND>(lParam);
    DWORD process = 0;
    GetWindowThreadProcessId(before, &process);
    if (LOWORD(wParam) != 0 && before != nullptr && process != GetCurrentProcessId()) {
        context.switches.NoteDeactivated(static_cast<WindowHandle>(lParam));
    }
}

LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    UiContext* const context = OwnerOf<UiContext>(window, message, lParam);
    switch (message) {
    case WM_MEASUREITEM: OnMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)); return TRUE;
    case WM_DRAWITEM: OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_ACTIVATE:
        if (context != nullptr) OnActivate(*context, wParam, lParam);
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The hidden window that owns the open menu: it draws the lines and, as the
// foreground window, lets the menu close when the user clicks elsewhere.
OwnedWindow MakeListOwner(UiContext& context) {
    RegisterProgramClass(context.instance, LIST_CLASS, ListProc);
    return OwnedWindow(
        CreateOwnedWindow(&context, context.instance, WS_EX_TOOLWINDOW, LIST_CLASS, "", WS_POPUP, 0, 0, 0, 0, nullptr));
}

}  // namespace

WindowList::WindowList(UiContext& context)
    : WindowObject(context),
      looks(
          [](std::uintptr_t icon) { return reinterpret_cast<std::uintptr_t>(CopyIcon(reinterpret_cast<HICON>(icon))); },
          [](std::uintptr_t icon) { DestroyIcon(reinterpret_cast<HICON>(icon)); }) {}

void WindowList::OpenAtPointer() {
    POINT pointer = {};
    GetCursorPos(&pointer);
    if (!context.switches.RefreshTasks()) return;

    std::vector<ListedTask> tasks;
    std::vector<WindowHandle> windows;
    for (std::int32_t i = 0; i < context.desktop.taskCount; ++i) {
        const TaskRecord& record = *context.desktop.tasks[i];
        tasks.push_back({record.hwnd, DesktopMask(record.show)});
        windows.push_back(record.hwnd);
    }
    looks.KeepOnly(windows);
    const std::vector<ListLine> lines = WindowListLines(tasks, context.desktop.currentDesktop);

    // Each task is asked once, however many desktops it is on.
    std::map<WindowHandle, TaskLook> taskLooks;
    for (WindowHandle window : windows) taskLooks[window] = LookOf(looks, reinterpret_cast<HWND>(window));

    const MenuFont font = MakeMenuFont();
    std::vector<DrawnLine> drawn(lines.size());
    const OwnedMenu menu(CreatePopupMenu());
    if (menu.Get() == nullptr) return;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        DrawnLine& line = drawn[i];
        line.font = &font;
        line.heading = lines[i].window == NO_WINDOW;
        if (line.heading) {
            line.text = HeadingText(context, lines[i].desktop);
        } else {
            const TaskLook& look = taskLooks[lines[i].window];
            line.text = ListTitle(look.title, SystemLeadByte);
            // A window that calls from a desktop not shown says so.
            if (context.calls.DesktopOf(lines[i].window) != 0) {
                line.text = FillDesktopText(context.Text(TEXT_CALLING), lines[i].desktop, line.text);
            }
            line.icon = reinterpret_cast<HICON>(look.icon);
        }
        const UINT flags = MF_OWNERDRAW | (line.heading ? MF_DISABLED : 0);
        AppendMenuA(menu.Get(), flags, FIRST_LIST_COMMAND + i, reinterpret_cast<const char*>(&line));
    }

    const OwnedWindow owner = MakeListOwner(context);
    if (owner.Get() == nullptr) return;
    SetForegroundWindow(owner.Get());
    const int command = static_cast<int>(TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                        pointer.x, pointer.y, 0, owner.Get(), nullptr));
    // The Shift key as it was when the choice was made.
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // Lets the menu close properly when it is opened again at once.
    PostMessageA(owner.Get(), WM_NULL, 0, 0);

    const ListChoice choice = WindowListChoice(lines, command, shift);
    if (choice.window == NO_WINDOW) return;
    if (choice.bring) {
        context.switches.RequestBring(choice.window, choice.desktop);
    } else {
        context.switches.RequestTask(choice.window, choice.desktop);
    }
}

}  // namespace moritelda
