#include <gtest/gtest.h>

#include "MainWindowTestSupport.h"
#include "platform/Drawing.h"

using namespace platform;

namespace {

const Colour White = Rgb(255, 255, 255);
const Colour Black = Rgb(0, 0, 0);
const Colour Grey = Rgb(128, 128, 128);
const Colour Ground = Rgb(10, 200, 10); // none of the pictures' colours

Bitmap Draw(const BitmapButton& button, int width, int height, unsigned action, unsigned state) {
    Canvas canvas(width, height, Ground);
    DrawItemInfo item;
    item.controlId = button.Id();
    item.action = action;
    item.state = state;
    item.dc = &canvas.Dc();
    item.rect = {0, 0, width, height};
    button.Draw(item);
    return canvas.Finish();
}

} // namespace

TEST_F(MainWindowTest, PictureButtonsDrawTheirFrameAndBevel) {
    MainWindow& window = Start();
    const BitmapButton& button = *window.FindButton(904);
    ASSERT_FALSE(button.Picture().IsNull());

    // Outer black frame and the first white bevel line at every width.
    for (int width : {24, 31}) {
        Bitmap up = Draw(button, width, 27, ODA_DRAWENTIRE, 0);
        EXPECT_EQ(up.Pixel(0, 0), Black);
        EXPECT_EQ(up.Pixel(width - 1, 26), Black);
        EXPECT_EQ(up.Pixel(5, 1), White) << width;
        EXPECT_EQ(up.Pixel(1, 5), White) << width;
        EXPECT_EQ(up.Pixel(width - 2, 5), Grey) << width;
        EXPECT_EQ(up.Pixel(width - 3, 5), Grey) << width;
        // The second white line only on buttons wider than 24 pixels.
        EXPECT_EQ(up.Pixel(5, 2) == White, width > 24) << width;
    }

    Bitmap pressed = Draw(button, 31, 32, ODA_SELECT, ODS_SELECTED);
    EXPECT_EQ(pressed.Pixel(5, 1), Grey);
    EXPECT_EQ(pressed.Pixel(5, 2), Grey);
    EXPECT_EQ(pressed.Pixel(29, 2), Rgb(192, 192, 192));
    EXPECT_EQ(pressed.Pixel(3, 3), button.Picture().Pixel(0, 0)) << "the picture moves down and right";

    Bitmap focusOnly = Draw(button, 31, 32, ODA_FOCUS, ODS_FOCUS);
    EXPECT_EQ(focusOnly.Pixel(0, 0), Ground) << "a focus change draws nothing";
}

TEST_F(MainWindowTest, ADisabledPictureButtonIsHatched) {
    MainWindow& window = Start();
    const BitmapButton& button = *window.FindButton(911);
    Bitmap disabled = Draw(button, 42, 27, ODA_DRAWENTIRE, ODS_DISABLED);
    Bitmap enabled = Draw(button, 42, 27, ODA_DRAWENTIRE, 0);
    int blackInside = 0, blackBefore = 0;
    for (int y = 4; y < 23; ++y) {
        for (int x = 4; x < 38; ++x) {
            blackInside += disabled.Pixel(x, y) == Black;
            blackBefore += enabled.Pixel(x, y) == Black;
        }
    }
    EXPECT_GT(blackInside, blackBefore + 40) << "back-diagonal hatching over the picture";
}
