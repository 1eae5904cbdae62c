#include "platform/resource_texts.h"

#include <string>
#include <vector>

#include "platform/string_block.h"
#include "platform/text_cut.h"

namespace moritelda {

namespace {

// The data of a resource in exactly that language; null when there is none.
const void* ResourceIn(HINSTANCE instance, LPCSTR type, LPCSTR name, WORD language, DWORD& bytes) {
    const HRSRC found = FindResourceExA(instance, type, name, language);
    if (found == nullptr) return nullptr;
    const HGLOBAL loaded = LoadResource(instance, found);
    if (loaded == nullptr) return nullptr;
    bytes = SizeofResource(instance, found);
    return LockResource(loaded);
}

// The text in one language's table, converted to the ANSI code page; false
// when that table has no text for the identifier.
bool TextIn(HINSTANCE instance, UINT id, WORD language, std::string& text) {
    DWORD bytes = 0;
    const void* block =
        ResourceIn(instance, RT_STRING, MAKEINTRESOURCEA(TextBlockOf(id)), language, bytes);
    const BlockText where = FindInTextBlock(block, bytes, id);
    if (!where.found || where.count == 0) return false;
    // Copied out, since the resource data need not be aligned for wide
    // characters.
    std::vector<WCHAR> wide(where.count);
    CopyMemory(wide.data(), static_cast<const BYTE*>(block) + 2 * where.first, 2 * where.count);
    const int length = static_cast<int>(where.count);
    const int needed = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return false;
    text.assign(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), length, &text[0], needed, nullptr, nullptr);
    return true;
}

}  // namespace

bool SystemLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

WORD UserTextLanguage() {
    static const WORD language = TextLanguageFor(GetACP());
    return language;
}

int LoadUserText(HINSTANCE instance, UINT id, char* buffer, int size) {
    std::string text;
    const WORD language = UserTextLanguage();
    if (!TextIn(instance, id, language, text)) TextIn(instance, id, OtherTextLanguage(language), text);
    return CopyTextCut(text, buffer, size, SystemLeadByte);
}

HMENU LoadUserMenu(HINSTANCE instance, UINT id) {
    const WORD language = UserTextLanguage();
    DWORD bytes = 0;
    const void* menu = ResourceIn(instance, RT_MENU, MAKEINTRESOURCEA(id), language, bytes);
    if (menu == nullptr) {
        menu = ResourceIn(instance, RT_MENU, MAKEINTRESOURCEA(id), OtherTextLanguage(language), bytes);
    }
    return menu != nullptr ? LoadMenuIndirectA(menu) : nullptr;
}

}  // namespace moritelda
