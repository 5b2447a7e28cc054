/*
 * Checks how a prefix and a path are joined into a caption of at most CaptionLimit characters. A
 * path that does not fit loses its left part, up to a separator where the file name itself fits,
 * and "..." takes its place. The limit counts UTF-8 characters, not bytes, so a cut must not split
 * one.
 */
#include "store/FileCaption.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts the bytes that do not continue a character. Continuation bytes start with the bits 10, so
// of the euro sign's E2 82 AC only E2 is counted.
std::size_t Characters(const std::string& text) {
    std::size_t count = 0;
    for (const char byte : text) {
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }
    return count;
}

TEST(FileCaption, CutsThePathFromTheLeftAtASeparator) {
    const std::string prefix = "Folianex   ";
    struct Case {
        std::string path;
        std::string caption;
    };
    // Longer than the room for a name: of the 79 characters, 11 go to the prefix and 3 to the
    // dots, which leaves 65.
    const std::string longName(90, 'n');
    const Case cases[] = {
        {"/home/ann/refs.bib", "Folianex   /home/ann/refs.bib"},
        {"", "Folianex   "},
        // 11 + 68 characters: exactly the limit, kept whole.
        {"/" + std::string(61, 'd') + "/a.bib", "Folianex   /" + std::string(61, 'd') + "/a.bib"},
        {"/" + std::string(62, 'd') + "/a.bib", "Folianex   .../a.bib"},
        {"/home/user/Documents/2024-grant-application-for-the-foundation/grant/cardiology.bib",
         "Folianex   .../2024-grant-application-for-the-foundation/grant/cardiology.bib"},
        // A name longer than the limit shows as much of its end as fits.
        {"/home/" + longName + ".bib", "Folianex   ..." + std::string(61, 'n') + ".bib"},
        {longName, "Folianex   ..." + std::string(65, 'n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string caption = FileCaption(prefix, c.path);
        EXPECT_EQ(caption, c.caption);
        // size() counts bytes, which are the same as characters here because these captions are
        // plain ASCII.
        EXPECT_LE(caption.size(), CaptionLimit);
    }
}

TEST(FileCaption, CountsAndCutsUtf8ByCharacter) {
    // Two-byte characters: 11 + 1 + 60 + 1 + 16 = 89 characters, 106 bytes.
    const std::string folder = "\xc3\xa9" + std::string(59, 'x'); // é then x
    const std::string name = "M\xc3\xbcller-\xc3\x98ster.bib";    // Müller-Øster.bib
    const std::string path = "/" + folder + "/" + name;
    EXPECT_EQ(FileCaption("Folianex   ", path), "Folianex   .../" + name);
    // 11 + 1 + 50 + 1 + 16 = 79 characters but 98 bytes: still whole.
    const std::string shortPath = "/" + std::string(50, 'a') + "/" + name;
    EXPECT_EQ(FileCaption("Folianex   ", shortPath), "Folianex   " + shortPath);
    // 79 characters again, now in 131 bytes: a limit applied to bytes would shorten it.
    std::string wide = "/";
    for (int i = 0; i < 50; ++i) {
        wide += "\xc3\xa9";
    }
    wide += "/" + name;
    EXPECT_EQ(FileCaption("Folianex   ", wide), "Folianex   " + wide);
    // A name of three-byte characters longer than the limit is cut between characters.
    std::string euros;
    for (int i = 0; i < 100; ++i) {
        euros += "\xe2\x82\xac"; // €
    }
    const std::string cut = FileCaption("Project : ", "/tmp/" + euros);
    EXPECT_EQ(Characters(cut), CaptionLimit);
    EXPECT_EQ(cut.substr(0, 13), "Project : ...");
    EXPECT_EQ(cut.substr(13).size() % 3, 0U);
    // The 13 bytes of prefix and dots leave 66 characters, 198 bytes, so the tail starts at 300 -
    // 198 = 102.
    EXPECT_EQ(cut.substr(13), euros.substr(euros.size() - cut.size() + 13));
}

} // namespace
