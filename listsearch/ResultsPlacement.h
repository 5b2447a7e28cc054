#pragma once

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
