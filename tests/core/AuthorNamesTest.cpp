/*
 * Checks how an author field is split into names, counted and rewritten in the name forms of a
 * style. The tests go from the parts to the whole: items and counts, surname and initials, one
 * formatted name, then whole lists under a style built by MakeStyle. A "*" as a result means that
 * there is no such name or initial. At the start of a field it is a marker instead: it is dropped,
 * and given names are then written out rather than cut to three initials.
 */
#include "styles/AuthorNames.h"
#include "store/PersonNames.h"

#include "core/StyleFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AuthorNames, AuthorItemSplitsAtCommasAndCutsEachName) {
    struct Case {
        std::string list;
        int n;
        std::string item;
    };
    // One blank and 45 letters make 46 characters, enough for the cut to fall inside the name. The
    // expected 39 letters fix the order of the steps: dropping the blank before the cut would
    // leave 40.
    const std::string longName = " " + std::string(45, 'x');
    const Case cases[] = {
        {"Smith JM, Jones AB", 1, "Smith JM"},
        {"Smith JM, Jones AB", 2, "Jones AB"},
        {"Smith JM, Jones AB", 3, "*"},
        {"", 1, ""},
        {"", 2, "*"},
        {"*Smith John", 1, "Smith John"},
        {"Smith J,  Jones K", 2, " Jones K"},             // only one blank is dropped
        {"Smith J," + longName, 2, std::string(39, 'x')}, // cut to 40, then the blank goes
        {"Smith J", 0, "*"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AuthorItem(c.list, c.n), c.item) << c.list << " #" << c.n;
}

