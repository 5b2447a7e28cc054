#include "store/Transliteration.h"
#include "store/Windows1252.h"

#include "core/ImportTestHost.h"
#include "import/ImportFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace {

// Texts from today's PubMed titles and author names, as UTF-8, and what the record holds.
TEST(Transliteration, CharactersWindows1252LacksBecomeTheirClosestText) {
    struct Case {
        const char* utf8;
        const char* windows1252;
    };
    const Case cases[] = {
        {"\xc5\x81ukasiewicz", "Lukasiewicz"},                                // Łukasiewicz
        {"\xce\xb2-adrenergic", "beta-adrenergic"},                           // β-adrenergic
        {"\xce\xb1 and \xce\x93", "alpha and Gamma"},                         // α and Γ
        {"age \xe2\x89\xa5 65, dose \xe2\x89\xa4 2", "age >= 65, dose <= 2"}, // ≥ ≤
        {"Dvo\xc5\x99\xc3\xa1k, K\xc5\xafrka", "Dvor\xe1k, Kurka"},           // Dvořák (á stays), Kůrka
        {"CO\xe2\x82\x82 \xe2\x88\x92 5", "CO2 - 5"},                         // CO₂ − 5
        {"u\xcc\x8a", "u"},                 // u + combining ring: the mark goes
        {"\xc3\xa9t\xc3\xa9", "\xe9t\xe9"}, // été: Windows-1252 holds it
        {"\xe4\xb8\xad", "?"},              // 中: no form
        {"\xf0\x9f\x98\x80", "?"},          // an emoji
        {"\xff", "?"},                      // not UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windows1252);
        EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.windows1252);
    }
}

TEST(Transliteration, EveryFormIsAsciiAndCharactersWindows1252HoldsHaveNone) {
    for (char32_t codePoint = 0x80; codePoint < 0x30000; ++codePoint) {
        const auto form = Transliteration(codePoint);
        if (!form) {
            continue;
        }
        EXPECT_FALSE(Windows1252FromCodePoint(codePoint).has_value())
            << std::hex << static_cast<unsigned>(codePoint);
        for (const char c : *form) {
            EXPECT_LT(static_cast<unsigned char>(c), 0x80) << std::hex << static_cast<unsigned>(codePoint);
        }
    }
}

// Cyrillic is romanized letter by letter, without marks, as English-language journals write
// authors' names.
TEST(Transliteration, CyrillicLettersAreRomanized) {
    struct Case {
        const char* utf8;
        const char* windows1252;
    };
    const Case cases[] = {
        // Жуков, Щукин, ЩУКИН: Russian; a capital's second letter is small
        {"\xd0\x96\xd1\x83\xd0\xba\xd0\xbe\xd0\xb2, \xd0\xa9\xd1\x83\xd0\xba\xd0\xb8\xd0\xbd, "
         "\xd0\xa9\xd0\xa3\xd0\x9a\xd0\x98\xd0\x9d",
         "Zhukov, Shchukin, ShchUKIN"},
        // Хрущёв, Чайковский, Эйзенштейн
        {"\xd0\xa5\xd1\x80\xd1\x83\xd1\x89\xd1\x91\xd0\xb2, "
         "\xd0\xa7\xd0\xb0\xd0\xb9\xd0\xba\xd0\xbe\xd0\xb2\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9, "
         "\xd0\xad\xd0\xb9\xd0\xb7\xd0\xb5\xd0\xbd\xd1\x88\xd1\x82\xd0\xb5\xd0\xb9\xd0\xbd",
         "Khrushchev, Chaykovskiy, Eyzenshteyn"},
        // Подъячев, Гоголь, Юрьев, Цой, Лысенко: the hard and soft signs are dropped
        {"\xd0\x9f\xd0\xbe\xd0\xb4\xd1\x8a\xd1\x8f\xd1\x87\xd0\xb5\xd0\xb2, "
         "\xd0\x93\xd0\xbe\xd0\xb3\xd0\xbe\xd0\xbb\xd1\x8c, \xd0\xae\xd1\x80\xd1\x8c\xd0\xb5\xd0\xb2, "
         "\xd0\xa6\xd0\xbe\xd0\xb9, \xd0\x9b\xd1\x8b\xd1\x81\xd0\xb5\xd0\xbd\xd0\xba\xd0\xbe",
         "Podyachev, Gogol, Yurev, Tsoy, Lysenko"},
        // Євген Ґонта, Їжакевич, Пʼятниця: Ukrainian
        {"\xd0\x84\xd0\xb2\xd0\xb3\xd0\xb5\xd0\xbd \xd2\x90\xd0\xbe\xd0\xbd\xd1\x82\xd0\xb0, "
         "\xd0\x87\xd0\xb6\xd0\xb0\xd0\xba\xd0\xb5\xd0\xb2\xd0\xb8\xd1\x87, "
         "\xd0\x9f\xca\xbc\xd1\x8f\xd1\x82\xd0\xbd\xd0\xb8\xd1\x86\xd1\x8f",
         "Yevgen Gonta, Yizhakevich, P'yatnitsya"},
        // Каўнер: Belarusian
        {"\xd0\x9a\xd0\xb0\xd1\x9e\xd0\xbd\xd0\xb5\xd1\x80", "Kauner"},
        // Ђоковић, Љубиша Његош, Јовановић, Ћосић, Џаја: Serbian
        {"\xd0\x82\xd0\xbe\xd0\xba\xd0\xbe\xd0\xb2\xd0\xb8\xd1\x9b, "
         "\xd0\x89\xd1\x83\xd0\xb1\xd0\xb8\xd1\x88\xd0\xb0 \xd0\x8a\xd0\xb5\xd0\xb3\xd0\xbe\xd1\x88, "
         "\xd0\x88\xd0\xbe\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xbe\xd0\xb2\xd0\xb8\xd1\x9b, "
         "\xd0\x8b\xd0\xbe\xd1\x81\xd0\xb8\xd1\x9b, \xd0\x8f\xd0\xb0\xd1\x98\xd0\xb0",
         "Djokovic, Ljubisha Njegosh, Jovanovic, Cosic, Dzaja"},
        // Ѓорѓи Ќосе Ѕвезда: Macedonian
        {"\xd0\x83\xd0\xbe\xd1\x80\xd1\x93\xd0\xb8 \xd0\x8c\xd0\xbe\xd1\x81\xd0\xb5 "
         "\xd0\x85\xd0\xb2\xd0\xb5\xd0\xb7\xd0\xb4\xd0\xb0",
         "Gjorgji Kjose Dzvezda"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windows1252);
        EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.windows1252);
    }
}

