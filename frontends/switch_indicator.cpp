#include "frontends/switch_indicator.h"

#include <optional>
#include <string>

#include "frontends/indicator_logic.h"
#include "frontends/skin_switcher.h"  // CurrentMonitors
#include "platform/dpi_awareness.h"
#include "platform/trace.h"
#include "ui/window_attach.h"

namespace moritelda {

namespace {

const char INDICATOR_CLASS[] = "moritelda_indicator";
const char INDICATOR_OWNER_CLASS[] = "moritelda_indicator_owner";
constexpr UINT_PTR HIDE_TIMER = 1;
constexpr UINT SHOWN_MS = 1000;
// Dark and a little transparent, so that it reads on any wallpaper and the
// work below still shows through.
constexpr BYTE INDICATOR_ALPHA = 215;
constexpr COLORREF TEXT_COLOUR = RGB(255, 255, 255);
constexpr COLORREF BACK_COLOUR = RGB(0, 0, 0);
// The number above, the label below it.
constexpr int NUMBER_TOP = 6;
constexpr int NUMBER_HEIGHT = 64;
constexpr int LABEL_TOP = 74;
constexpr int LABEL_HEIGHT = 36;
constexpr int NUMBER_FONT_HEIGHT = 56;
constexpr int LABEL_FONT_HEIGHT = 24;

// A length of the indicator at 100 %, at the system's scale: the indicator is
// as large on a scaled screen as on one at 100 %, its texts as sharp.
int Scaled(int length) { return ScaledForDpi(length, SystemDpi()); }

// The system's message font at another height, so that the label comes out
// in a face that has the characters of the system's code page.
GdiOwner<HFONT> MakeFont(int height, LONG weight) {
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return GdiOwner<HFONT>();
    LOGFONTA font = metrics.lfMessageFont;
    font.lfHeight = -Scaled(height);
    font.lfWidth = 0;
    font.lfWeight = weight;
    return GdiOwner<HFONT>(CreateFontIndirectA(&font));
}

HWND MakeText(HINSTANCE instance, HWND parent, int top, int height, HFONT font) {
    const HWND text = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX, 0, Scaled(top),
                                      Scaled(INDICATOR_WIDTH), Scaled(height), parent, nullptr, instance, nullptr);
    if (text != nullptr && font != nullptr) SendMessageA(text, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return text;
}

std::optional<RectRecord> ForegroundRect() {
    const HWND foreground = GetForegroundWindow();
    RECT rect;
    if (foreground == nullptr || !IsWindowVisible(foreground) || IsIconic(foreground) ||
        !GetWindowRect(foreground, &rect)) {
        return std::nullopt;
    }
    return RectRecord{rect.left, rect.top, rect.right, rect.bottom};
}

void OnTimer(SwitchIndicator& indicator, UINT_PTR timer) {
    if (timer == HIDE_TIMER) indicator.Hide();
}

LRESULT CALLBACK IndicatorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SwitchIndicator* const indicator = OwnerOf<SwitchIndicator>(window, message, lParam);
    if (indicator == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_TIMER: OnTimer(*indicator, wParam); return 0;
    case WM_CTLCOLORSTATIC: return reinterpret_cast<LRESULT>(indicator->ColourText(reinterpret_cast<HDC>(wParam)));
    // Should the system ask all the same, the click goes on to the window
    // below and the activation stays where it is.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

bool SwitchIndicator::Create() {
    const HINSTANCE instance = context.instance;
    RegisterProgramClass(instance, INDICATOR_OWNER_CLASS, DefWindowProcA);
    RegisterProgramClass(instance, INDICATOR_CLASS, IndicatorProc, 0, LoadCursor(nullptr, IDC_ARROW),
                         static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    owner_.Reset(CreateWindowExA(WS_EX_TOOLWINDOW, INDICATOR_OWNER_CLASS, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 instance, nullptr));
    if (!owner_.Valid()) {
        TraceFailure("CreateWindowExA", INDICATOR_OWNER_CLASS);
        return false;
    }
    // No title: the engine passes over a window without one, so the
    // indicator is never a task, never in a snapshot, the list or the journal.
    window_ = CreateOwnedWindow(
        this, instance, WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE,
        INDICATOR_CLASS, "", WS_POPUP, 0, 0, Scaled(INDICATOR_WIDTH), Scaled(INDICATOR_HEIGHT), owner_.Get());
    if (window_ == nullptr) return false;
    if (!SetLayeredWindowAttributes(window_, 0, INDICATOR_ALPHA, LWA_ALPHA)) TraceFailure("SetLayeredWindowAttributes");
    numberFont_ = MakeFont(NUMBER_FONT_HEIGHT, FW_BOLD);
    labelFont_ = MakeFont(LABEL_FONT_HEIGHT, FW_NORMAL);
    number_ = MakeText(instance, window_, NUMBER_TOP, NUMBER_HEIGHT, numberFont_.Get());
    label_ = MakeText(instance, window_, LABEL_TOP, LABEL_HEIGHT, labelFont_.Get());
    return true;
}

// On the monitor of the foreground window (the one the switch activated),
// or of the mouse pointer when there is none.
void SwitchIndicator::Place() {
    POINT pointer = {};
    GetCursorPos(&pointer);
    const std::optional<MonitorArea> monitor =
        IndicatorMonitor(CurrentMonitors(), ForegroundRect(), PointRecord{pointer.x, pointer.y});
    const int width = Scaled(INDICATOR_WIDTH);
    const int height = Scaled(INDICATOR_HEIGHT);
    RectRecord rect = {0, 0, width, height};
    if (monitor) rect = IndicatorRect(*monitor, width, height);
    SetWindowPos(window_, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOACTIVATE);
}

void SwitchIndicator::AfterSwitch(std::int32_t desktop) {
    const bool shows = IndicatesSwitch(context.settings.settings.switchIndicator, toldDesktop_, desktop);
    toldDesktop_ = desktop;
    if (!shows) return;
    if (window_ == nullptr && !Create()) return;
    SetWindowTextA(number_, std::to_string(desktop).c_str());
    SetWindowTextA(label_, context.DesktopLabel(desktop).c_str());
    Place();
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
    // Set again, the timer counts from this switch.
    SetTimer(window_, HIDE_TIMER, SHOWN_MS, nullptr);
}

void SwitchIndicator::Hide() {
    KillTimer(window_, HIDE_TIMER);
    ShowWindow(window_, SW_HIDE);
}

HBRUSH SwitchIndicator::ColourText(HDC dc) const {
    SetTextColor(dc, TEXT_COLOUR);
    SetBkColor(dc, BACK_COLOUR);
    return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
}

}  // namespace moritelda
