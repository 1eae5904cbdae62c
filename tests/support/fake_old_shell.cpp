// The simulated window system's old-shell taskbar: "Shell_TrayWnd" >
// "ReBarWindow32" > "MSTaskSwWClass" > a toolbar or a tab control, in a
// process of its own whose memory holds the button records in the shell's
// own layout.
#include "support/fake_window_system.h"

#include <algorithm>

namespace moritelda {

namespace {

// This process id is reported only for the shell control, and OpenProcess accepts no other id.
constexpr std::uint32_t SHELL_PROCESS_ID = 0x5E11;
// The only process handle that the remote-memory calls, ProcessBits and CloseProcess act on.
constexpr ProcessHandle SHELL_PROCESS = 0x7001;
// Toolbar messages, answered only when the taskbar was built without tabs.
constexpr std::uint32_t TB_GETBUTTON = 0x0417;
constexpr std::uint32_t TB_BUTTONCOUNT = 0x0418;
// Tab-control messages, answered only when the taskbar was built with tabs.
constexpr std::uint32_t TCM_GETITEMCOUNT = 0x1304;
constexpr std::uint32_t TCM_GETITEMA = 0x1305;
// Bits in the mask field of the caller's tab record; each one chooses a field to fill in.
constexpr std::uint32_t TCIF_STATE = 0x10;
constexpr std::uint32_t TCIF_PARAM = 0x08;
constexpr std::uint32_t TCM_GETCURSEL = 0x130B;
// Tab state bits: pressed marks the active item and highlighted marks a flashing one.
constexpr std::uint32_t TCIS_BUTTONPRESSED = 0x01;
constexpr std::uint32_t TCIS_HIGHLIGHTED = 0x02;
// Toolbar state byte: enabled is always set, and checked is added for the active item.
constexpr std::uint8_t TBSTATE_CHECKED = 0x01;
constexpr std::uint8_t TBSTATE_ENABLED = 0x04;

// Writes value as size bytes, low byte first. For example, 0x1234 with size 2 becomes 34 12.
void PutValue(std::uint8_t* bytes, std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The inverse of PutValue: it reads from the last byte back to the first, so the bytes 34 12 give
// 0x1234.
std::uint64_t GetValue(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = size; i > 0; --i) value = (value << 8) | bytes[i - 1];
    return value;
}

}  // namespace

// AddWindow puts every new window in the top-level stack. Unstacking it leaves the child reachable
// only through FindChildWindow with its parent.
WindowHandle FakeWindowSystem::AddChildWindow(WindowHandle parent, const char* className) {
    FakeWindowOptions options;
    options.className = className;
    const WindowHandle child = AddWindow(options);
    Unstack(child);
    Window(child).parent = parent;
    return child;
}

// Only the innermost window answers messages and reports the shell process. shellBits sets the
// pointer size and the record layouts AnswerShellRequest uses, and it is the value ProcessBits
// returns.
WindowHandle FakeWindowSystem::AddOldShellTaskbar(bool tabs, int shellBits) {
    FakeWindowOptions trayOptions;
    trayOptions.className = "Shell_TrayWnd";
    const WindowHandle tray = AddWindow(trayOptions);
    const WindowHandle rebar = AddChildWindow(tray, "ReBarWindow32");
    const WindowHandle taskSwitch = AddChildWindow(rebar, "MSTaskSwWClass");
    shellControl_ = AddChildWindow(taskSwitch, tabs ? "SysTabControl32" : "ToolbarWindow32");
    shellTabs_ = tabs;
    shellBits_ = shellBits;
    for (WindowHandle window : {tray, rebar, taskSwitch, shellControl_}) Window(window).title.clear();
    return shellControl_;
}

std::uint32_t FakeWindowSystem::WindowProcessId(WindowHandle window) {
    const FakeWindow* found = Find(window);
    if (!found) return 0;
    // Only the control reports the shell's process id; its ancestors keep their own processId.
    return window == shellControl_ ? SHELL_PROCESS_ID : found->processId;
}

std::uint32_t FakeWindowSystem::WindowThreadId(WindowHandle window) {
    return Find(window) != nullptr ? ThreadOf(window) : 0;
}

ProcessHandle FakeWindowSystem::OpenProcess(std::uint32_t processId) {
    // openProcesses goes up here and down in CloseProcess, so a test can check that each open was
    // matched by a close.
    if (processId != SHELL_PROCESS_ID || shellOpenFails) return 0;
    ++openProcesses;
    return SHELL_PROCESS;
}

int FakeWindowSystem::ProcessBits(ProcessHandle process) { return process == SHELL_PROCESS ? shellBits_ : 0; }

// Blocks are handed out 0x1000 apart, and each starts filled with 0xCD, so a byte the caller never
// wrote is never read back as zero.
std::uint64_t FakeWindowSystem::AllocateRemote(ProcessHandle process, std::size_t size) {
    if (process != SHELL_PROCESS || shellAllocFails) return 0;
    const std::uint64_t address = nextRemote_;
    nextRemote_ += 0x1000;
    remote_[address] = std::vector<std::uint8_t>(size, 0xCD);
    return address;
}

// upper_bound finds the first block starting after the address, and stepping back gives the block
// that may contain it. The whole range must lie inside that one block: a range running past its
// end returns null.
std::uint8_t* FakeWindowSystem::RemoteBytes(std::uint64_t address, std::size_t size) {
    auto block = remote_.upper_bound(address);
    if (block == remote_.begin()) return nullptr;
    --block;
    const std::uint64_t offset = address - block->first;
    if (offset + size > block->second.size()) return nullptr;
    return block->second.data() + offset;
}

bool FakeWindowSystem::ReadRemote(ProcessHandle process, std::uint64_t address, void* buffer, std::size_t size) {
    std::uint8_t* bytes = process == SHELL_PROCESS ? RemoteBytes(address, size) : nullptr;
    if (!bytes) return false;
    std::copy(bytes, bytes + size, static_cast<std::uint8_t*>(buffer));
    return true;
}

bool FakeWindowSystem::WriteRemote(ProcessHandle process, std::uint64_t address, const void* buffer,
                                   std::size_t size) {
    std::uint8_t* bytes = process == SHELL_PROCESS ? RemoteBytes(address, size) : nullptr;
    if (!bytes) return false;
    const auto* source = static_cast<const std::uint8_t*>(buffer);
    std::copy(source, source + size, bytes);
    return true;
}

// A block is freed only by its exact start address.
void FakeWindowSystem::FreeRemote(ProcessHandle process, std::uint64_t address) {
    if (process == SHELL_PROCESS) remote_.erase(address);
}

void FakeWindowSystem::CloseProcess(ProcessHandle process) {
    if (process == SHELL_PROCESS) --openProcesses;
}

// The memory the taskbar keeps for a button: the window handle first.
std::uint64_t FakeWindowSystem::ShellDataBlock(std::size_t item) {
    // Each item gets a fixed 16-byte block, made once and counted in shellDataBlocks_. The window
    // handle is rewritten on every call, so a change to shellItems shows up in the next read.
    // These blocks sit in remote_, so ReadRemote can reach them.
    const std::uint64_t address = 0x40000000u + 0x100 * item;
    if (remote_.find(address) == remote_.end()) {
        remote_[address] = std::vector<std::uint8_t>(16, 0);
        ++shellDataBlocks_;
    }
    PutValue(remote_[address].data(), shellItems[item].window, shellBits_ / 8);
    return address;
}

// item arrives as wParam, and address is the caller's remote record, passed as lParam.
std::intptr_t FakeWindowSystem::AnswerShellRequest(std::uint32_t message, std::uintptr_t item,
                                                   std::intptr_t address) {
    // Pointer width in bytes: 4 in a 32-bit shell and 8 in a 64-bit one.
    const std::size_t pointer = shellBits_ / 8;
    const bool known = item < shellItems.size();
    if ((!shellTabs_ && message == TB_BUTTONCOUNT) || (shellTabs_ && message == TCM_GETITEMCOUNT)) {
        // The count is taken before afterShellCount runs, so a test can change the items between
        // the count and the per-item requests that follow it.
        const auto count = static_cast<std::intptr_t>(shellItems.size());
        if (afterShellCount) afterShellCount();
        return count;
    }
    if (shellTabs_ && message == TCM_GETCURSEL) {
        // The index of the first active item, or -1 when no item is active.
        for (std::size_t i = 0; i < shellItems.size(); ++i) {
            if (shellItems[i].active) return static_cast<std::intptr_t>(i);
        }
        return -1;
    }
    if (!shellTabs_ && message == TB_GETBUTTON && known) {
        // iBitmap, idCommand, fsState, fsStyle, reserved up to the pointer
        // alignment, dwData, iString.
        const std::size_t size = shellBits_ == 64 ? 32 : 20;
        std::uint8_t* record = RemoteBytes(static_cast<std::uint64_t>(address), size);
        // An address that is not inside an allocated block gets 0, as a failed request does.
        if (!record) return 0;
        std::fill(record, record + size, 0xEE);
        // idCommand is set to 100 + item, so item 2 gets 102.
        PutValue(record + 4, 100 + item, 4);
        record[8] = TBSTATE_ENABLED | (shellItems[item].active ? TBSTATE_CHECKED : 0);
        record[9] = 0;
        // dwData, at offset 12 in a 32-bit record or 16 in a 64-bit one, holds the address of the
        // item's data block, not the window handle itself.
        PutValue(record + (shellBits_ == 64 ? 16 : 12), ShellDataBlock(item), pointer);
        return 1;
    }
    if (shellTabs_ && message == TCM_GETITEMA && known) {
        // mask, dwState, dwStateMask, pszText, cchTextMax, iImage, lParam.
        const std::size_t size = shellBits_ == 64 ? 40 : 28;
        std::uint8_t* record = RemoteBytes(static_cast<std::uint64_t>(address), size);
        if (!record) return 0;
        // The mask and the state mask are read back from the caller's record, so only the fields
        // asked for are written.
        const std::uint64_t mask = GetValue(record, 4);
        const std::uint64_t stateMask = GetValue(record + 8, 4);
        if (mask & TCIF_STATE) {
            const std::uint32_t state = (shellItems[item].active ? TCIS_BUTTONPRESSED : 0) |
                                        (shellItems[item].flashing ? TCIS_HIGHLIGHTED : 0);
            // The reported state is limited to the bits in the state mask. An item that is active
            // and flashing, asked only for the pressed bit, gets 0x01.
            PutValue(record + 4, state & stateMask, 4);
        }
        if (mask & TCIF_PARAM) PutValue(record + (shellBits_ == 64 ? 32 : 24), shellItems[item].window, pointer);
        return 1;
    }
    // Any other message, an item index past the end, or a message for the other control kind all
    // get 0.
    return 0;
}

bool FakeWindowSystem::SendWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                         std::intptr_t lParam, std::intptr_t& result) {
    // Every window except the shell control answers every message at once with 0.
    if (window == NO_WINDOW || window != shellControl_) {
        result = 0;
        return true;
    }
    // A hung shell answers nothing, from the first message or from the one
    // after the first shellAnswersBeforeHanging.
    if (shellHung && shellAnswersBeforeHanging-- <= 0) return false;
    result = AnswerShellRequest(message, wParam, lParam);
    return true;
}

}  // namespace moritelda
