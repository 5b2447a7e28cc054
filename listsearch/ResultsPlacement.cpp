#include "listsearch/ResultsPlacement.h"

#include <algorithm>

namespace {

constexpr int Gap = 8;

ScreenBox At(const ScreenBox& window, int left, int top) {
    return {left, top, left + window.Width(), top + window.Height()};
}

// Inside the area where it fits; a window larger than the area keeps its top left corner in it.
ScreenBox Inside(const ScreenBox& window, const ScreenBox& area) {
    const int left = std::max(area.left, std::min(window.left, area.right - window.Width()));
    const int top = std::max(area.top, std::min(window.top, area.bottom - window.Height()));
    return At(window, left, top);
}

} // namespace

ScreenBox PlaceResultsWindow(ScreenBox window, const ScreenBox* listWindow, ScreenBox area, int index,
                             int step) {
    ScreenBox start = window;
    // The cascade goes down and away from the list window: to the left of a window on its left.
    int across = 1;
    if (listWindow) {
        const ScreenBox& avoid = *listWindow;
        if (avoid.right + Gap + window.Width() <= area.right) {
            start = At(window, avoid.right + Gap, avoid.top);
        } else if (avoid.left - Gap - window.Width() >= area.left) {
            start = At(window, avoid.left - Gap - window.Width(), avoid.top);
            across = -1;
        } else {
            start = At(window, avoid.left, avoid.bottom + Gap);
        }
    }
    // The cascade starts again at the top once it would leave the area.
    const int room = std::max(1, (area.bottom - start.bottom) / std::max(1, step) + 1);
    const int offset = (index % room) * step;
    return Inside(At(window, start.left + across * offset, start.top + offset), area);
}
