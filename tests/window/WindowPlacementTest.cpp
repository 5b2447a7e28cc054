/*
 * Checks two placement calculations on plain boxes, without opening a window. Each test runs a
 * table of cases through one function and compares the exact box that comes back.
 * PlaceResultsWindow takes at most one box to avoid and an index that shifts the window
 * diagonally, 28 per step; PlaceClearOf takes a list of boxes and no index. A window put next to
 * another keeps a gap of 8 from it.
 */
#include "dialogs/WindowPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ResultsPlacement, ResultsGoBesideTheListWindowAndCascadeInsideTheScreen) {
    const ScreenBox area{0, 0, 1280, 1024};
    const ScreenBox list{637, 62, 1100, 430}; // the template place, which results share
    // Starts exactly on top of the list, 463 by 368, so each case with a list window has to move
    // it.
    const ScreenBox window = list;
    struct Case {
        const char* name;
        const ScreenBox* listWindow;
        ScreenBox area;
        int index;
        ScreenBox place;
    };
    // On the right the window would end at 1108 + 463 = 1571, past 1280, so it goes left to 637 -
    // 8 - 463 = 166. Index 7 would then reach 166 - 196 = -30 and is held at 0, while its top
    // still moves down to 62 + 196 = 258.
    const Case cases[] = {
        {"no list window: the template place", nullptr, area, 0, window},
        {"no list window, second: cascaded", nullptr, area, 1, {665, 90, 1128, 458}},
        {"no room on the right: on the left", &list, area, 0, {166, 62, 629, 430}},
        {"and the next ones cascade away from it", &list, area, 2, {110, 118, 573, 486}},
        {"until the screen's edge", &list, area, 7, {0, 258, 463, 626}},
        {"room on the right", &list, {0, 0, 1920, 1080}, 0, {1108, 62, 1571, 430}},
        {"no room beside: below", &list, {400, 0, 1200, 1024}, 0, {637, 438, 1100, 806}},
        {"small screen", &list, {0, 0, 1100, 500}, 1, {138, 90, 601, 458}},
        // The cascade starts over rather than leave the screen.
        {"small screen, fourth", &list, {0, 0, 1100, 500}, 3, {166, 62, 629, 430}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenBox place = PlaceResultsWindow(window, c.listWindow, c.area, c.index);
        EXPECT_EQ(place, c.place);
        EXPECT_GE(place.left, c.area.left);
        EXPECT_LE(place.bottom, c.area.bottom);
        // FolianView stays on top: a window under it could not be seen.
        if (c.listWindow) {
            // Boxes that share an edge count as apart; only a real overlap fails.
            const bool apart = place.right <= list.left || place.left >= list.right ||
                               place.bottom <= list.top || place.top >= list.bottom;
            EXPECT_TRUE(apart) << place.left << "," << place.top << " " << place.right << "," << place.bottom;
        }
    }
}

} // namespace

// A window that opens beside the main window and FolianView rather than over them (the project
// window), and the windows that cannot help covering one (a screen too small).
TEST(ResultsPlacement, AWindowOpensClearOfTheWindowsInUseAndInsideTheScreen) {
    const ScreenBox main{35, 40, 640, 560};
    const ScreenBox list{648, 40, 1110, 430};
    const ScreenBox project{70, 195, 600, 440}; // its template place, over the main window
    struct Case {
        const char* name;
        std::vector<ScreenBox> keepClear;
        ScreenBox area;
        ScreenBox place;
    };
    // Below the main window the project would end at 568 + 245 = 813, which fits a height of 1024
    // but not 768. In the last case it is 530 wide on a screen of 500, so the left edge is kept at
    // 0 and the right one hangs over.
    const Case cases[] = {
        {"below the main window", {main, list}, {0, 0, 1280, 1024}, {35, 568, 565, 813}},
        {"no room below: beside it", {main}, {0, 0, 1280, 768}, {648, 40, 1178, 285}},
        {"beside it is FolianView: below FolianView", {main, list}, {0, 0, 1280, 768}, {648, 438, 1178, 683}},
        {"no room anywhere: the least covered, inside",
         {main, list},
         {0, 0, 1100, 600},
         {570, 355, 1100, 600}},
        {"nothing to keep clear: where it is", {}, {0, 0, 1280, 1024}, project},
        {"nothing to keep clear, off the screen: moved in", {}, {0, 0, 500, 400}, {0, 155, 530, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenBox place = PlaceClearOf(project, c.keepClear, c.area);
        EXPECT_EQ(place, c.place) << place.left << "," << place.top << " " << place.right << ","
                                  << place.bottom;
        // The window may only be moved, never shrunk to fit, even when the screen is narrower than
        // it is.
        EXPECT_EQ(place.Width(), project.Width());
        EXPECT_EQ(place.Height(), project.Height());
    }
}
