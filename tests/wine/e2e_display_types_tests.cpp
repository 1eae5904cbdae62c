// Each display type on each form of taskbar (a Start button child, one of
// its own class, none, or a top-level one): it works or is refused, and
// touches no window outside it.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "harness.h"
#include "stand_in_shell.h"

using namespace harness;
using namespace frontend;

namespace {

// --- display types on every form of taskbar ------------------------------------

const char* const NO_START_BUTTON_TEXT =
    "このタスクバーにはスタートボタンがないため、この表示タイプは使えません。ほかの表示タイプを選んでください。";

// A top-level window of class "Button" of another program, on top of every
// other, with a thread of its own that answers whoever shows or hides it.
class ForeignButton {
public:
    ForeignButton() {
        thread_ = std::thread([this] {
            threadId_ = GetCurrentThreadId();
            window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "Button", "not the Start button",
                                      WS_POPUP | WS_VISIBLE, 300, 300, 120, 30, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
            made_ = true;
            MSG message;
            while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
            DestroyWindow(window_);
        });
        WaitUntil([&] { return made_.load(); }, 5000);
    }
    ~ForeignButton() {
        PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    bool Shown() const { return IsWindowVisible(window_) != FALSE; }

private:
    std::thread thread_;
    std::atomic<bool> made_{false};
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
};

bool LivesInTaskbar(int type) { return type == 1 || type == 4 || type == 5; }

TEST(DisplayTypes, EachTypeOnEachTaskbarWorksOrIsRefusedAndTouchesNoWindowOutsideIt) {
    const struct {
        const char* form;
        bool hasStartButton;
    } forms[] = {{"", true}, {"start-class", false}, {"no-start", false}};
    for (const auto& form : forms) {
        StandInShell shell(form.form);
        ASSERT_TRUE(shell.Ready()) << form.form;
        const HWND startButton = shell.StartButton();
        ForeignButton foreign;
        ASSERT_TRUE(foreign.Shown());
        for (int type = 1; type <= 5; ++type) {
            SCOPED_TRACE(::testing::Message() << "form \"" << form.form << "\", type " << type);
            Moritelda app("SetSkin " + std::to_string(type) + ",0\r\n");
            app.Start();
            const bool refused = LivesInTaskbar(type) && !form.hasStartButton;
            if (refused) {
                MessageBoxView box;
                ASSERT_TRUE(WaitForMessageBox(app.Id(), box));
                EXPECT_EQ("ERROR", box.caption);
                EXPECT_EQ(Cp932(NO_START_BUTTON_TEXT), box.text);
                AnswerMessageBox(box);
            }
            ASSERT_TRUE(app.Ready());
            if (refused || type == 2) {
                // The floating switcher stands in for a type that cannot be.
                EXPECT_NE(nullptr, app.Switcher());
                EXPECT_EQ(nullptr, FindWindowExA(shell.Tray(), nullptr, "moritelda", nullptr));
            } else if (type == 3) {
                EXPECT_NE(nullptr, app.TrayWindow());
            } else {
                EXPECT_NE(nullptr, SwitcherIn(shell.Tray()));
            }
            EXPECT_TRUE(NoMessageBoxFor(app.Id(), 300));
            if (startButton != nullptr) {
                // Hidden only where a switcher took its place.
                EXPECT_EQ(refused || (type != 4 && type != 5), IsWindowVisible(startButton) != FALSE);
            }
            EXPECT_TRUE(foreign.Shown());
            EXPECT_EQ(0u, app.Quit());
            if (startButton != nullptr) {
                EXPECT_TRUE(IsWindowVisible(startButton));
            }
            EXPECT_TRUE(foreign.Shown());
        }
    }
}

TEST(DisplayTypes, AStartButtonHiddenForASwitcherThatCouldNotBeMadeIsShownAgain) {
    // Vista's Start button is a window of its own; this taskbar goes the
    // moment the button is hidden, so the switcher has nowhere to live.
    StandInShell shell("start-apart vanishes");
    ASSERT_TRUE(shell.Ready());
    const HWND startButton = shell.StartButton();
    const HWND tray = shell.Tray();
    Moritelda app("SetSkin 4,0\r\n");
    ASSERT_TRUE(app.StartReady());
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(tray); }));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(startButton) != FALSE; }, 3000));
    EXPECT_NE(nullptr, app.Switcher());
    EXPECT_EQ(0u, app.Quit());
}

}  // namespace
