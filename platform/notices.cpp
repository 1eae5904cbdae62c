/*
 * Shows the program's message boxes with texts and captions from its string tables. ShowNotice
 * loads the text by id and passes it to ShowNoticeText, which turns the look's caption id into the
 * caption argument. EngineNoticeContent gives the text id and look of each engine notice.
 */
#include "platform/notices.h"

#include "platform/resource_texts.h"

namespace moritelda {

namespace {

// The texts are cut where the program's string loader always cut them.
constexpr int TEXT_BUFFER = 256;

// The program's own module holds the string tables.
std::string TableText(unsigned id) {
    char buffer[TEXT_BUFFER];
    const int length = LoadUserText(GetModuleHandleA(nullptr), id, buffer, sizeof buffer);
    // A failed or empty load gives an empty string.
    return std::string(buffer, static_cast<std::size_t>(length > 0 ? length : 0));
}

}  // namespace

int ShowNotice(HWND owner, unsigned textId, NoticeLook look) {
    return ShowNoticeText(owner, TableText(textId), look);
}

int ShowNoticeText(HWND owner, const std::string& text, NoticeLook look) {
    std::string caption;
    if (look.captionId != SYSTEM_CAPTION && look.captionId != EMPTY_CAPTION) caption = TableText(look.captionId);
    // SYSTEM_CAPTION passes null, so MessageBoxA shows its default caption; EMPTY_CAPTION passes
    // the empty caption, leaving the title bar blank.
    return MessageBoxA(owner, text.c_str(), look.captionId == SYSTEM_CAPTION ? nullptr : caption.c_str(),
                       look.style);
}

NoticeContent EngineNoticeContent(EngineNotice notice) {
    switch (notice) {
    case EngineNotice::SwitchRefused:
        return {TEXT_SWITCH_REFUSED, NOTICE_SYSTEM_MODAL_INFORMATION};
    case EngineNotice::WindowLimit:
        return {TEXT_WINDOW_LIMIT, NOTICE_ERROR};
    case EngineNotice::TaskButtonNotFound:
        return {TEXT_TASK_BUTTON_NOT_FOUND, NOTICE_UNTITLED};
    }
    // A value outside the enum gives text id 0 in the plain look.
    return {0, NOTICE_PLAIN};
}

}  // namespace moritelda
