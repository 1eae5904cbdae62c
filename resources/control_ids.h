// The identifiers of the settings window's controls, in one place: the pages
// make their controls with them, the frame routes each command to the page
// whose range holds it, and the end-to-end tests find the controls by them.
// No platform types.
#pragma once

namespace moritelda {

// Task page: 201 to 207.
constexpr int ID_TASK_LIST = 201;
constexpr int ID_TASK_APPLY = 202;
constexpr int ID_TASK_REFETCH = 203;
// The move buttons, each exchanging the selected row with another.
constexpr int ID_ROW_UP = 204;
constexpr int ID_ROW_DOWN = 205;
constexpr int ID_ROW_TOP = 206;
constexpr int ID_ROW_BOTTOM = 207;
constexpr int TASK_PAGE_FIRST_ID = ID_TASK_LIST;
constexpr int TASK_PAGE_LAST_ID = ID_ROW_BOTTOM;

// About page.
constexpr int ID_QUIT = 208;

// Display and startup page: 209 to 219.
constexpr int ID_TYPE_LIST = 209;
constexpr int ID_DISPLAY_APPLY = 210;
constexpr int ID_MINIMIZE_ON_HIDE = 211;
constexpr int ID_START_LIST = 212;
constexpr int ID_TYPE_DESCRIPTION = 213;
constexpr int ID_DESKTOP_NAME_1 = 214;  // the name boxes, to 217 for desktop 4
constexpr int ID_SWITCH_INDICATOR = 218;
// The list of what happens when a window of another desktop calls, in the
// order of the settings' values.
constexpr int ID_WINDOW_CALLS = 219;
constexpr int DISPLAY_PAGE_FIRST_ID = ID_TYPE_LIST;
constexpr int DISPLAY_PAGE_LAST_ID = ID_WINDOW_CALLS;

// Hotkey page: 222 to 228 for the first three hotkeys and the apply, then
// the further hotkeys' controls and their Windows-key boxes from 300 and
// 320, in the order of their hotkey identifiers.
constexpr int ID_HOTKEY_NEXT = 222;
constexpr int ID_HOTKEY_PREV = 223;
constexpr int ID_HOTKEY_CHANGE = 224;
constexpr int ID_HOTKEY_SAVE = 225;
constexpr int ID_WINKEY_CHANGE = 226;
constexpr int ID_WINKEY_NEXT = 227;
constexpr int ID_WINKEY_PREV = 228;
constexpr int ID_HOTKEY_FURTHER = 300;
constexpr int ID_WINKEY_FURTHER = 320;
constexpr int HOTKEY_PAGE_FIRST_ID = ID_HOTKEY_NEXT;
constexpr int HOTKEY_PAGE_LAST_ID = ID_WINKEY_PREV;

// Assignment page: 231 to 248.
constexpr int ID_DELETE_RULE = 231;
constexpr int ID_COPY_TITLE = 232;
constexpr int ID_COPY_CLASS = 233;
constexpr int ID_ADD_RULE = 234;
constexpr int ID_IGNORE = 236;
constexpr int ID_DESKTOP_1 = 237;  // to 240 for desktop 4
constexpr int ID_MOVE_UP = 242;
constexpr int ID_MOVE_DOWN = 243;
constexpr int ID_TASK_TITLES = 244;
constexpr int ID_RULE_KIND = 245;
constexpr int ID_RULE_PATTERN = 246;
constexpr int ID_RULE_MODE = 247;
constexpr int ID_RULE_LIST = 248;
constexpr int ASSIGNMENT_PAGE_FIRST_ID = ID_DELETE_RULE;
constexpr int ASSIGNMENT_PAGE_LAST_ID = ID_RULE_LIST;

}  // namespace moritelda
