/*
 * Takes references through the RIS, BibTeX and CSL-JSON readers and checks the records and the
 * counts of what was dropped, cut, not understood or skipped. The first tests write records out
 * and read them back; later ones feed the readers text as other programs and people write it, then
 * malformed, oversized and streamed input. Some tests call a reader and look at its
 * ExchangeReading, others run the whole import through an ImportRun, whose host keeps messages and
 * questions and whose file holds the written records. Comparisons go through Shown, which puts
 * expected and actual records into the same readable form. Record fields hold Windows-1252, so
 * expected non-ASCII text is converted first.
 */
#include "core/ImportTestHost.h"
#include "import/BibtexExport.h"
#include "import/BibtexReader.h"
#include "import/CslJsonExport.h"
#include "import/CslJsonReader.h"
#include "import/ExchangeImportRules.h"
#include "import/RisExport.h"
#include "import/RisReader.h"
#include "import/TexText.h"
#include "store/Windows1252.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// String literals here are UTF-8 while record fields hold Windows-1252 bytes. An expected value
// that skips this conversion would differ from a correctly read record at its first accented
// letter.
std::string Latin(std::string_view utf8) {
    return Utf8ToWindows1252(utf8);
}

// The exports take ReferenceRecord, the fixtures are lists of named fields; each list is made into
// a record, in the same order, so that results can be compared index by index.
std::vector<ReferenceRecord> Records(const std::vector<BibRecord>& records) {
    std::vector<ReferenceRecord> out;
    for (const BibRecord& record : records)
        out.push_back(MakeRecord(record));
    return out;
}

// Records as readable text, one field a line, so that a failure shows which field differs.
std::string ShownFields(const BibRecord& record) {
    // The text is turned back into UTF-8, because a failure message with raw Windows-1252 bytes
    // would be unreadable on most terminals.
    std::string out;
    for (const BibField& field : record)
        out += field.name + "=" + Windows1252ToUtf8(field.text) + "\n";
    return out;
}

// In record order, whatever order the fields are given in.
std::string Shown(const BibRecord& record) {
    return ShownFields(Fields(MakeRecord(record)));
}

// The "--" line closes each record. Without it a field that slipped from the end of one record to
// the start of the next would give the same text.
std::string Shown(const std::vector<BibRecord>& records) {
    std::string out;
    for (const BibRecord& record : records)
        out += Shown(record) + "--\n";
    return out;
}

// A record that was read needs no MakeRecord, but its fields are listed by the same function as
// the expected ones, so equal records give equal text.
std::string Shown(const ReferenceRecord& record) {
    return ShownFields(Fields(record));
}

// Keeps the form of the overload for field lists, "--" included, since the two results are
// compared with each other.
std::string Shown(const std::vector<ReferenceRecord>& records) {
    std::string out;
    for (const ReferenceRecord& record : records)
        out += Shown(record) + "--\n";
    return out;
}

// Articles, a chapter and a book as the import makes them (Journal the first 40 characters of
// Source, pages spelled out, keywords a "MH:" list), so that export and import give them back
// unchanged: non-ASCII names, BibTeX specials, paired and stray braces, capitals that the BibTeX
// export braces.
std::vector<BibRecord> RoundTripFixture() {
    // CslJsonExportIsCsl picks records out of this list by position: the chapter by Doe is index
    // 3, the corporate authors are index 5, and six is the expected total. A record added or moved
    // here means changing that test too.
    return {
        {{"Authors", "Smith JM, Jones AB, Brown C"},
         {"Title", "Cell growth: SCOP, ASTRAL and the PDB's mRNA in Boston"},
         {"Source", "J Biol Chem"},
         {"Journal", "J Biol Chem"},
         {"Year", "1990"},
         {"Volume", "265"},
         {"Issue", "7"},
         {"Pages", "3642-3649"},
         {"Abstract", "Cells grow. They divide."},
         {"Keywords", "MH:Heart;Lung Diseases;Aged;"}},
        {{"Authors", Latin("Müller J, Øster Å, van der Berg JM")},
         {"Title", Latin("The {RNA} world: 50% of R&D_costs, $5, #1, ~x^2 and C:\\dir — naïve")},
         {"Source", "Eur Heart J"},
         {"Journal", "Eur Heart J"},
         {"Year", "2019"},
         {"Pages", "S12-S15"}},
        {{"Authors", "Smith A"},
         {"Title", "A stray } brace {"},
         {"Source", "Lancet"},
         {"Journal", "Lancet"},
         {"Year", "1990"},
         {"Pages", "e1234"}},
        {{"Authors", "Doe J"},
         {"Title", "Heart chapter"},
         {"Source", "Big Book of Hearts"},
         {"Journal", "Big Book of Hearts"},
         {"Editor", "Roe R, Poe PQ"},
         {"Publisher", "Acme Press"},
         {"City", "Boston"},
         {"Year", "1985"},
         {"Pages", "110-125"}},
        {{"Authors", "Poe E"},
         {"Title", "Whole book"},
         {"Source", "Whole book"},
         {"Journal", "Whole book"},
         {"Editor", " "},
         {"Publisher", "Acme Press"},
         {"Year", "1987"}},
        {{"Authors", "WHO, World Health Organization"},
         {"Title", "Report"},
         {"Source", "WHO Tech Rep Ser"},
         {"Journal", "WHO Tech Rep Ser"},
         {"Year", "2001"}},
    };
}

// Pairs the writer and the reader of one exchange format, so that a round trip can be written once
// and run for each of them. The name goes into the failure trace.
struct Format {
    const char* name;
    std::function<std::string(const std::vector<ReferenceRecord>&)> write;
    std::function<ExchangeReading(std::string_view)> read;
};

// The list is built at the first call and shared afterwards, which makes returning a reference
// sound. ReadCslJson is also called with a source and a reading in this test suite; the lambda
// settles that the form taking text is meant.
const std::vector<Format>& Formats() {
    static const std::vector<Format> formats{
        {"RIS", [](const auto& r) { return RisExport(r); }, [](std::string_view t) { return ReadRis(t); }},
        {"BibTeX", [](const auto& r) { return BibtexExport(r); },
         [](std::string_view t) { return ReadBibtex(t); }},
        {"CSL-JSON", [](const auto& r) { return CslJsonExport(r); },
         [](std::string_view t) { return ReadCslJson(t); }},
    };
    return formats;
}

// The fixture already has the form that an import gives, so nothing may change on the way: a
// difference in a field, a dropped field or a skipped entry in any format is a failure.
TEST(ExchangeImport, ExportThenImportGivesTheRecordsBack) {
    const std::vector<BibRecord> fixture = RoundTripFixture();
    for (const Format& format : Formats()) {
        SCOPED_TRACE(format.name);
        const ExchangeReading reading = format.read(format.write(Records(fixture)));
        EXPECT_EQ(reading.error, "");
        EXPECT_EQ(reading.droppedFields, 0);
        EXPECT_EQ(reading.skippedEntries, 0);
        EXPECT_EQ(Shown(reading.records), Shown(fixture));
    }
}

