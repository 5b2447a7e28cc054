#include "store/Windows1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Windows1252, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    const std::string utf8 = Windows1252ToUtf8(all);
    EXPECT_EQ(Utf8ToWindows1252(utf8), all);
}

TEST(Windows1252, BytesMapToTheirCharacters) {
    struct Case {
        std::string bytes;
        std::string utf8;
    };
    const Case cases[] = {
        {"Smith J", "Smith J"},
        {"\x80", "\xE2\x82\xAC"},         // euro sign
        {"\x8A\x9A", "\xC5\xA0\xC5\xA1"}, // S and s with caron
        {"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},
        {"\x96", "\xE2\x80\x93"},                                             // en dash, as in page ranges
        {"\x9F", "\xC5\xB8"},                                                 // Y with diaeresis
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}, // undefined: C1 controls
        {"\xA0", "\xC2\xA0"},
        {"M\xFCller \xE9t\xE9", "M\xC3\xBCller \xC3\xA9t\xC3\xA9"},
        {"\xFF", "\xC3\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8);
        EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.bytes);
    }
}

TEST(Windows1252, CharactersItCannotHoldBecomeQuestionMarks) {
    struct Case {
        std::string utf8;
        std::string bytes;
    };
    const Case cases[] = {
        {"\xC2\x80", "?"},                  // U+0080: 0x80 is the euro sign here
        {"\xD7\x90", "?"},                  // U+05D0, Hebrew: no closer text
        {"\xE4\xB8\xAD\xE6\x96\x87", "??"}, // two CJK characters, one mark each
        {"x\xF0\x9F\x98\x80y", "x?y"},      // outside the Basic Multilingual Plane
        {"\xEF\xBF\xBD", "?"},              // U+FFFD itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.bytes);
    }
}

TEST(Windows1252, MalformedUtf8BecomesOneQuestionMarkPerByte) {
    struct Case {
        std::string utf8;
        std::string bytes;
    };
    const Case cases[] = {
        {"a\xFF"
         "b",
         "a?b"},
        {"\x80", "?"}, // stray continuation byte
        {"\xC3", "?"}, // cut off at the end of the text
        {"\xE2\x82"
         "A",
         "??A"},                      // cut off before an ASCII byte
        {"\xC0\xAF", "??"},           // overlong slash
        {"\xE0\x80\xAF", "???"},      // overlong, three bytes
        {"\xED\xA0\x80", "???"},      // a surrogate
        {"\xF4\x90\x80\x80", "????"}, // above U+10FFFF
        {"\xF5\x80\x80\x80", "????"},
        {"\xC3\xA9\xC3", "\xE9?"}, // a good character, then a cut one
        {std::string("\0\xC3\xA9", 3), std::string("\0\xE9", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.utf8));
        EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.bytes);
    }
}

} // namespace

// What a saved field tells the user: every character not kept as typed counts, up to what the field
// keeps.
TEST(Windows1252, ReplacementsCountEveryCharacterNotKeptAsItIs) {
    struct Case {
        std::string utf8;
        std::size_t limit;
        std::size_t replaced;
    };
    const Case cases[] = {
        {"M\xC3\xBCller \xE2\x82\xAC", std::string::npos, 0}, // ü and € are held
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         std::string::npos, 2},                             // Łódź: Ł -> L, ź -> z
        {"\xCE\xB2-blocker", std::string::npos, 1},         // β -> beta
        {"\xE4\xB8\xAD\xE6\x96\x87", std::string::npos, 2}, // 中文 -> ??
        {"a\xFF", std::string::npos, 1},                    // a malformed byte
        {"ab\xCE\xB2\xCE\xB2", 3, 1}, // the first beta begins within 3 bytes, the second after them
        {"ab\xCE\xB2\xCE\xB2", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Windows1252Replacements(c.utf8, c.limit), c.replaced);
    }
}
