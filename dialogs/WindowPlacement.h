#pragma once

#include <span>

// Screen rectangles in pixels: left and top inside, right and bottom just outside.
struct ScreenBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const ScreenBox&) const = default;
};

// Where a new search-results window goes. Every results window comes from the FolianView template,
// so each would open exactly on the others and under FolianView, which stays on top. `window` is
// its template place, `index` how many results windows are open already. With FolianView open
// (`listWindow`), the window goes beside it: to its right when the work area has room, else to
// its left, else below it. Each further window cascades by `step`, down and away from FolianView,
// so that none slides under it. The result lies in `area`.
ScreenBox PlaceResultsWindow(ScreenBox window, const ScreenBox* listWindow, ScreenBox area, int index,
                             int step = 28);

// The window moved into `area` where it fits; a window larger than the area keeps its top left
// corner in it.
ScreenBox FitInside(ScreenBox window, ScreenBox area);

// Where a window opens so that it covers none of the windows the user works in (`keepClear`, the
// main window first): below, to the right of, to the left of or above one of them, the first such
// place inside `area` that covers none. With no such place, the one that covers the least of them,
// moved into `area`; with nothing to keep clear, the window where it is, moved into `area`.
ScreenBox PlaceClearOf(ScreenBox window, std::span<const ScreenBox> keepClear, ScreenBox area);