// References in the record's own form whose texts hold what TeX reads otherwise: its ligatures
// (-- --- `` '' ?` !` << >>), its specials, "and" in publishers and places, Windows-1252's dashes and
// quotes. Made from a fixed seed, so that a failure comes back. RIS has no escapes: a `` with a ''
// after it is TeX's quotes to its reader, so the records for RIS hold no ``.
std::vector<BibRecord> TrickyRecords(int count, bool openingQuotes) {
    // The words are joined with blanks, so a piece such as "--" or "{" mostly stands alone, while
    // "x--y" and "a---b" put the same signs inside a word. Single braces are drawn independently
    // of each other, which gives both paired and stray ones.
    static const char* const words[] = {
        "heart", "--",    "---", "``",   "''",   "?`",    "!`",     "<<",      ">>",    "`",   "'",
        "x--y",  "a---b", "{",   "}",    "\\",   "$5",    "50%",    "R&D",     "a_b",   "#1",  "~x",
        "x^2",   "and",   "AND", "Cell", "mRNA", "naïve", "Straße", "—",       "–",     "“q”", "‘s’",
        "«g»",   "§3",    "£",   "µm",   "°C",   "e.g.",  "C++",    "O'Brien", "{RNA}", "-",
    };
    // Particles, an apostrophe, a hyphen and non-ASCII letters are each a place where a reader
    // could split or change a surname.
    static const char* const surnames[] = {"Smith", "Müller", "O'Brien", "van der Berg", "Øster", "Doe-Roe"};
    unsigned seed = 2024;
    // A linear congruential generator on unsigned arithmetic, where overflow wraps by definition.
    // The low bits of such a generator repeat soon, so the upper ones are used. With a 32-bit
    // unsigned, the first step from 2024 gives 131874305, shifted 2012; the first title asks for
    // next(8) and gets 4. The result is 0 to n - 1, and n must not be 0.
    const auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // Gives least to most words, both ends included, because next is asked for most - least + 1
    // values. For text(1, 8) a draw of 4 means five words; text(0, 20) can give an empty text.
    const auto text = [&](int least, int most) {
        std::string out;
        for (int n = least + static_cast<int>(next(static_cast<unsigned>(most - least + 1))); n > 0; --n) {
            // The word is drawn before it is looked at, so replacing a double opening quote by a
            // single one uses up no extra draw, and the records for RIS differ from the others
            // just in those quotes.
            const std::string word = words[next(std::size(words))];
            out += (out.empty() ? "" : " ") + (word == "``" && !openingQuotes ? "`" : word);
        }
        // Converted once the whole text is joined, as the words above are UTF-8.
        return Latin(out);
    };
    // Gives one to most people as "Surname X" with a single initial, separated by a comma and a
    // blank. That is the record's own form, which the import must arrive at again.
    const auto people = [&](int most) {
        std::string out;
        for (int n = 1 + static_cast<int>(next(static_cast<unsigned>(most))); n > 0; --n)
            out += (out.empty() ? "" : ", ") + Latin(surnames[next(std::size(surnames))]) + " " +
                   std::string(1, static_cast<char>('A' + next(26)));
        return out;
    };
    std::vector<BibRecord> records;
    for (int i = 0; i < count; ++i) {
        const std::string title = text(1, 8);
        // Elements in braces are evaluated from left to right, so the names are drawn before the
        // year. Years run from 1900 to 2019.
        BibRecord record{
            {"Authors", people(3)}, {"Title", title}, {"Year", std::to_string(1900 + next(120))}};
        // Three kinds of reference take turns by chance: 0 is an article without an editor, 1 a
        // whole book whose source is its own title and whose editor is a single blank, 2 a chapter
        // with real editors and a source of its own.
        const unsigned kind = next(3);
        const std::string source = kind == 1 ? title : text(1, 5);
        record.push_back({"Source", source});
        // The text is already Windows-1252, one byte a character, so cutting at 40 bytes cannot
        // split a letter as it could in UTF-8.
        record.push_back({"Journal", source.substr(0, 40)});
        if (kind > 0) {
            record.push_back({"Editor", kind == 1 ? " " : people(2)});
            record.push_back({"Publisher", text(1, 4)});
            record.push_back({"City", text(1, 3)});
        }
        record.push_back({"Abstract", text(0, 20)});
        records.push_back(std::move(record));
    }
    return records;
}

// Each format gets 300 records from the same seed. RIS runs without the double opening quotes,
// which its reader would take for TeX's.
TEST(ExchangeImport, TrickyTextsComeBackAsTyped) {
    for (const Format& format : Formats()) {
        SCOPED_TRACE(format.name);
        // The name is a C string; comparing it with a string_view compares the characters, where
        // two plain pointers would compare addresses.
        const std::vector<BibRecord> fixture = TrickyRecords(300, format.name != std::string_view("RIS"));
        const ExchangeReading reading = format.read(format.write(Records(fixture)));
        // None of the four counts may rise: a text that came back right but was counted as cut or
        // not understood would tell the user of a loss that did not happen.
        EXPECT_EQ(
            reading.droppedFields + reading.cutFields + reading.unknownCommands + reading.skippedEntries, 0);
        // The loop below indexes both lists by the same number, so a different count must end the
        // test here. Comparing record by record then names the index that differs.
        ASSERT_EQ(reading.records.size(), fixture.size());
        for (std::size_t i = 0; i < fixture.size(); ++i)
            EXPECT_EQ(Shown(reading.records[i]), Shown(fixture[i])) << i;
    }
}

// What a user of the peers' exports expects to find: the same three references whichever format
// they came in, the fields the records have no place for (DOI, ISSN, URL, edition, month) dropped.
TEST(ExchangeImport, PeerStyleFilesImportTheFieldsAUserExpects) {
    const BibRecord article{{"Authors", Latin("Müller HJ, O'Brien MK")},
                            {"Title", "Protein structure classification: SCOP and ASTRAL"},
                            {"Source", "Nucleic Acids Research"},
                            {"Journal", "Nucleic Acids Research"},
                            {"Year", "2019"},
                            {"Volume", "47"},
                            {"Issue", "D1"},
                            {"Pages", "D475-D481"},
                            {"Abstract", "We describe the classification."},
                            {"Keywords", "MH:proteins;databases;"}};
    const BibRecord book{{"Authors", "Alberts B, Johnson A"},
                         {"Title", "Molecular Biology of the Cell"},
                         {"Source", "Molecular Biology of the Cell"},
                         {"Journal", "Molecular Biology of the Cell"},
                         {"Editor", " "},
                         {"Publisher", "Garland Science"},
                         {"City", "New York"},
                         {"Year", "2014"}};
    // The first author's name and the editor's particle show the record form: given names become
    // initials and "van der" stays in front of the surname.
    const BibRecord chapter{{"Authors", Latin("Dvorák A")},
                            {"Title", "Heart failure in the elderly"},
                            {"Source", "Geriatric Cardiology"},
                            {"Journal", "Geriatric Cardiology"},
                            {"Editor", "van der Berg J"},
                            {"Publisher", "Springer"},
                            {"City", "Boston"},
                            {"Year", "2010"},
                            {"Pages", "110-125"}};
    // The BibTeX import is expected to give the article without its abstract. The change is made
    // on a copy because the other two formats still expect the full article.
    BibRecord articleWithoutAbstract = article;
    std::erase_if(articleWithoutAbstract, [](const BibField& f) { return f.name == "Abstract"; });
    struct Case {
        const char* file;
        ImportFormat format;
        std::string status;
        BibRecord first;
    };
    // The files differ in how many fields they hold that a record has no place for, so the number
    // dropped is given per file, while the three references are the same.
    const Case cases[] = {
        {"zotero-style.ris", ImportFormat::Ris, "3 references imported, 5 fields dropped", article},
        {"jabref-style.bib", ImportFormat::Bibtex, "3 references imported, 3 fields dropped",
         articleWithoutAbstract},
        {"zotero-style.json", ImportFormat::CslJson, "3 references imported, 3 fields dropped", article},
    };
    // Each file gets an ImportRun of its own, so that records and host calls from one format
    // cannot count for the next. The records are to be shown once for the import, not once for
    // each of the three.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ImportRun run;
        const ImportResult result = ImportFile(FixturePath(c.file), c.format, run.host);
        EXPECT_EQ(ImportStatusText(result), c.status);
        EXPECT_EQ(Shown(run.Records()), Shown(std::vector<BibRecord>{c.first, book, chapter}));
        EXPECT_EQ(run.host.recordsShown, 1);
    }
}

