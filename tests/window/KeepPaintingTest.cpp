#include <gtest/gtest.h>

#include "platform/Desktop.h"
#include "platform/Window.h"
#include "platform/testing/TestApplication.h"

using namespace platform;

namespace {

constexpr unsigned HeardMessage = WM_USER + 5;

// The real desktop's painting in the middle of long work: it paints, and it lets nothing else in
// that could start a command while the work is half done.
TEST(KeepPaintingTest, PaintsWhatIsDueButHoldsMessagesTimersAndTheCloseBox) {
    Window window;
    int painted = 0, heard = 0, ticks = 0, closes = 0;
    window.OnMessage(WM_PAINT, [&](const Message&) { return LResult(++painted); });
    window.OnMessage(HeardMessage, [&](const Message&) { return LResult(++heard); });
    window.OnMessage(WM_TIMER, [&](const Message&) { return LResult(++ticks); });
    window.OnMessage(WM_CLOSE, [&](const Message&) { return LResult(++closes); });
    window.Create({"Work", 40, 40, 200, 100});
    window.Show();
    platform::testing::ProcessMessages();

    painted = 0;
    window.Invalidate();
    window.PostMessage(HeardMessage);
    window.SetTimer(1, 0);
    platform::testing::QueueCloseBox(window);
    KeepPainting(true);
    EXPECT_GT(painted, 0) << "what was due is painted";
    EXPECT_EQ(heard, 0) << "a posted message waits for the work's end";
    EXPECT_EQ(ticks, 0) << "a timer waits for the work's end";
    EXPECT_EQ(closes, 0) << "the close box does nothing while the window is busy";
    EXPECT_TRUE(window.IsCreated());

    // Back in the message loop, what waited is delivered.
    platform::testing::ProcessMessages();
    EXPECT_EQ(heard, 1);
    window.KillTimer(1);
    window.Destroy();
}

} // namespace
