// The one door to the message boxes of the program: every notice the user
// sees is a text of the string tables (or one built from them) in one of the
// program's looks.
#pragma once

#include <windows.h>

#include <string>

#include "platform/window_system.h"
#include "resources/resource_ids.h"

namespace moritelda {

// How a notice looks: its caption's text id and its MB_* style.
struct NoticeLook {
    unsigned captionId;
    unsigned style;
};

// The caption ids that are no text: the system's own caption, and a title bar
// left empty (the string tables hold no empty text).
constexpr unsigned SYSTEM_CAPTION = 0;
constexpr unsigned EMPTY_CAPTION = 0xFFFF;

// The looks the program uses.
// With the system's own caption and an OK button only.
constexpr NoticeLook NOTICE_PLAIN{SYSTEM_CAPTION, MB_OK};
// With an empty caption: the taskbar not found; a row to choose first.
constexpr NoticeLook NOTICE_UNTITLED{EMPTY_CAPTION, MB_OK};
constexpr NoticeLook NOTICE_UNTITLED_INFORMATION{EMPTY_CAPTION, MB_ICONINFORMATION};
// Something could not be done.
constexpr NoticeLook NOTICE_ERROR{TEXT_CAPTION_ERROR, MB_ICONERROR};
// Something the user should know, such as the first run's settings.
constexpr NoticeLook NOTICE_MESSAGE{TEXT_CAPTION_MESSAGE, MB_OK | MB_ICONINFORMATION};
// The settings pages' answers to the user's actions, which hold the pages
// until they are read.
constexpr NoticeLook NOTICE_TASK_MODAL_WARNING{TEXT_CAPTION_MESSAGE, MB_OK | MB_TASKMODAL | MB_ICONWARNING};
constexpr NoticeLook NOTICE_TASK_MODAL_ERROR{TEXT_CAPTION_ERROR, MB_OK | MB_TASKMODAL | MB_ICONERROR};
// Over every window, holding the settings window: the display page's
// answers, and the reminder that a display type is still to be chosen.
constexpr NoticeLook NOTICE_TOPMOST_INFORMATION{TEXT_CAPTION_INFORMATION, MB_TOPMOST | MB_TASKMODAL};
constexpr NoticeLook NOTICE_TOPMOST_MESSAGE{TEXT_CAPTION_MESSAGE, MB_TOPMOST | MB_TASKMODAL | MB_ICONINFORMATION};
constexpr NoticeLook NOTICE_TOPMOST_WARNING{TEXT_CAPTION_MESSAGE, MB_TOPMOST | MB_TASKMODAL | MB_ICONWARNING};
// Over every window and every program: a switch refused while the settings
// window is shown.
constexpr NoticeLook NOTICE_SYSTEM_MODAL_INFORMATION{TEXT_CAPTION_INFORMATION_SMALL,
                                                     MB_TOPMOST | MB_SYSTEMMODAL | MB_ICONINFORMATION};

// Shows a text of the program's string table in that look; returns the
// button the user chose, as MessageBoxA does. owner may be null.
int ShowNotice(HWND owner, unsigned textId, NoticeLook look);
// Shows a text built from the tables' texts (one with a path or a list in it).
int ShowNoticeText(HWND owner, const std::string& text, NoticeLook look);

// What a notice of the engine says, and how it looks.
struct NoticeContent {
    unsigned textId;
    NoticeLook look;
};
NoticeContent EngineNoticeContent(EngineNotice notice);

}  // namespace moritelda