// Every letter of the Russian, Ukrainian, Belarusian, Serbian, Macedonian and Bulgarian alphabets has
// a form; a small letter's is its capital's in lowercase, and a capital's is one capital, then small
// letters (or nothing, for the hard and soft signs).
TEST(Transliteration, EveryCyrillicLetterHasAFormInItsCase) {
    const auto lower = [](std::string_view text) {
        std::string result(text);
        for (char& c : result) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return result;
    };
    const auto capitalForm = [](std::string_view text) {
        return text.empty() || (std::isupper(static_cast<unsigned char>(text[0])) &&
                                std::all_of(text.begin() + 1, text.end(), [](char c) {
                                    return std::islower(static_cast<unsigned char>(c));
                                }));
    };
    struct Letters {
        char32_t firstCapital;
        char32_t firstSmall;
        char32_t count;
    };
    // Ѐ..Џ and ѐ..џ, А..Я and а..я, Ґ and ґ.
    const Letters blocks[] = {{0x0400, 0x0450, 16}, {0x0410, 0x0430, 32}, {0x0490, 0x0491, 1}};
    for (const auto& [firstCapital, firstSmall, count] : blocks) {
        for (char32_t offset = 0; offset < count; ++offset) {
            SCOPED_TRACE(std::to_string(static_cast<unsigned>(firstCapital + offset)));
            const auto capital = Transliteration(firstCapital + offset);
            const auto small = Transliteration(firstSmall + offset);
            ASSERT_TRUE(capital && small);
            EXPECT_TRUE(capitalForm(*capital)) << *capital;
            EXPECT_EQ(*small, lower(*capital));
        }
    }
}

// Greek is named letter by letter whatever its marks: tonos, dialytika, breathings, accents and the
// iota subscript go; a lone spacing mark is dropped.
TEST(Transliteration, GreekLettersWithMarksAreNamedAfterTheirBaseLetter) {
    struct Case {
        const char* utf8;
        const char* windows1252;
    };
    const Case cases[] = {
        {"\xce\xaa\xcf\x8b\xce\x90\xcf\x82", "Iotaupsiloniotasigma"}, // Ϊϋΐς: dialytika, tonos, final sigma
        {"\xe1\xbd\x81\xce\xb4\xcf\x8c\xcf\x82", "omicrondeltaomicronsigma"}, // ὁδός: breathing and accent
        {"\xe1\xbc\x8c\xe1\xbe\xb3\xe1\xbf\xa5 \xe1\xbf\xac",
         "Alphaalpharho Rho"},                   // Ἄᾳῥ Ῥ: iota subscript, rough breathing
        {"\xe1\xbe\xaf \xce\xb9", "Omega iota"}, // ᾯ ι: capital with iota subscript, prosgegrammeni
        {"a\xce\x84\xce\x85\xe1\xbe\xbd\xe1\xbf\x81\xe1\xbf\x8e\xe1\xbf\x9f\xe1\xbf\xad\xe1\xbf\xbd\xe1\xbf"
         "\xbe b",
         "a b"}, // tonos, koronis, psili and oxia, dasia...: the lone marks are dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windows1252);
        EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.windows1252);
    }
}

