#include <gtest/gtest.h>

#include "MainWindowTestSupport.h"
#include "platform/Drawing.h"

using namespace platform;

namespace {

const Colour White = Rgb(255, 255, 255);
const Colour Black = Rgb(0, 0, 0);
const Colour Grey = Rgb(128, 128, 128);
const Colour Ground = Rgb(10, 200, 10); // none of the pictures' colours

Bitmap Draw(const BitmapButton& button, int width, int height, unsigned action, unsigned state,
            double scale = 1.0) {
    Canvas canvas(width, height, Ground, scale);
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

TEST_F(MainWindowTest, OnADoubleDensityScreenPictureButtonsAreDrawnTwiceAsLargeAndSharp) {
    MainWindow& window = Start();
    const BitmapButton& button = *window.FindButton(904);
    const Bitmap& picture = button.Picture();
    const int width = 31, height = 27;
    const Bitmap up = Draw(button, width, height, ODA_DRAWENTIRE, 0, 2.0);
    ASSERT_EQ(up.Width(), 2 * width);
    // The frame and the bevel are as thick as the picture's pixels, not hairlines.
    for (int d : {0, 1}) {
        EXPECT_EQ(up.Pixel(10, d), Black) << d;
        EXPECT_EQ(up.Pixel(d, 10), Black) << d;
        EXPECT_EQ(up.Pixel(2 * width - 1 - d, 10), Black) << d;
        EXPECT_EQ(up.Pixel(10, 2 + d), White) << d;
        EXPECT_EQ(up.Pixel(2 * (width - 2) + d, 10), Grey) << d;
    }
    // Inside the bevel every pixel of the picture is a block of two by two, unblurred.
    int blocks = 0;
    for (int y = 4; y < height - 4 && y - 1 < picture.Height(); ++y) {
        for (int x = 4; x < width - 4 && x - 1 < picture.Width(); ++x) {
            const Colour expected = picture.Pixel(x - 1, y - 1);
            for (int d = 0; d < 4; ++d) {
                ASSERT_EQ(up.Pixel(2 * x + d % 2, 2 * y + d / 2), expected) << x << "," << y;
            }
            ++blocks;
        }
    }
    EXPECT_GT(blocks, 100);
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

TEST(PictureTest, XpmTextDecodes) {
    // The drawing tool's form: one character a pixel, #RRGGBB colours, None.
    const Bitmap simple = DecodeXpm("/* XPM */\nstatic char *p[] = {\n\"3 2 3 1\",\n\"a c #FF0000\",\n"
                                    "\"b c #00ff80\",\n\". c None\",\n\"ab.\",\n\"ba.\"};\n");
    ASSERT_FALSE(simple.IsNull());
    EXPECT_EQ(simple.Width(), 3);
    EXPECT_EQ(simple.Height(), 2);
    EXPECT_EQ(simple.Pixel(0, 0), Rgb(255, 0, 0));
    EXPECT_EQ(simple.Pixel(1, 0), Rgb(0, 255, 128));
    EXPECT_EQ(simple.Pixel(0, 1), Rgb(0, 255, 128));

    // Other forms are still read: two characters a pixel, named colours, further colour keys.
    const Bitmap wide = DecodeXpm("\"2 1 2 2\",\"aa c #000000\",\"bb c white\",\"aabb\"");
    ASSERT_FALSE(wide.IsNull());
    EXPECT_EQ(wide.Pixel(0, 0), Black);
    EXPECT_EQ(wide.Pixel(1, 0), White);
    const Bitmap keyed = DecodeXpm("\"1 1 1 1\",\"a c #808080 m white\",\"a\"");
    ASSERT_FALSE(keyed.IsNull());
    EXPECT_EQ(keyed.Pixel(0, 0), Grey);
}

TEST(PictureTest, DamagedXpmTextGivesNoPicture) {
    for (const char* text : {
             "", "not a picture",
             "\"3 2 1 1\",\"a c #000000\",\"aaa\"", // a row short
             "\"3 1 2 1\",\"a c #000000\",\"aaa\"", // a colour short
             "\"3 1 1 1\",\"a c #000000\",\"aaa",   // cut inside a row
             "\"x 1 1 1\",\"a c #000000\",\"a\"",   // no width
             "\"-1 1 1 1\",\"a c #000000\",\"a\"",  // a negative width
         }) {
        EXPECT_TRUE(DecodeXpm(text).IsNull()) << text;
    }
}

TEST_F(MainWindowTest, EveryPictureButtonHasItsPicture) {
    MainWindow& window = Start();
    for (int id : {901, 902, 903, 904, 905, 906, 908, 909, 910, 911, 912, 913, 914, 915}) {
        const Bitmap& picture = window.FindButton(id)->Picture();
        ASSERT_FALSE(picture.IsNull()) << id;
        // Arrows are 48 or 64 wide, the rest 36 square; every one is at least 32 high.
        EXPECT_GE(picture.Width(), 36) << id;
        EXPECT_GE(picture.Height(), 32) << id;
    }
    EXPECT_EQ(window.FindButton(913)->Picture().Width(), 64);
    EXPECT_FALSE(Bitmap::LoadIcon("FOLIAN").IsNull());
    EXPECT_FALSE(Bitmap::LoadIcon("BOOKCASE").IsNull());
}
