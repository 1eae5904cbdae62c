#include "platform/text_cut.h"

#include <cstring>

namespace moritelda {

std::size_t FittingBytes(const std::string& text, std::size_t room, LeadByteTest isLead) {
    if (text.size() <= room) return text.size();
    // Read from the start: a trail byte may look like a lead byte, so only
    // the walk from a known character boundary tells them apart.
    std::size_t end = 0;
    while (end < text.size()) {
        const bool lead = isLead != nullptr && isLead(static_cast<unsigned char>(text[end]));
        const std::size_t step = lead && end + 1 < text.size() ? 2 : 1;
        if (end + step > room) break;
        end += step;
    }
    return end;
}

int CopyTextCut(const std::string& text, char* buffer, int size, LeadByteTest isLead) {
    if (buffer == nullptr || size <= 0) return 0;
    const std::size_t length = FittingBytes(text, static_cast<std::size_t>(size) - 1, isLead);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

}  // namespace moritelda