TEST(ExchangeImport, TexBecomesText) {
    // TexText works in UTF-8, so the expected texts are not converted; letters such as ğ and ż
    // could not be written in Windows-1252. Longer signs are matched first, from the left:
    // "a----b" becomes an em dash and then a hyphen. A command that takes arguments may also print
    // them in another order, as \switchargs does when "--90" and "1968" come out as "1968–90".
    const std::pair<std::string, std::string> cases[] = {
        {R"(M{\"u}ller)", "Müller"},
        {R"(M\"uller)", "Müller"},
        {R"({\o}ster)", "øster"},
        {R"(Caf\'{e} \'e \`a \^o \~n \c{c} \v{s} \H{o} \r{a} \k{a} \u{g} \={a} \.{z})",
         "Café é à ô ñ ç š ő å ą ğ ā ż"},
        {R"(Stra\ss e, \ae, \AA, {\L}\'od\'z, Anton{\'\i}n)", "Straße, æ, Å, Łódź, Antonín"},
        {R"({The {RNA} World}: 50\% of R\&D\_costs, \$5, \#1)", "The RNA World: 50% of R&D_costs, $5, #1"},
        {R"(\textbackslash{} \textasciitilde{} \textasciicircum{} \textbraceleft{}\textbraceright{} \{x\})",
         R"(\ ~ ^ {} {x})"},
        {"1990--1995, yes---no, a-b", "1990–1995, yes—no, a-b"},
        {"\\emph{Drosophila}   and\n  $\\alpha$ rays~x", "Drosophila and α rays x"},
        {R"(\unknown{kept} \' \)", "kept"},
        // Logos are their names, text commands their argument, known symbols their character.
        {R"(The {\TeX}book, Premiers pas en \LaTeX, {\TeX} Collection, \BibTeX\ and \AmS)",
         "The TeXbook, Premiers pas en LaTeX, TeX Collection, BibTeX and AMS"},
        {R"(methodology\hyphen independent, Brooks\slash Cole, \S 3, 5\pounds, x\dots)",
         "methodology-independent, Brooks/Cole, §3, 5£, x…"},
        {R"(\textit{a} \textbf{b} \mbox{G-Animal's} \textsc{c} \texttt{d} \url{http://a.b/~x_y\%20})",
         "a b G-Animal's c d http://a.b/~x_y%20"},
        {R"(\mkbibquote{Q}, \enquote{R}, \mkbibparens{S}, \printtext[title]{T}, \bibstring{reviewof} U)",
         "“Q”, “R”, (S), T, Review of U"},
        // Math keeps its letters, operators and symbols readable.
        {R"($O(n \log n)$, $\alpha \le \beta$, $x^2_i$, $\frac{1}{2}$, $\sqrt{x}$, $U\sb p$)",
         "O(n log n), α ≤ β, x^2_i, 1/2, √(x), U_p"},
        {R"({$ \{ $Meta$ \} $Font})", "{Meta}Font"},
        // Ligatures: quotes, dashes, guillemets, the Spanish marks; an apostrophe stays one.
        {R"(``a'' `Song of Myself' Whitman's ?`Qu\'e? !`Ay! a----b <<c>>)",
         "“a” ‘Song of Myself’ Whitman's ¿Qué? ¡Ay! a—-b «c»"},
        // Sort commands print nothing, or their arguments in the order they print.
        {R"({\noopsort{1973c}}1981, {\switchargs{--90}{1968}}, \sortname{John}{Smith})",
         "1981, 1968–90, John Smith"},
        {R"(aux \RN{17}\textsuperscript{e} si\`ecles, \char92 \char'101)", "aux XVIIe siècles, \\ A"},
        // Nesting deeper than the reader follows still gives the text.
        {std::string(200, '{') + "\\emph{" + std::string(40, '{') + "x" + std::string(240, '}'), "x"},
    };
    for (const auto& [tex, text] : cases)
        EXPECT_EQ(TexText(tex), text) << tex;
    // A command the reader does not know keeps its argument and is counted.
    const std::tuple<std::string, std::string, std::int32_t> counted[] = {
        {R"(\TeX\ and \emph{x})", "TeX and x", 0},
        {R"(\unknown{kept} \foo bar \Unknown)", "kept bar", 3},
        {R"(\' \- \@ \/)", "", 0},
    };
    for (const auto& [tex, text, count] : counted) {
        std::int32_t unknown = 0;
        EXPECT_EQ(TexText(tex, &unknown), text) << tex;
        EXPECT_EQ(unknown, count) << tex;
    }
}

// Whichever side of the comma the given names stand on, the record gets surname and initials. In
// "Smith, Jr., John" the middle part is the suffix and is left out; a name wholly in braces is one
// corporate name; "others" stays as a last entry.
TEST(ExchangeImport, BibtexNamesEitherForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"Smith, John Michael and Jones, A. B.", "Smith JM, Jones AB"},
        {"John Michael Smith and A.B. Jones", "Smith JM, Jones AB"},
        {"Jan van der Berg and van Dyke, Dick and Ludwig van Beethoven",
         "van der Berg J, van Dyke D, van Beethoven L"},
        {"{World Health Organization} and Smith, Jr., John", "World Health Organization, Smith J"},
        {"Jean-Paul Sartre AND Ren{\\'e} Descartes", "Sartre JP, Descartes R"},
        {"{\\O}ster, {\\AA}sa and M{\\\"u}ller, J{\\\"u}rgen", "\xD8ster \xC5, M\xFCller J"},
        {"Smith, John and others", "Smith J, others"},
    };
    for (const auto& [names, record] : cases) {
        // The names are put into the smallest entry that holds them. The expected bytes are
        // Windows-1252 escapes, such as \xFC for ü.
        const ExchangeReading reading = ReadBibtex("@article{k, author = {" + std::string(names) + "}}");
        ASSERT_EQ(reading.records.size(), 1u) << names;
        EXPECT_EQ(FieldText(reading.records[0].Authors), record) << names;
    }
}