TEST(AuthorNames, AuthorCountStopsAtTheFirstMissingName) {
    struct Case {
        std::string list;
        int count;
    };
    // An empty item is still a name, so "" counts 1 and a trailing comma adds one. A "*" item ends
    // the count, and "Jones K" behind it is not reached. In "**" the first star goes as the marker
    // and the second reads as a missing name, which gives 0.
    const Case cases[] = {
        {"", 1},
        {"Smith J", 1},
        {"Smith J, Jones K, Brown L", 3},
        {"Smith J,", 2},
        {"Smith J,*,Jones K", 1},
        {"Smith J, *", 1},
        {"*Smith John", 1},
        {"**", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AuthorCount(c.list), c.count) << c.list;
}

TEST(AuthorNames, SurnameAndInitialsSplitAtTheLastBlank) {
    EXPECT_EQ(Surname("Smith JM"), "Smith");
    EXPECT_EQ(Surname("van Dyke JM"), "van Dyke");
    EXPECT_EQ(Surname("WHO"), "WHO");
    EXPECT_EQ(Surname(""), "");

    struct Case {
        std::string name;
        int k;
        std::string initial;
    };
    // Initials are numbered from 1 and taken character by character, so a dot counts as one: the
    // second of "Smith J.M." is ".". A blank with nothing behind it gives no initials, just as no
    // blank does.
    const Case cases[] = {
        {"Smith JM", 1, "J"},   {"Smith JM", 2, "M"}, {"Smith JM", 3, "*"}, {"WHO", 1, "*"},
        {"Smith J.M.", 2, "."}, {"smith jm", 1, "j"}, {"Smith ", 1, "*"},   {"Smith JM", 0, "*"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameInitial(c.name, c.k), c.initial) << c.name << " #" << c.k;
}

// The third initial is passed as "*", so each form must also leave an absent initial out, together
// with its dot.
TEST(AuthorNames, FormatNameWritesEveryForm) {
    const char* expected[] = {"Smith JM", "Smith J.M.", "Smith, JM", "Smith, J.M.", "JM Smith", "J.M. Smith"};
    for (int form = 1; form <= 6; ++form)
        EXPECT_EQ(FormatName("Smith", "J", "M", "*", form), expected[form - 1]) << form;
}

TEST(AuthorNames, FormatNameEdgeCases) {
    struct Case {
        std::string i1, i2, i3;
        int form;
        std::string name;
    };
    // The limit of 12 characters includes the dots: twelve letters leave no room for a dot or for
    // "M" and "N", while eleven letters and one dot just fit.
    const Case cases[] = {
        {"J", "M", "K", 2, "Smith J.M.K."},
        {"ABCDEFGHIJKL", "M", "N", 2, "Smith ABCDEFGHIJKL"}, // the initials stop at 12 characters
        {"ABCDEFGHIJK", "*", "*", 6, "ABCDEFGHIJK. Smith"},
        // A name without a blank has no initials: the surname alone, without "*" or separator.
        {"*", "*", "*", 1, "Smith"},
        {"*", "*", "*", 4, "Smith"},
        {"*", "*", "*", 6, "Smith"},
        // Forms outside 1-6 (a style saved before any style was read) are written as form 1.
        {"J", "M", "*", 0, "Smith JM"},
        {"J", "M", "*", 7, "Smith JM"},
        {"J", "M", "*", -3, "Smith JM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatName("Smith", c.i1, c.i2, c.i3, c.form), c.name) << c.i1 << " form " << c.form;
}

TEST(AuthorNames, AuthorListUsesTheFormsAndConnectorOfTheStyle) {
    struct Case {
        std::string authors;
        int first, middle, last;
        std::string list;
    };
    // In 3, -2, -3 the magnitudes give the first author form 3, the middle one form 2 and the last
    // form 3; the minus of the last asks for a connector and the minus of the middle makes it " &
    // ". The connector takes the place of the comma, and a lone author gets none. "Smith John"
    // keeps three initials, "Joh", where the starred field keeps up to 12 characters of the given
    // name.
    const Case cases[] = {
        {"Smith JM", 1, 1, -1, "Smith JM"},
        {"Smith JM, Jones AB", 1, 1, 1, "Smith JM, Jones AB"},
        {"Smith JM, Jones AB", 1, 1, -1, "Smith JM and Jones AB"},
        {"Smith JM, Jones AB, Brown C", 1, 1, -1, "Smith JM, Jones AB and Brown C"},
        {"Smith JM, Jones AB, Brown C", 1, -1, -1, "Smith JM, Jones AB & Brown C"},
        {"Smith JM, Jones JA, Brown C", 3, -2, -3, "Smith, JM, Jones J.A. & Brown, C"},
        {"Smith JM, Jones AB, Brown C", 1, -2, 4,
         "Smith JM, Jones A.B., Brown, C."}, // " & " without a connector
        {"*Smith John", 2, 1, 1, "Smith John."},
        {"*Smith John", 5, 1, 1, "John Smith"},
        {"*Smith Christopherxyz", 1, 1, 1, "Smith Christopherx"},
        {"*Smith John, Jones Mary", 1, 1, -6, "Smith John and Mary. Jones"},
        {"Smith John", 1, 1, 1, "Smith Joh"},
        {"Smith ABCD", 2, 1, 1, "Smith A.B.C."},
        {"", 1, 1, 1, ""},
        {"WHO, Smith J", 3, 1, -3, "WHO and Smith, J"},
        {"Smith J,", 1, 1, 1, "Smith J, "},
        {"Smith J, Jones K", 0, 0, 0, "Smith J, Jones K"},
        // A "*" where an initial would be is an absent initial, and only the last blank splits a name.
        {"Smith J*M, van Dyke A", 2, 2, 2, "Smith J.M., van Dyke A."},
        {"*Smith Jo*hn", 1, 1, 1, "Smith John"},
        {"Smith , Jones K", 1, 1, 1, "Smith, Jones K"},
    };
    for (const Case& c : cases) {
        const StyleRecord style = MakeStyle({.first = c.first, .middle = c.middle, .last = c.last});
        EXPECT_EQ(AuthorList(c.authors, style), c.list) << c.authors << " " << c.first << c.middle << c.last;
    }
}

TEST(AuthorNames, AuthorListReadsOnlyTheFirst255Characters) {
    // 50 authors of 5 characters and a comma are 300 characters: the list ends inside author 43.
    std::string authors;
    for (int i = 0; i < 50; ++i)
        authors += "Abc D,";
    const std::string list = AuthorList(authors, MakeStyle({}));
    // The cut takes away the blank and the initial of the last author, so it is written as a bare
    // surname.
    EXPECT_EQ(list.substr(list.size() - 10), "Abc D, Abc"); // 255 = 42 * 6 + "Abc"
    // The same cut made by hand: 42 whole authors and the partial "Abc" make 43 items.
    EXPECT_EQ(AuthorCount(authors.substr(0, 255)), 43);
}

} // namespace
