// The texts and the menu the user sees, from the program's resources in the
// language that suits the system: the string table and the menu exist in
// Japanese and in English, and the system's own loaders (LoadStringA,
// LoadMenuA) would pick by the user interface language, which Windows 2000
// and XP offer no way to set for a thread.
#pragma once

#include <windows.h>

namespace moritelda {

// The language of every text and menu of this run: Japanese where the ANSI
// code page is 932, English elsewhere. Chosen at the first call and kept.
WORD UserTextLanguage();

// A text of the string table as LoadStringA gives it (in the ANSI code page,
// at most size - 1 bytes, zero-terminated, never a two-byte character cut in
// half); returns the bytes written without the zero, 0 when there is no such
// text.
int LoadUserText(HINSTANCE instance, UINT id, char* buffer, int size);

// A menu of the resources; the caller destroys it. Null when there is none.
HMENU LoadUserMenu(HINSTANCE instance, UINT id);

// Whether the byte starts a two-byte character of the ANSI code page: the
// lead-byte test of every cut of a text the system gives or shows.
bool SystemLeadByte(unsigned char byte);

}  // namespace moritelda