// Every Greek letter has a form, monotonic and polytonic: nothing in these ranges becomes "?" but
// the ano teleia (a punctuation mark) and the unassigned code points.
TEST(Transliteration, NoGreekLetterIsLeftWithoutAForm) {
    const std::set<char32_t> noLetter = {0x0387, 0x038B, 0x038D, 0x03A2, 0x1F16, 0x1F17, 0x1F1E,
                                         0x1F1F, 0x1F46, 0x1F47, 0x1F4E, 0x1F4F, 0x1F58, 0x1F5A,
                                         0x1F5C, 0x1F5E, 0x1F7E, 0x1F7F, 0x1FB5, 0x1FC5, 0x1FD4,
                                         0x1FD5, 0x1FDC, 0x1FF0, 0x1FF1, 0x1FF5, 0x1FFF};
    for (const auto& [first, last] : {std::pair<char32_t, char32_t>{0x0384, 0x03CE}, {0x1F00, 0x1FFF}}) {
        for (char32_t codePoint = first; codePoint <= last; ++codePoint) {
            EXPECT_EQ(Transliteration(codePoint).has_value(), !noLetter.contains(codePoint))
                << std::hex << static_cast<unsigned>(codePoint);
        }
    }
}

// Today's PubMed downloads are UTF-8: an import converts what it can and counts the rest.
TEST(Transliteration, AnImportConvertsWhatItCanAndSaysHowManyCharactersBecameQuestionMarks) {
    ImportRun run;
    const ImportResult result =
        run.Import("PMID- 1\n"
                   "TI  - \xce\xb2-blockade at \xe2\x89\xa5 65 years in \xe4\xb8\xad\xe6\x96\x87.\n"
                   "AU  - \xc5\x81ukasiewicz J\n"
                   "\n",
                   ImportFormat::Nlm);
    ASSERT_EQ(result.written, 1);
    const std::vector<BibRecord> records = run.Records();
    ASSERT_EQ(records.size(), 1U);
    const BibRecord expected = {{"Authors", "Lukasiewicz J"},
                                {"Title", "beta-blockade at >= 65 years in ??."}};
    EXPECT_EQ(records[0], expected);
    EXPECT_EQ(result.replacedCharacters, 2U);
    EXPECT_EQ(ImportStatusText(result), "1 reference imported, 2 characters replaced");

    ImportRun clean;
    const ImportResult none = clean.Import("PMID- 1\nTI  - \xce\xb2-blockade.\n\n", ImportFormat::Nlm);
    EXPECT_EQ(ImportStatusText(none), "1 reference imported");
}

// A Russian or Ukrainian author from BibTeX keeps a name: nothing becomes "?".
TEST(Transliteration, ACyrillicAuthorImportedFromBibtexIsStoredRomanized) {
    ImportRun run;
    // @article{k, author = {Жуков, Георгий К. and Ђоковић, Н.}, title = {Теорія коливань}}
    const ImportResult result =
        run.Import("@article{k, author = {\xd0\x96\xd1\x83\xd0\xba\xd0\xbe\xd0\xb2, "
                   "\xd0\x93\xd0\xb5\xd0\xbe\xd1\x80\xd0\xb3\xd0\xb8\xd0\xb9 \xd0\x9a. and "
                   "\xd0\x82\xd0\xbe\xd0\xba\xd0\xbe\xd0\xb2\xd0\xb8\xd1\x9b, \xd0\x9d.}, title = "
                   "{\xd0\xa2\xd0\xb5\xd0\xbe\xd1\x80\xd1\x96\xd1\x8f "
                   "\xd0\xba\xd0\xbe\xd0\xbb\xd0\xb8\xd0\xb2\xd0\xb0\xd0\xbd\xd1\x8c}}",
                   ImportFormat::Bibtex);
    EXPECT_EQ(result.replacedCharacters, 0U);
    EXPECT_EQ(ImportStatusText(result), "1 reference imported");
    const std::vector<BibRecord> records = run.Records();
    ASSERT_EQ(records.size(), 1U);
    const BibRecord expected = {{"Authors", "Zhukov GK, Djokovic N"}, {"Title", "Teoriya kolivan"}};
    EXPECT_EQ(records[0], expected);
}

} // namespace