TEST(ExchangeImport, BibtexSyntax) {
    // The first line holds an "@" that starts no entry, and the @comment hides a whole one. Types
    // and field names are matched in any case, an entry may stand in parentheses, and "#" joins
    // pieces: jbc becomes "J Biol" and " Chem". Inside a quoted value a quote in braces does not
    // end the value.
    const std::string text = R"(Text between entries is a comment, jane@example.org too.
@comment{ @article{skipped, title = {No}} }
@preamble{ "\newcommand{\x}{}" # "more" }
@STRING{ jbc = "J Biol" # { Chem} }
@string(yr = 1990)
@Article(one,
  TITLE = "A {"}quoted{"} " # "title",
  journal = jbc,
  year = yr,
  month = jan,
  pages = {3642 -- 9},
  volume = 265,
)
@article{two, title = {Two}, journal = undefinedmacro, pages = {e1234}}
@misc{three, title = {Three}, howpublished = {Web}, title = {Again}}
)";
    const ExchangeReading reading = ReadBibtex(text);
    ASSERT_EQ(reading.records.size(), 3u);
    EXPECT_EQ(Shown(reading.records[0]), Shown(BibRecord{{"Title", "A \"quoted\" title"},
                                                         {"Source", "J Biol Chem"},
                                                         {"Year", "1990"},
                                                         {"Journal", "J Biol Chem"},
                                                         {"Volume", "265"},
                                                         {"Pages", "3642-9"}}));
    // The journal names a macro that was never defined. It gives an empty value, so the record has
    // no source or journal, and the entry itself is kept.
    EXPECT_EQ(Shown(reading.records[1]), Shown(BibRecord{{"Title", "Two"}, {"Pages", "e1234"}}));
    EXPECT_EQ(FieldText(reading.records[2].Title), "Three");
    // A @misc is a work of its own: how it was published stands as its publisher.
    EXPECT_EQ(FieldText(reading.records[2].Publisher), "Web");
    // month; the second title.
    EXPECT_EQ(reading.droppedFields, 2);
    // @comment, @preamble and @string are part of the syntax, not references that failed to be
    // read, so they do not count as skipped.
    EXPECT_EQ(reading.skippedEntries, 0);
}

// What reference files from other people hold, each in a small fixture: the record it gives, and what
// the status counts of it.
TEST(ExchangeImport, BibtexAsPeopleWriteIt) {
    // The four counts are filled by position and left out where they are zero from there on. A
    // case that expects three skipped entries therefore has to write 0, 0, 0, 3.
    struct Case {
        const char* what;
        std::string bibtex;
        std::vector<BibRecord> records;
        std::int32_t dropped = 0, cut = 0, unknown = 0, skipped = 0;
    };
    // Title, author and pages are the paper's own; source, editor, publisher, city and year come
    // from its parent. The parent's title becomes the paper's source, not its title.
    const BibRecord paper{{"Authors", "Oaho AV"},       {"Title", "Paper"},
                          {"Source", "Proc Fifteenth"}, {"Journal", "Proc Fifteenth"},
                          {"Editor", "Oz WV"},          {"Publisher", "ACM"},
                          {"City", "Boston"},           {"Year", "1983"},
                          {"Pages", "133-139"}};
    const BibRecord proceedings{{"Title", "Proc Fifteenth"},
                                {"Source", "Proc Fifteenth"},
                                {"Journal", "Proc Fifteenth"},
                                {"Editor", "Oz WV"},
                                {"Publisher", "ACM"},
                                {"City", "Boston"},
                                {"Year", "1983"}};
    // The key here is "P" while the paper refers to "p": references between entries are matched
    // without regard to case.
    const std::string proceedingsEntry = "@proceedings{P, title = {Proc Fifteenth}, editor = {Wizard V. Oz}, "
                                         "publisher = {ACM}, address = {Boston}, year = 1983}\n";
    const std::string paperEntry = "@inproceedings{paper, crossref = {p}, author = {Alfred V. Oaho}, title = "
                                   "{Paper}, pages = {133--139}}\n";
    // Builds what a work of its own gives: the title stands as source too, its first 40 bytes as
    // journal, and a blank as editor. Extra fields can be appended in any order because Shown
    // sorts them into record order before comparing.
    const auto book = [](std::string title, std::string publisher, BibRecord more = {}) {
        BibRecord record{
            {"Title", title}, {"Source", title}, {"Journal", title.substr(0, 40)}, {"Editor", " "}};
        if (!publisher.empty())
            record.push_back({"Publisher", publisher});
        record.insert(record.end(), more.begin(), more.end());
        return record;
    };
    // In the thesis case the one dropped field is the last entry's organization, as that entry
    // names a publisher. An @xdata entry gives no record and is not counted as skipped either,
    // unlike @entry, @set and @index. In the combining marks case the literal is split after \xA7
    // because the "a" that follows is a hex digit and would be taken into the escape.
    const Case cases[] = {
        {"a blank or a line break before the key",
         "@book{ k1, title = {One}}\n@book(\n  k2,\n  title = {Two})\n",
         {book("One", ""), book("Two", "")}},
        {"comments between fields",
         "@book{k,\n  % publisher = {Not this},\n  title = {T}, % a note\n}",
         {book("T", "")}},
        {"crossref, the parent after", paperEntry + proceedingsEntry, {paper, proceedings}},
        {"crossref, the parent before", proceedingsEntry + paperEntry, {proceedings, paper}},
        {"xdata",
         "@xdata{pub, publisher = {Acme}, location = {M{\\\"u}nchen and Berlin}}\n"
         "@book{b, title = {T}, xdata = {pub}}",
         {book("T", "Acme", {{"City", Latin("München; Berlin")}})}},
        {"a thesis's school, a report's institution, a manual's organization, howpublished",
         "@phdthesis{a, title = {A}, school = {MIT}}\n@techreport{b, title = {B}, institution = {IBM}}\n"
         "@manual{c, title = {C}, organization = {Org}}\n@misc{d, title = {D}, howpublished = {Web}}\n"
         "@inproceedings{e, title = {E}, booktitle = {Proc}, organization = {Org}, publisher = {Pub}}",
         {book("A", "MIT"),
          book("B", "IBM"),
          book("C", "Org"),
          book("D", "Web"),
          {{"Title", "E"}, {"Source", "Proc"}, {"Journal", "Proc"}, {"Editor", " "}, {"Publisher", "Pub"}}},
         1},
        {"subtitles and title addons",
         "@book{a, title = {Title}, subtitle = {Subtitle}, titleaddon = {Addon}}\n"
         "@book{b, title = {Why?}, subtitle = {Because}}",
         {book("Title: Subtitle. Addon", ""), book("Why? Because", "")}},
        {"a year sorted apart",
         "@book{k, title = {T}, year = \"{\\noopsort{1973c}}1981\"}",
         {book("T", "", {{"Year", "1981"}})}},
        {"names as biblatex and people write them",
         "@article{k, author = {Toorn, Penny van and Fagih, Ahmed al- and given=William, family=Atheling and "
         "Guillaume Apollinaire (Wilhelm de Kostrowitzky) and von und zu Hohenstein}}",
         {{{"Authors", "van Toorn P, al-Fagih A, Atheling W, Apollinaire G, von und zu Hohenstein"}}}},
        {"fields longer than their place, cut where a word ends",
         "@techreport{k, title = {T}, number = {RC-6137}, pages = {431--456, 791--823}}",
         {book("T", "", {{"Pages", "431-456"}})},
         0,
         2},
        {"entries that are no reference",
         "@entry{e, name = {x}, description = {y}}\n@set{s, entryset = {a,b}}\n"
         "@index{i}\n@article{k, title = {T}}",
         {{{"Title", "T"}}},
         0,
         0,
         0,
         3},
        {"letters written with combining marks",
         "@article{k, title = {A emerge\xCC\x82ncia, alc\xCC\xA7"
         "amento, Dvor\xCC\x8C\xC3\xA1k}}",
         {{{"Title", Latin("A emergência, alçamento, Dvorák")}}}},
        {"commands not understood",
         "@article{k, title = {\\foo{Kept} \\TeX}, author = {\\baz{X} Smith}}",
         {{{"Authors", "Smith X"}, {"Title", "Kept TeX"}}},
         0,
         0,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExchangeReading reading = ReadBibtex(c.bibtex);
        // The whole list is compared, so order counts: a paper read before its parent must also
        // stand before it in the result.
        EXPECT_EQ(Shown(reading.records), Shown(c.records));
        // Checked apart from each other, so that a field counted under the wrong heading shows,
        // which a sum would hide.
        EXPECT_EQ(reading.droppedFields, c.dropped);
        EXPECT_EQ(reading.cutFields, c.cut);
        EXPECT_EQ(reading.unknownCommands, c.unknown);
        EXPECT_EQ(reading.skippedEntries, c.skipped);
    }
}

// Every reader's texts meet the record's fields here: a cut keeps whole words, names, page ranges
// and keywords, never half a number, and is counted.
TEST(ExchangeImport, LongTextsAreCutWhereAWordEnds) {
    std::string words;
    // "growth " is 7 characters, so 86 copies make 602, more than the 511 a title holds. Whole
    // words up to that limit are 73, which take 510 characters with the blanks between them.
    while (words.size() < 600)
        words += "growth ";
    std::vector<ExchangeName> names;
    // Once reduced to initials and joined, the forty names need 548 characters, well over the 350
    // allowed below, so the list must lose names at its end.
    for (int i = 0; i < 40; ++i)
        names.push_back({"Surname" + std::to_string(i), "John Michael"});
    ExchangeRecord exchange;
    exchange.type = ExchangeType::Book;
    exchange.authors = names;
    exchange.title = words;
    exchange.issue = "RC-6137";
    exchange.volume = "12 Suppl";
    exchange.pages = ParseExchangePages("431--456, 791--823");
    exchange.publisher = std::string(100, 'x');
    for (int i = 0; i < 30; ++i)
        exchange.keywords.push_back("Keyword number " + std::to_string(i));
    std::int32_t cut = 0;
    const ReferenceRecord record = RecordFromExchange(exchange, &cut);
    // Seven texts are filled in above: authors, title, issue, volume, pages, publisher and
    // keywords.
    EXPECT_EQ(cut, 7);
    const std::string_view authors = FieldText(record.Authors);
    // The list must end after complete initials. A cut by length alone could end it in the middle
    // of a surname or in a separator.
    EXPECT_TRUE(authors.ends_with(" JM")) << authors;
    EXPECT_LE(authors.size(), 350u);
    const std::string_view title = FieldText(record.Title);
    EXPECT_TRUE(title.ends_with("growth")) << title;
    EXPECT_GT(title.size(), 500u);
    // "RC-6137" does not fit and has no blank to cut at. A shortened number would point to another
    // report, so the field stays empty; "12 Suppl" can lose its second word and keep a true
    // volume.
    EXPECT_EQ(FieldText(record.Issue), "");
    EXPECT_EQ(FieldText(record.Volume), "12");
    EXPECT_EQ(FieldText(record.Pages), "431-456");
    // A text with no blank in it is cut at the field's end: a URL, a run of one character.
    EXPECT_EQ(FieldText(record.Publisher), std::string(60, 'x'));
    const std::string_view keywords = FieldText(record.Keywords);
    // The closing semicolon shows that the last keyword kept is a whole one.
    EXPECT_TRUE(keywords.starts_with("MH:Keyword number 0;") && keywords.ends_with(";")) << keywords;
    // Texts that fit are not counted.
    cut = 0;
    ExchangeRecord fits;
    fits.title = "Short";
    // A full date where a year is wanted does not count as a cut.
    fits.year = "1999-05-01";
    RecordFromExchange(fits, &cut);
    EXPECT_EQ(cut, 0);
}

// RIS as tools that read BibTeX or people write it.
TEST(ExchangeImport, RisAsPeopleWriteIt) {
    struct Case {
        const char* what;
        std::string ris;
        BibRecord record;
    };
    // A line without a tag continues the value before it, joined with a blank: "heart" and
    // "failure" become one keyword, while "; gamma" brings its own separator. The comma in the
    // braced company name is left out because commas separate authors in the record. A conference
    // paper without an editor gets the single blank, as a chapter in a book would.
    const Case cases[] = {
        {"keywords continued on the next line",
         "TY  - JOUR\nTI  - T\nKW  - alpha; beta\n; gamma\nKW  - heart\nfailure\nER  - \n",
         {{"Title", "T"}, {"Keywords", "MH:alpha;beta;gamma;heart failure;"}}},
        {"TeX quotes", "TY  - JOUR\nTI  - The ``best'' way\nER  - \n", {{"Title", Latin("The “best” way")}}},
        {"a name it goes by, in parentheses",
         "TY  - JOUR\nAU  - Pappas, Thomas L. (Frank)\nER  - \n",
         {{"Authors", "Pappas TL"}}},
        {"a braced corporate name",
         "TY  - JOUR\nAU  - {MathSoft, Inc.}\nAU  - Roe, R.\nER  - \n",
         {{"Authors", "MathSoft Inc., Roe R"}}},
        {"conference papers",
         "TY  - CONF\nTI  - Paper\nT2  - Proc\nA2  - Oz, W.\nPB  - ACM\nCY  - Boston\nER  - \n",
         {{"Title", "Paper"},
          {"Source", "Proc"},
          {"Journal", "Proc"},
          {"Editor", "Oz W"},
          {"Publisher", "ACM"},
          {"City", "Boston"}}},
        {"conference papers, the other tag",
         "TY  - CPAPER\nTI  - Paper\nT2  - Proc\nER  - \n",
         {{"Title", "Paper"}, {"Source", "Proc"}, {"Journal", "Proc"}, {"Editor", " "}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExchangeReading reading = ReadRis(c.ris);
        // The expected record is wrapped in a list so that a second record, made from a
        // continuation line for example, fails the comparison.
        EXPECT_EQ(Shown(reading.records), Shown(std::vector<BibRecord>{c.record}));
    }
}

TEST(ExchangeImport, HostileBibtexGetsADefinedResult) {
    // An unbalanced brace: the entry runs to the end of the text and is skipped; the one before stays.
    ExchangeReading reading = ReadBibtex("@article{a, title={Kept}}\n@article{b, title = {Open {brace}\n");
    // Two braces are still open at the end of the text, so the second entry has no end that could
    // be found. It must not take the first one with it.
    EXPECT_EQ(reading.records.size(), 1u);
    EXPECT_EQ(reading.skippedEntries, 1);
    // A malformed entry is skipped, and reading goes on at the next "@".
    reading = ReadBibtex("@article{a, title {x}}\n@article{b, title = {Next}}");
    ASSERT_EQ(reading.records.size(), 1u);
    EXPECT_EQ(FieldText(reading.records[0].Title), "Next");
    EXPECT_EQ(reading.skippedEntries, 1);
    // A macro that doubles itself is cut at the value limit.
    std::string loop = "@string{a = \"xy\"}\n";
    // Each line doubles the value, so 64 of them would ask for 2 to the power of 65 bytes. Without
    // a limit the reader would run out of memory long before the last line.
    for (int i = 0; i < 64; ++i)
        loop += "@string{a = a # a}\n";
    // b refers to itself before it has a value and adds nothing, so the title is what is left of
    // a.
    loop += "@string{b = b # b}\n@article{k, title = a # b}";
    reading = ReadBibtex(loop);
    ASSERT_EQ(reading.records.size(), 1u);
    std::string doubled;
    // 255 pairs are 510 characters and one more x makes 511, the full title field. The text has no
    // blank, so the cut falls inside a pair.
    for (int i = 0; i < 255; ++i)
        doubled += "xy";
    EXPECT_EQ(FieldText(reading.records[0].Title), doubled + "x");
    EXPECT_EQ(FieldText(reading.records[0].Title).size(), 511u);
    // A field of 100 MB is cut to its record field.
    const std::string huge = "@article{k, abstract = {" + std::string(100u << 20, 'a') + "}, title = {T}}";
    reading = ReadBibtex(huge);
    ASSERT_EQ(reading.records.size(), 1u);
    // The last byte of the field is not available to the text. The title comes after the 100 MB
    // value, so reading it shows that the reader went past the value and not just up to the cut.
    EXPECT_EQ(FieldText(reading.records[0].Abstract).size(), sizeof(ReferenceRecord::Abstract) - 1);
    EXPECT_EQ(FieldText(reading.records[0].Title), "T");
}

TEST(ExchangeImport, HostileCslJsonIsRefusedClearly) {
    const std::pair<std::string, std::string> cases[] = {
        {std::string(10000, '[') + std::string(10000, ']'),
         "The file is not CSL-JSON: it is nested deeper than 64 levels."},
        {"[{\"title\": \"bad \xFF byte\"}]", "The file is not CSL-JSON: parse error at line 1, column 17"},
        {"{\"title\": ", "The file is not CSL-JSON: parse error"},
        {"\"just text\"", "The file is not CSL-JSON: it holds no array of items."},
    };
    for (const auto& [text, error] : cases) {
        const ExchangeReading reading = ReadCslJson(text);
        // Only the beginning is compared, as a parse error goes on with details from the JSON
        // library. Column 17 is the \xFF itself: 16 characters come before it, counting the
        // bracket and the brace.
        EXPECT_TRUE(reading.error.starts_with(error)) << reading.error;
        EXPECT_TRUE(reading.records.empty());
    }
    // The message quotes none of the file's bytes: not its invalid UTF-8, not a terminal's escapes.
    for (const std::string text : {"[{\"title\": \"bad \xFF byte\"}]", "[{\"title\": \x1b]0;owned\x07}]"}) {
        const std::string error = ReadCslJson(text).error;
        // Printable ASCII is required throughout. An empty string would pass this as well, so the
        // next check asks for a message to be there.
        EXPECT_TRUE(std::ranges::all_of(error, [](char c) { return c >= ' ' && c <= '~'; })) << error;
        EXPECT_NE(error, "");
    }
    // Values of the wrong kinds give a defined record: numbers as text, the rest left out.
    const ExchangeReading reading =
        ReadCslJson(R"([1, {"title": 5, "author": "nobody", "issued": {"date-parts": []}, "volume": 12}])");
    ASSERT_EQ(reading.records.size(), 1u);
    // The bare number 1 is no item and is skipped. The object is kept, though its author is a
    // string instead of a list and its date has no parts.
    EXPECT_EQ(reading.skippedEntries, 1);
    EXPECT_EQ(Shown(reading.records[0]), Shown(BibRecord{{"Title", "5"}, {"Volume", "12"}}));
}

TEST(ExchangeImport, RisReaderForms) {
    // The text mixes line ends and starts with a byte-order mark. The indented line continues the
    // title, the end tag has no blank after its hyphen, and the last record has no end tag at all
    // but is still expected.
    const std::string text =
        "\xEF\xBB\xBFTY  - JOUR\r\nAU  - Smith, John\r\nTI  - A title\r\n  that goes on\r\n"
        "JA  - J Abbr\r\nJF  - Journal Full\r\nSP  - 12-19\r\nY1  - 1999/01/02/\r\nER  -\r\n"
        "TY  - RPRT\nAU  - World Health Organization\nAU  - Roe, R.\nTI  - Report\nER  -\n"
        "TY  - EDBOOK\nTI  - Cut off\n";
    const ExchangeReading reading = ReadRis(text);
    ASSERT_EQ(reading.records.size(), 3u);
    // The full journal name wins over the abbreviation although it comes later. The start page
    // field holds a whole range, which is kept, and of the date just the year remains.
    EXPECT_EQ(Shown(reading.records[0]), Shown(BibRecord{{"Authors", "Smith J"},
                                                         {"Title", "A title that goes on"},
                                                         {"Source", "Journal Full"},
                                                         {"Year", "1999"},
                                                         {"Journal", "Journal Full"},
                                                         {"Pages", "12-19"}}));
    // A name without a comma is no "Surname, Given" pair: a corporate author stays whole.
    EXPECT_EQ(FieldText(reading.records[1].Authors), "World Health Organization, Roe R");
    // An edited book with no editor given still gets the blank, which marks it as a book and not
    // an article.
    EXPECT_EQ(FieldText(reading.records[2].Editor), " ");
}

TEST(ExchangeImport, ThroughThePipeline) {
    {
        // Bytes that are not UTF-8 are Windows-1252 in RIS and BibTeX.
        ImportRun run;
        // The single byte \xFC before an "l" is not valid UTF-8. The isbn has no place in the
        // record and is the one field dropped.
        EXPECT_EQ(ImportStatusText(run.Import("@book{k, author = {M\xFCller, J}, title = {T}, isbn = {1}}",
                                              ImportFormat::Bibtex)),
                  "1 reference imported, 1 field dropped");
        EXPECT_EQ(run.Records()[0][0], (BibField{"Authors", "M\xFCller J"}));
    }
    {
        // Entries that inherit reach the file in their places, what they inherit from after them.
        ImportRun run;
        // The second entry cannot be completed until the fourth has been read. The third must not
        // overtake it in the file, which is why the records are checked at index 1 and 2.
        EXPECT_EQ(ImportStatusText(run.Import("@article{a, title = {First}}\n"
                                              "@inproceedings{b, crossref = {p}, title = {Paper}}\n"
                                              "@article{c, title = {Third}}\n"
                                              "@proceedings{p, title = {Proc}, year = 1983}",
                                              ImportFormat::Bibtex)),
                  "4 references imported");
        const std::vector<BibRecord> records = run.Records();
        ASSERT_EQ(records.size(), 4u);
        EXPECT_EQ(Shown(records[1]), Shown(BibRecord{{"Title", "Paper"},
                                                     {"Source", "Proc"},
                                                     {"Journal", "Proc"},
                                                     {"Editor", " "},
                                                     {"Year", "1983"}}));
        // Empty fields are not listed, so without authors the title is the first field.
        EXPECT_EQ(records[2][0], (BibField{"Title", "Third"}));
    }
    {
        // The status says what was cut, not understood and skipped.
        ImportRun run;
        // The month is dropped, the number is cut because it does not fit, and the @entry is
        // skipped. Just \foo counts as not understood, since \bar is an accent of TeX's math.
        EXPECT_EQ(ImportStatusText(run.Import("@article{k, title = {\\foo{T} \\bar{x}}, number = {RC-6137}, "
                                              "month = may}\n@entry{e, name = {x}}",
                                              ImportFormat::Bibtex)),
                  "1 reference imported, 1 field dropped, 1 field cut, 1 TeX command not understood, "
                  "1 entry skipped");
    }
    {
        // CSL-JSON that is no JSON: a message, and nothing written.
        ImportRun run;
        const ImportResult result = run.Import("[{", ImportFormat::CslJson);
        EXPECT_EQ(result.outcome, ImportOutcome::Unreadable);
        ASSERT_EQ(run.host.messages.size(), 1u);
        EXPECT_TRUE(run.host.messages[0].starts_with("The file is not CSL-JSON: ")) << run.host.messages[0];
        EXPECT_TRUE(run.Records().empty());
    }
    {
        // No file open: the target is asked for once; Cancel writes nothing.
        ImportRun run(false);
        // The empty answer stands for Cancel. The input has two references, so a pipeline that
        // asked for the target at each record would ask again.
        run.host.targetAnswers = {std::nullopt};
        const ImportResult result =
            run.Import("TY  - JOUR\nTI  - One\nER  -\nTY  - JOUR\nTI  - Two\nER  -\n", ImportFormat::Ris);
        EXPECT_EQ(result.outcome, ImportOutcome::TargetCancelled);
        EXPECT_EQ(run.host.targetQuestions, 1);
    }
}

TEST(ExchangeImport, CslJsonExportIsCsl) {
    // Both sides are parsed before they are compared, so blanks, line breaks and the order of keys
    // in the export do not matter.
    const nlohmann::json items = nlohmann::json::parse(CslJsonExport(Records(RoundTripFixture())));
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[3], nlohmann::json::parse(R"({"id": "Doe1985", "type": "chapter",
        "author": [{"family": "Doe", "given": "J."}], "title": "Heart chapter",
        "container-title": "Big Book of Hearts",
        "editor": [{"family": "Roe", "given": "R."}, {"family": "Poe", "given": "P. Q."}],
        "publisher": "Acme Press", "publisher-place": "Boston", "issued": {"date-parts": [[1985]]},
        "page": "110-125"})"));
    // A corporate name goes out as "literal"; as "family" and "given" its words would be taken
    // apart.
    EXPECT_EQ(items[5]["author"],
              nlohmann::json::parse(R"([{"literal": "WHO"}, {"literal": "World Health Organization"}])"));
    EXPECT_EQ(CslJsonExport({}), "[\n]\n");
}

// Gives the titles in file order. A record without a title adds nothing, so the list can be
// shorter than the records.
std::vector<std::string> Titles(const std::vector<BibRecord>& records) {
    std::vector<std::string> titles;
    for (const BibRecord& record : records)
        for (const BibField& field : record)
            if (field.name == "Title")
                titles.push_back(field.text);
    return titles;
}

// Line ends of any system, files put one after another, stray zero bytes: every reference is
// read, and what was left out is said.
TEST(ExchangeImport, EveryReferenceIsReadWhateverTheTextAroundIt) {
    using namespace std::string_literals;
    const std::vector<std::string> both{"One", "Two"};
    struct Case {
        const char* name;
        ImportFormat format;
        std::string text;
        std::string status;
        std::vector<std::string> titles;
    };
    // Literals with a zero byte carry the s suffix: it keeps their full length, where a conversion
    // from a C string would end at the zero. In the case with lines outside the records, the two
    // skipped lines are the provider's and the stray author's; the last reference lacks its end
    // tag and is read all the same.
    const Case cases[] = {
        {"CR line ends", ImportFormat::Ris, "TY  - JOUR\rTI  - One\rER  -\rTY  - JOUR\rTI  - Two\rER  -\r",
         "2 references imported", both},
        {"LF CR", ImportFormat::Ris,
         "TY  - JOUR\n\rTI  - One\n\rER  -\n\rTY  - JOUR\n\rTI  - Two\n\rER  -\n\r", "2 references imported",
         both},
        {"a byte-order mark before the second TY", ImportFormat::Ris,
         "\xEF\xBB\xBFTY  - JOUR\r\nTI  - One\r\nER  -\r\n\xEF\xBB\xBFTY  - JOUR\r\nTI  - Two\r\nER  -\r\n",
         "2 references imported", both},
        {"zero bytes in a value and before a TY", ImportFormat::Ris,
         "TY  - JOUR\nTI  - O\0ne\nER  -\n\0TY  - JOUR\nTI  - Two\nER  -\n"s,
         "2 references imported, 2 zero bytes dropped", both},
        {"lines outside the records", ImportFormat::Ris,
         "Provider: Somebody\nTY  - JOUR\nTI  - One\nER  -\n\nAU  - Stray, A\nTY  - JOUR\nTI  - Two\n",
         "2 references imported, 2 lines skipped", both},
        {"an empty record",
         ImportFormat::Ris,
         "TY  - JOUR\nER  -\nTY  - JOUR\nTI  - One\nER  -\n",
         "1 reference imported, 1 entry skipped",
         {"One"}},
        {"BibTeX with a zero byte", ImportFormat::Bibtex,
         "@article{a, title = {O\0ne}}\r@article{b, title = {Two}}\r"s,
         "2 references imported, 1 zero byte dropped", both},
        {"CSL-JSON with a zero character and an empty item", ImportFormat::CslJson,
         R"([{"title": "O\u0000ne"}, {}, {"id": "x"}, {"title": "Two"}])",
         "2 references imported, 2 entries skipped, 1 zero byte dropped", both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportRun run;
        const ImportResult result = run.Import(c.text, c.format);
        EXPECT_EQ(ImportStatusText(result), c.status);
        EXPECT_EQ(Titles(run.Records()), c.titles);
        // What was left out is told in the status; a message box is for an import that failed.
        EXPECT_TRUE(run.host.messages.empty());
    }
}

// A file of which nothing can be read is no import that found nothing: the user is told why, no
// target is asked for, and nothing is written.
TEST(ExchangeImport, AFileWithNothingToReadIsRefusedSayingWhy) {
    using namespace std::string_literals;
    struct Case {
        ImportFormat format;
        std::string text;
        std::string message;
    };
    const std::string letter = "Dear colleague,\nthe references follow.\n";
    // In the malformed BibTeX case both entries count: the first never closes its braces, and the
    // @book after it has a title without an equals sign. The UTF-16 text is recognised by the two
    // bytes at its start.
    const Case cases[] = {
        {ImportFormat::Ris, letter, "The file holds no RIS reference: no line of it begins with \"TY  - \"."},
        {ImportFormat::Ris, "TY  - JOUR\nID  - 12\nER  -\n",
         "The file holds no RIS reference that could be read: 1 entry is malformed, cut off or empty."},
        {ImportFormat::Bibtex, letter,
         "The file holds no BibTeX entry: nothing in it begins with \"@\" and a type, such as "
         "\"@article{\"."},
        {ImportFormat::Bibtex, "@article{a, title = {Open\n@book{b, title {x}}",
         "The file holds no BibTeX entry that could be read: 2 entries are malformed, cut off or empty."},
        {ImportFormat::CslJson, "[\n]\n", "The file holds no CSL-JSON item: its array is empty."},
        {ImportFormat::CslJson, "[1, {}]",
         "The file holds no CSL-JSON item that could be read: 2 entries are malformed, cut off or empty."},
        {ImportFormat::Ris, "", "Nothing to import: the file is empty."},
        {ImportFormat::CslJson, "", "Nothing to import: the file is empty."},
        {ImportFormat::Bibtex, "\xFF\xFE@\0a\0"s,
         "The file is UTF-16 text, which this import does not read: save it as UTF-8 and import it again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ImportRun run(false); // a target dialog would fail the test
        const ImportResult result = run.Import(c.text, c.format);
        EXPECT_EQ(result.outcome, ImportOutcome::Unreadable);
        EXPECT_EQ(result.written, 0);
        EXPECT_EQ(run.host.messages, std::vector<std::string>{c.message + " | Sorry..."});
        // No file was open before and none may be open afterwards, so a refused import leaves no
        // target behind.
        EXPECT_FALSE(run.store.FileOpen);
    }
}

// Bytes made on demand, as many as the size says or without end, counting what is read.
class GeneratedSource final : public ImportSource {
public:
    // Without a size the source never ends. The default pattern is one RIS reference of 25 bytes,
    // so a size of 5000 gives 200 complete ones. An empty pattern is not allowed, because Read
    // divides by its length.
    GeneratedSource(std::optional<std::uint64_t> size, std::string pattern = "TY  - JOUR\nTI  - x\nER  -\n")
        : size(size), pattern(std::move(pattern)) {}

    std::size_t Read(std::uint64_t offset, char* buffer, std::size_t wanted) override {
        // Limits the read to what is left. The inner min keeps the unsigned subtraction from
        // wrapping when the offset lies past the end: with size 100, offset 80 leaves 20 and
        // offset 120 leaves 0.
        if (size)
            wanted =
                static_cast<std::size_t>(std::min<std::uint64_t>(wanted, *size - std::min(offset, *size)));
        // The byte depends on its absolute offset alone, so the text is the same however a reader
        // divides its reads.
        for (std::size_t i = 0; i < wanted; ++i)
            buffer[i] = pattern[(offset + i) % pattern.size()];
        bytesRead += wanted;
        // A read at offset 0 marks the start of a new pass over the source, so furthest measures
        // the current pass, while bytesRead adds up over all passes.
        if (offset == 0) {
            ++readings;
            furthest = 0;
        }
        furthest = std::max(furthest, offset + wanted);
        return wanted;
    }
    std::optional<std::uint64_t> Size() const override { return size; }

    std::optional<std::uint64_t> size;
    std::string pattern;
    std::uint64_t bytesRead = 0;
    std::uint64_t furthest = 0; // the end of the furthest read since the last read from the start
    int readings = 0;           // reads from the start
};

TEST(ExchangeImport, AnInputOverTheLimitIsRefusedBeforeItIsRead) {
    // A file's size is known: a file of 1 GB and a byte is refused without a byte read (a sparse
    // file of 2 GB was read whole before).
    for (const ImportFormat format : {ImportFormat::Ris, ImportFormat::Bibtex, ImportFormat::CslJson}) {
        ImportRun run;
        // One byte over the limit, with the size known in advance. The contents are made on
        // demand, so the test needs no file of that size.
        GeneratedSource huge(MaxImportSize + 1);
        const ImportResult result = ImportFrom(huge, format, run.host);
        EXPECT_EQ(result.outcome, ImportOutcome::Unreadable);
        EXPECT_EQ(run.host.messages,
                  std::vector<std::string>{"It is too large to import: more than 1 GB. | Sorry..."});
        EXPECT_EQ(huge.bytesRead, 0u);
    }
    // A source that cannot tell its size is read as far as the limit and a byte.
    for (const ImportFormat format : {ImportFormat::Ris, ImportFormat::Bibtex, ImportFormat::CslJson}) {
        constexpr std::uint64_t limit = 5000;
        ImportRun run;
        GeneratedSource endless(std::nullopt);
        // The rules are built by hand to pass a limit of 5000 bytes; with the usual one this test
        // would have to generate a gigabyte. The text is RIS for all three formats, so the size
        // must be refused before anything is said about the form.
        ExchangeImportRules rules(format, &endless, limit);
        const ImportResult result = ImportPipeline(run.host).Run(endless, rules);
        EXPECT_EQ(result.outcome, ImportOutcome::Unreadable);
        EXPECT_EQ(run.host.messages,
                  std::vector<std::string>{"It is too large to import: more than 5000 bytes. | Sorry..."});
        // The one byte more is what tells a source that is too large from one that ends exactly at
        // the limit.
        EXPECT_EQ(endless.bytesRead, limit + 1);
        // Just as large as the limit is taken.
        ImportRun within;
        GeneratedSource full(limit);
        ExchangeImportRules taken(ImportFormat::Ris, &full, limit);
        EXPECT_EQ(ImportPipeline(within.host).Run(full, taken).outcome, ImportOutcome::Completed);
    }
}

TEST(ExchangeImport, AStreamOverTheLimitIsRefusedAsItIsRead) {
    // A stream without end, such as /dev/zero on standard input, is read one byte past the limit.
    std::uint64_t handed = 0;
    // Fills the buffer to its full size at each call and so never signals an end. The sum handed
    // out is the amount asked for.
    const auto endless = [&handed](char* buffer, std::size_t size) {
        std::memset(buffer, 0, size);
        handed += size;
        return size;
    };
    EXPECT_EQ(ImportStreamSource::ReadAll(endless, 3u << 20), nullptr);
    EXPECT_EQ(handed, (3u << 20) + 1);
    // One within the limit is kept whole, across the blocks it is held in.
    std::string text;
    // Makes a little over 2.5 MB. The lines are numbered so that a block lost, repeated or put in
    // the wrong place changes the text.
    for (int i = 0; text.size() < (5u << 19); ++i)
        text += "Line " + std::to_string(i) + "\n";
    std::size_t at = 0;
    const auto stream = ImportStreamSource::ReadAll(
        [&text, &at](char* buffer, std::size_t size) {
            // Each call gives at most 7777 bytes, so pieces and storage blocks do not line up.
            // When nothing remains it returns 0, which ends the stream.
            const std::size_t n =
                std::min<std::size_t>({size, text.size() - at, 7777}); // a pipe gives pieces
            text.copy(buffer, n, at);
            at += n;
            return n;
        },
        text.size());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Size(), text.size());
    std::string back(text.size() + 10, '\0');
    EXPECT_EQ(stream->Read(0, back.data(), 1000), 1000u);
    // Starts where the first read stopped and asks for more than is left; the count returned must
    // be what was there. The spare bytes are then removed before comparing.
    EXPECT_EQ(stream->Read(1000, back.data() + 1000, back.size()), text.size() - 1000);
    back.resize(text.size());
    EXPECT_EQ(back, text);
}

TEST(ExchangeImport, CslJsonIsReadItemByItem) {
    std::string text = "[\n";
    for (int i = 0; i < 3000; ++i)
        text += std::string(i ? ",\n" : "") + R"({"type": "article-journal", "title": "Item )" +
                std::to_string(i) + R"(", "abstract": ")" + std::string(100, 'a') + R"("})";
    text += "\n]\n";
    const ExchangeReading whole = ReadCslJson(text);
    ASSERT_EQ(whole.records.size(), 3000u);

    // Each record comes while the text is being read, long before its end; the records are those of
    // the text read at once.
    GeneratedSource source(text.size(), text);
    std::vector<std::uint64_t> readAtRecord;
    std::vector<ReferenceRecord> records;
    ExchangeReading reading;
    // The receiver is called for each record during the reading and returns true to go on. Noting
    // furthest at that moment shows how much of the text had been read by then.
    reading.deliver = [&](const ReferenceRecord& record) {
        records.push_back(record);
        readAtRecord.push_back(source.furthest);
        return true;
    };
    // The reading is moved in and the result assigned back. The receiver refers to lists outside
    // the reading, so they stay valid through the move.
    reading = ReadCslJson(source, std::move(reading));
    EXPECT_EQ(source.readings, 2); // the check, then the items
    ASSERT_EQ(records.size(), 3000u);
    EXPECT_EQ(Shown(records), Shown(whole.records));
    // Furthest was reset when the second pass began, so this tells how early the first record came
    // in that pass. A reader that took in the whole text first would fail here.
    EXPECT_LT(readAtRecord.front(), text.size() / 4);
    // A receiver that wants no more ends the reading there.
    readAtRecord.clear();
    reading = {};
    reading.deliver = [&](const ReferenceRecord&) {
        readAtRecord.push_back(source.furthest);
        // The tenth call returns false, so exactly ten records are delivered.
        return readAtRecord.size() < 10;
    };
    reading = ReadCslJson(source, std::move(reading));
    EXPECT_EQ(readAtRecord.size(), 10u);
    // Reading must stop too, not just the delivery: the source may not have been read to a quarter
    // of its length.
    EXPECT_LT(source.furthest, text.size() / 4);
}

} // namespace
