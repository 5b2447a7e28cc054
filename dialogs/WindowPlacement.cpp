/*
 * Works out window positions by arithmetic on boxes alone: no window is moved here and nothing is
 * kept between calls. At gives a window a new corner and keeps its size, Inside pushes it back
 * into an area, and the public functions build their candidate places from these two and return
 * the box they settle on.
 */
#include "dialogs/WindowPlacement.h"

#include <algorithm>

namespace {

constexpr int Gap = 8;

ScreenBox At(const ScreenBox& window, int left, int top) {
    return {left, top, left + window.Width(), top + window.Height()};
}

// The max is applied last, so a window larger than the area keeps its left and top edge inside. In
// an area from 0 to 1000, a window 300 wide at 900 moves to 700, while one 1200 wide goes to 0.
ScreenBox Inside(const ScreenBox& window, const ScreenBox& area) {
    const int left = std::max(area.left, std::min(window.left, area.right - window.Width()));
    const int top = std::max(area.top, std::min(window.top, area.bottom - window.Height()));
    return At(window, left, top);
}

// Each side stops at 0; otherwise two boxes apart on both axes would multiply two negative sides
// into a positive area.
long long Overlap(const ScreenBox& a, const ScreenBox& b) {
    const long long width = std::max(0, std::min(a.right, b.right) - std::max(a.left, b.left));
    const long long height = std::max(0, std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
    return width * height;
}

bool InsideArea(const ScreenBox& window, const ScreenBox& area) {
    return window.left >= area.left && window.top >= area.top && window.right <= area.right &&
           window.bottom <= area.bottom;
}

} // namespace

ScreenBox FitInside(ScreenBox window, ScreenBox area) {
    return Inside(window, area);
}

ScreenBox PlaceClearOf(ScreenBox window, std::span<const ScreenBox> keepClear, ScreenBox area) {
    if (keepClear.empty()) {
        return Inside(window, area);
    }
    const auto covered = [&](const ScreenBox& place) {
        long long total = 0;
        for (const ScreenBox& other : keepClear) {
            total += Overlap(place, other);
        }
        return total;
    };
    ScreenBox best = Inside(window, area);
    long long least = covered(best);
    for (const ScreenBox& next : keepClear) {
        const ScreenBox places[] = {
            At(window, next.left, next.bottom + Gap),
            At(window, next.right + Gap, next.top),
            At(window, next.left - Gap - window.Width(), next.top),
            At(window, next.left, next.top - Gap - window.Height()),
        };
        for (const ScreenBox& place : places) {
            if (InsideArea(place, area) && covered(place) == 0) {
                return place;
            }
            // Pushed back inside, the place may slide onto another window, so its cover is
            // measured afresh. On a tie the earlier place stays.
            const ScreenBox moved = Inside(place, area);
            if (const long long cover = covered(moved); cover < least) {
                best = moved;
                least = cover;
            }
        }
    }
    return best;
}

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
    // With an area bottom of 1000, a start bottom of 900 and a step of 28, room is 100 / 28 + 1 =
    // 4: indexes 0 to 3 are offset by 0, 28, 56 and 84, and index 4 is back at 0.
    const int offset = (index % room) * step;
    return Inside(At(window, start.left + across * offset, start.top + offset), area);
}
