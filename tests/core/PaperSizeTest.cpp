/*
 * Checks how a paper size is picked from four pieces of text: the user's setup, the print queue's
 * media, the text of a papersize file and the locale name. The order of choice is tested on
 * PaperSources structs filled by hand, and the queue's media on option strings written out here.
 * The last test lets SystemPaperSources read the process environment and a file in the working
 * directory, so it saves the variables it changes and puts them back at the end.
 */
#include "paper/PaperSize.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace printing;

namespace {

TEST(PaperSizeTest, TheSetupThenTheQueueThenThePapersizeFileThenTheLocaleDecide) {
    struct Case {
        const char* what;
        // Filled in order of precedence: setup, queue media, papersize text, locale name. An empty
        // string is a source that says nothing.
        PaperSources sources;
        PaperSize expected;
    };
    // Many rows give a later source a different answer, so that a wrong order shows: an iso_a4
    // queue with "letter" in the file and en_US as locale must give A4, where either later source
    // would give Letter.
    const Case cases[] = {
        {"the user's setup wins over everything",
         {"Legal", "iso_a4_210x297mm", "a5\n", "de_DE"},
         PaperSize::Legal},
        {"a setup in any case", {"a4", "", "letter\n", "en_US.UTF-8"}, PaperSize::A4},
        {"a setup that names no known size is no setup", {"Tabloid", "A5", "", ""}, PaperSize::A5},
        {"an A4 queue is A4 in a Letter country",
         {"", "iso_a4_210x297mm", "letter\n", "en_US"},
         PaperSize::A4},
        {"a queue's PPD name", {"", "Letter", "a4\n", "de_DE"}, PaperSize::Letter},
        {"a queue's media with its tray", {"", "A4,Tray1", "", "en_US"}, PaperSize::A4},
        {"a queue's IPP letter", {"", "na_letter_8.5x11in", "", "de_DE"}, PaperSize::Letter},
        {"a queue's photo paper is passed over",
         {"", "om_small-photo_100x150mm", "legal\n", ""},
         PaperSize::Legal},
        {"the papersize file over the locale", {"", "", "a4\n", "en_US.UTF-8"}, PaperSize::A4},
        {"its comments and blanks are skipped",
         {"", "", "# written by debconf\n\n  letter  \n", "fr_FR"},
         PaperSize::Letter},
        {"a comment after the name", {"", "", "a5 # small\n", ""}, PaperSize::A5},
        {"an unknown name in it leaves the locale",
         {"", "", "executive\n", "en_CA.UTF-8"},
         PaperSize::Letter},
        {"an empty file leaves the locale", {"", "", "", "es_MX.utf8"}, PaperSize::Letter},
        {"the Philippines print on Letter", {"", "", "", "fil_PH"}, PaperSize::Letter},
        {"Venezuela", {"", "", "", "es_VE@euro"}, PaperSize::Letter},
        {"Britain prints on A4", {"", "", "", "en_GB.UTF-8"}, PaperSize::A4},
        {"Germany, with a modifier", {"", "", "", "de_DE@euro"}, PaperSize::A4},
        {"Spain is not Mexico", {"", "", "", "es_ES.UTF-8"}, PaperSize::A4},
        {"a territory in small letters", {"", "", "", "en_us"}, PaperSize::Letter},
        {"the C locale is A4, as its paper data is", {"", "", "", "C"}, PaperSize::A4},
        {"C.UTF-8", {"", "", "", "C.UTF-8"}, PaperSize::A4},
        {"POSIX", {"", "", "", "POSIX"}, PaperSize::A4},
        {"nothing known at all", {"", "", "", ""}, PaperSize::A4},
    };
    // EXPECT_EQ does not end the loop, so one run reports each failing row by its text.
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePaperSize(c.sources), c.expected) << c.what;
}

TEST(PaperSizeTest, TheQueueMediaOptionOfLpoptions) {
    struct Case {
        const char* options;
        const char* media;
    };
    // A quoted value is skipped whole, blanks and all: the media=Letter inside printer-info does
    // not count, and the A4 after it does. An unclosed quote takes in the rest of the line, so no
    // media is left to find.
    const Case cases[] = {
        {"copies=1 device-uri=file:///dev/null media=iso_a4_210x297mm number-up=1", "iso_a4_210x297mm"},
        {"copies=1 printer-info='Office A4 media=Letter' media=A4", "A4"},
        {"PageSize=Letter copies=1", "Letter"},
        {"media=A5 PageSize=Letter", "A5"},
        {"copies=1 printer-location", ""},
        {"printer-info='unclosed media=A4", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QueueMediaOption(c.options), c.media) << c.options;
}

TEST(PaperSizeTest, PagesInPointsAndTheirProfileNames) {
    // A point is 1/72 inch, so 8.5 x 11 inches give 612 x 792. A4's 210 x 297 mm come to 595.28 x
    // 841.89, rounded to the nearest point.
    EXPECT_EQ(PointsOf(PaperSize::Letter).width, 612);
    EXPECT_EQ(PointsOf(PaperSize::Letter).height, 792);
    EXPECT_EQ(PointsOf(PaperSize::A4).width, 595);
    EXPECT_EQ(PointsOf(PaperSize::A4).height, 842);
    // The name written for a size must be read back as the same size.
    for (const PaperSize size : {PaperSize::Letter, PaperSize::A4, PaperSize::Legal, PaperSize::A5})
        EXPECT_EQ(PaperSizeNamed(PaperSizeName(size)), size);
}

// PAPERSIZE first, then the file PAPERCONF names; LC_ALL over LC_PAPER over LANG.
TEST(PaperSizeTest, SystemSourcesAreFoundAsLibpaperFindsThem) {
    // nullopt marks a variable that was not set, as opposed to one set to the empty string; the
    // restore below treats the two differently.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    for (const char* name : {"PAPERSIZE", "PAPERCONF", "LC_ALL", "LC_PAPER", "LANG"}) {
        const char* value = getenv(name);
        // Copied into a string because the setenv calls below may invalidate what getenv pointed
        // to.
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    const std::string conf = "papersize-test";
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before it is read.
    std::ofstream(conf) << "# local\nlegal\n";
    setenv("PAPERCONF", conf.c_str(), 1);
    setenv("PAPERSIZE", "a5", 1);
    // Set but empty counts as not set, so LC_PAPER is taken next, ahead of LANG.
    setenv("LC_ALL", "", 1);
    setenv("LC_PAPER", "en_US.UTF-8", 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    PaperSources sources = SystemPaperSources();
    EXPECT_EQ(sources.papersizeText, "a5");
    EXPECT_EQ(sources.localeName, "en_US.UTF-8");

    // Without PAPERSIZE the text comes from the file: its comment line is skipped and "legal"
    // decides over the locale.
    unsetenv("PAPERSIZE");
    setenv("LC_ALL", "fr_CA", 1);
    sources = SystemPaperSources();
    EXPECT_EQ(ChoosePaperSize(sources), PaperSize::Legal);
    EXPECT_EQ(sources.localeName, "fr_CA");

    // The checks above are EXPECT and not ASSERT, so a failed one does not return before this
    // restore.
    for (const auto& [name, value] : saved)
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    std::remove(conf.c_str());
}

} // namespace
