#include "store/MemoryText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

std::string Letters(std::size_t count, char first = 'a') {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += static_cast<char>(first + i % 26);
    return text;
}

TEST(MemoryText, OneStatementMakesOneText) {
    MemoryText device;
    EXPECT_STREQ(device.Write("This will export all ", 12, " selected items."),
                 "This will export all 12 selected items.");
    EXPECT_STREQ(device.Text(), "This will export all 12 selected items.");
    EXPECT_STREQ(
        device.Write("This will Print ", std::int16_t{3}, " selected item(s)\r\nPress YES to proceed"),
        "This will Print 3 selected item(s)\r\nPress YES to proceed");
}

TEST(MemoryText, NextStatementStartsOverTheLastOne) {
    MemoryText device;
    device.Write("a rather long first text");
    EXPECT_STREQ(device.Write("xy"), "xy");
    EXPECT_STREQ(device.Write(), "");
    EXPECT_STREQ(device.Write(std::string("from a string"), ' ', std::string_view("and a view")),
                 "from a string and a view");
}

TEST(MemoryText, NumbersAreDecimal) {
    MemoryText device;
    EXPECT_STREQ(device.Write(0), "0");
    EXPECT_STREQ(device.Write(-5, "/", 32767u), "-5/32767");
    EXPECT_STREQ(device.Write(INT_MIN), "-2147483648");
    EXPECT_STREQ(device.Write(LLONG_MIN, ' ', ULLONG_MAX), "-9223372036854775808 18446744073709551615");
    EXPECT_STREQ(device.Write('%', 'i'), "%i");
}

// Callers keep under 128 characters; beyond that the text is what the device leaves, not a crash.
TEST(MemoryText, OverlongStatementWrapsToTheStart) {
    struct Case {
        std::size_t length;
        std::string expected;
    };
    const std::string text = Letters(300);
    const Case cases[] = {
        {127, text.substr(0, 127)},
        // No room after 128 characters: the zero takes the last one.
        {128, text.substr(0, 127)},
        // The 129th character finds the buffer full and starts again at the start.
        {129, text.substr(128, 1)},
        {130, text.substr(128, 2)},
        {256, text.substr(128, 127)},
        {257, text.substr(256, 1)},
        {300, text.substr(256, 44)},
    };
    MemoryText device;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(std::string(device.Write(text.substr(0, c.length))), c.expected);
        EXPECT_EQ(std::string(device.Write("after")), "after"); // the device is whole again
    }
    // Split over several values, the wrap falls in the same place.
    EXPECT_EQ(std::string(device.Write(text.substr(0, 100), text.substr(100, 30))), text.substr(128, 2));
}

TEST(MemoryText, ProgramHasOneDevice) {
    MemoryText& device = MemoryText::Instance();
    EXPECT_EQ(&device, &MemoryText::Instance());
    device.Write("shared");
    EXPECT_STREQ(MemoryText::Instance().Text(), "shared");
}

} // namespace
