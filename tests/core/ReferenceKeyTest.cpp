/*
 * Checks how a record's authors, year and title turn into a citation key, which strings have the
 * form of such a key, and when two records with different keys still count as one reference.
 * Records are built from field lists with MakeRecord, then go to ReferenceKey directly or are
 * first split by KeyParts. The tests share no state and run in any order.
 */
#include "store/ReferenceKey.h"

#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Keys live on in documents that cite by them, so their exact form is pinned here: a change to the
// folding or the hash would leave every such document pointing at nothing.
TEST(ReferenceKey, KnownKeys) {
    // A key is the first author's folded surname, the digits of the year, a hyphen and six hex
    // digits. The surname is cut to ten letters, so "García-López" gives garcialope, and "199?"
    // keeps only 199. With no usable surname the key starts with anon. Rows titled "Heart failure"
    // all end in 6b53fa whatever the author or year, so those digits depend on the title alone.
    // Some literals are split because a hex escape would swallow a following letter such as "a" or
    // "c".
    struct Case {
        BibRecord fields;
        std::string key;
    } cases[] = {
        {{{"Authors", "Smith JM, Jones AB"}, {"Year", "1990"}, {"Title", "Heart failure"}},
         "smith1990-6b53fa"},
        {{{"Authors", "Doe J"}, {"Year", "1998"}, {"Title", "Sleep and memory."}}, "doe1998-8d428d"},
        // Windows-1252 bytes: "García-López M", "Café culture and the “coffee” question."
        {{{"Authors", "Garc\xED"
                      "a-L\xF3"
                      "pez M"},
          {"Year", "2022"},
          {"Title", "Caf\xE9 culture and the \x93"
                    "coffee\x94 question."}},
         "garcialope2022-8703ad"},
        {{}, "anon-1c9d44"},
        {{{"Authors", "*Smith John"}, {"Year", "199?"}, {"Title", "Heart failure"}}, "smith199-6b53fa"},
        {{{"Authors", "van der Meer J"}, {"Title", "Heart failure"}}, "vandermeer-6b53fa"},
        {{{"Authors", "WHO"}, {"Title", "Heart failure"}}, "who-6b53fa"},
        {{{"Authors", "\xC6lfric \xDF"}, {"Title", "Heart failure"}}, "aelfric-6b53fa"},
        {{{"Authors", "Stra\xDF"
                      "enberger-Wolff K"},
          {"Title", "Heart failure"}},
         "strassenbe-6b53fa"},
        {{{"Authors", "?? J"}, {"Title", "Heart failure"}}, "anon-6b53fa"},
        {{{"Authors", "  Smith JM  , Jones"}, {"Title", "Heart failure"}}, "smith-6b53fa"},
    };
    for (const Case& c : cases) {
        const std::string key = ReferenceKey(MakeRecord(c.fields));
        EXPECT_EQ(key, c.key);
        // Ties the maker of keys to their recogniser: a change of form in one must be made in the
        // other.
        EXPECT_TRUE(LooksLikeReferenceKey(key)) << key;
        // The longest key here, garcialope2022-8703ad, has 21 characters, so the limit cannot go
        // below that.
        EXPECT_LE(key.size(), MaxReferenceKeyLength);
    }
}

