#pragma once

#include <string>
#include <vector>

#include "platform/Message.h"

// WM_DROPFILES: wParam is a drop handle naming the dropped files.
namespace platform {

struct DropHandle {
    std::vector<std::string> files; // full paths, Windows-1252
};

inline int DragQueryFileCount(WParam drop) {
    return static_cast<int>(reinterpret_cast<const DropHandle*>(drop)->files.size());
}
inline std::string DragQueryFile(WParam drop, int index) {
    const auto& files = reinterpret_cast<const DropHandle*>(drop)->files;
    return index >= 0 && index < static_cast<int>(files.size()) ? files[static_cast<size_t>(index)]
                                                                : std::string();
}
// The platform owns the handle and frees it once the handler returns.
inline void DragFinish(WParam) {}

} // namespace platform