// What a second entry of the same reference may differ in without changing its key, and what
// makes it another reference.
TEST(ReferenceKey, WhatCountsAndWhatDoesNot) {
    const BibRecord base{{"Authors", "M\xFCller J, Doe K"},
                         {"Year", "1990"},
                         {"Title", "Heart failure: a cohort study."},
                         {"Source", "J Physiol 1990;45(3):123-9"}};
    const std::string key = ReferenceKey(MakeRecord(base));
    // Returns the key of a copy of base with one field changed, so a differing key can only come
    // from that field.
    const auto with = [&base](const std::string& name, const std::string& text) {
        BibRecord fields = base;
        for (BibField& field : fields)
            if (field.name == name)
                field.text = text;
        // Abstract is not in base, so it has to be appended; the other fields are replaced in
        // place.
        if (std::none_of(fields.begin(), fields.end(), [&](const BibField& f) { return f.name == name; }))
            fields.push_back({name, text});
        return ReferenceKey(MakeRecord(fields));
    };
    // Case, punctuation and extra blanks fold away, but word breaks count: "Heart-failure" matches
    // "Heart failure" while "Heartfailure" does not. Only the first author's surname matters, so
    // swapping the two authors gives another key.
    struct Case {
        std::string field, text;
        bool same;
    } cases[] = {
        {"Title", "HEART FAILURE: A COHORT STUDY", true},
        {"Title", "  Heart-failure --  a cohort study ", true},
        {"Title", "Heart failure (a cohort study)", true},
        {"Authors", "Muller J", true},
        {"Authors", "*M\xFCller Johann", true},
        {"Authors", "M\xFCller J, Someone Else", true},
        {"Source", "Another journal", true},
        {"Abstract", "Any abstract", true},
        {"Title", "Heart failure: a cohort study II", false},
        {"Title", "Heartfailure: a cohort study", false},
        {"Year", "1991", false},
        {"Authors", "Doe K, M\xFCller J", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(with(c.field, c.text) == key, c.same) << c.field << " \"" << c.text << "\"";
}

TEST(ReferenceKey, FormOfAKey) {
    // One character before the hyphen is enough, and hex digits may be in either case. The fifteen
    // characters of abcdefghijklmno are refused, one more than garcialope2022 has.
    struct Case {
        std::string text;
        bool key;
    } cases[] = {
        {"smith1990-6b53fa", true},
        {"SMITH1990-6B53FA", true},
        {"x-000000", true},
        {"anon-1c9d44", true},
        {"garcialope2022-8703ad", true},
        {"1990", false},
        {"one", false},
        {"smith1990-6b53f", false},
        {"smith1990-6b53fag", false},
        {"-6b53fa", false},
        {"smith-1990-6b53fa", false},
        {"smith1990_6b53fa", false},
        {"smith1990-6b53fz", false},
        {"abcdefghijklmno-6b53fa", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LooksLikeReferenceKey(c.text), c.key) << c.text;
}

// A record corrected in one part of its key is still the reference a document cited; another paper
// of the same author and year is not.
TEST(ReferenceKey, ACorrectedRecordIsTheSameReferenceAnotherIsNot) {
    const BibRecord cited{
        {"Authors", "Smith JM, Jones AB"}, {"Year", "1990"}, {"Title", "Heart failur in the elderly"}};
    // One differing part is accepted, two are not, even if each would pass alone. A differing
    // title must also stay close: "failur" to "failure" passes, "Heart" to "Kidney" does not.
    struct Case {
        const char* what;
        BibRecord now;
        bool same;
    } cases[] = {
        {"a title's typo",
         {{"Authors", "Smith JM"}, {"Year", "1990"}, {"Title", "Heart failure in the elderly."}},
         true},
        {"the year",
         {{"Authors", "Smith JM"}, {"Year", "1991"}, {"Title", "Heart failur in the elderly"}},
         true},
        {"the surname",
         {{"Authors", "Smyth JM"}, {"Year", "1990"}, {"Title", "Heart failur in the elderly"}},
         true},
        {"another paper",
         {{"Authors", "Smith JM"}, {"Year", "1990"}, {"Title", "Kidney failure in the elderly"}},
         false},
        {"two parts",
         {{"Authors", "Smith JM"}, {"Year", "1991"}, {"Title", "Heart failure in the elderly"}},
         false},
        {"a short title", {{"Authors", "Smith JM"}, {"Year", "1990"}, {"Title", "Lung"}}, false},
    };
    const ReferenceKeyParts then = KeyParts(MakeRecord(cited));
    // Comparing parts only says something about cited keys if both routes build the same key.
    EXPECT_EQ(ReferenceKey(then), ReferenceKey(MakeRecord(cited)));
    for (const Case& c : cases)
        EXPECT_EQ(IsCorrectedReference(then, KeyParts(MakeRecord(c.now))), c.same) << c.what;
    // False therefore does not mean a different reference; a caller has to try the exact key as
    // well.
    EXPECT_FALSE(IsCorrectedReference(then, then)); // the same key is found by the key
}

} // namespace
