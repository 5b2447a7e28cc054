/*
 * Tests reading RIS, BibTeX and CSL-JSON into reference records, and the way back out through the
 * matching exports. Fixtures are written as lists of named fields, turned into records by
 * MakeRecord, and compared as text through the Shown overloads, so that a mismatch can be read
 * field by field. Some tests call a reader directly on a string and look at its records, error and
 * counts of dropped fields and skipped entries. Others go through ImportFile or an ImportRun,
 * whose host notes the messages, questions and displays that the import causes.
 */
#include "cli/BibtexExport.h"
#include "cli/CslJsonExport.h"
#include "cli/RisExport.h"
#include "core/ImportTestHost.h"
#include "import/BibtexReader.h"
#include "import/CslJsonReader.h"
#include "import/RisReader.h"
#include "store/Windows1252.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The literals here are UTF-8 while record text is Windows-1252, so expected values with letters
// such as ü or Ø must pass through this before they are compared.
std::string Latin(std::string_view utf8) {
    return Utf8ToWindows1252(utf8);
}

std::vector<ReferenceRecord> Records(const std::vector<BibRecord>& records) {
    std::vector<ReferenceRecord> out;
    for (const BibRecord& record : records)
        out.push_back(MakeRecord(record));
    return out;
}

// Records as readable text, one field a line, so that a failure shows which field differs.
std::string ShownFields(const BibRecord& record) {
    // Record text goes back to UTF-8 here so that accented letters are legible in a failure
    // message.
    std::string out;
    for (const BibField& field : record)
        out += field.name + "=" + Windows1252ToUtf8(field.text) + "\n";
    return out;
}

// In record order, whatever order the fields are given in.
std::string Shown(const BibRecord& record) {
    // Going through MakeRecord and Fields gives an expected value the same treatment as a record
    // that was read, so the two texts can be compared directly.
    return ShownFields(Fields(MakeRecord(record)));
}

// The "--" line closes a record. Without it, a field that slipped from the end of one record to
// the start of the next could leave the text unchanged.
std::string Shown(const std::vector<BibRecord>& records) {
    std::string out;
    for (const BibRecord& record : records)
        out += Shown(record) + "--\n";
    return out;
}

// Gives the same text as the BibRecord overload for equal content; the tests rely on this when
// they hold a reading against a literal.
std::string Shown(const ReferenceRecord& record) {
    return ShownFields(Fields(record));
}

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
    // CslJsonExportIsCsl reads positions 3 and 5 of this list and expects six items, so add new
    // records at the end and adjust that count. An Editor of one space marks a whole book that
    // names no editor, as against the chapter, which names two.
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

// One exchange format as a pair of functions that should undo each other: what write makes of a
// list of records, read must turn back into the same records.
struct Format {
    const char* name;
    std::function<std::string(const std::vector<ReferenceRecord>&)> write;
    std::function<ExchangeReading(std::string_view)> read;
};

// The table is built on the first call and shared afterwards. A format added here is covered by
// the round trip test without further code.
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

TEST(ExchangeImport, ExportThenImportGivesTheRecordsBack) {
    const std::vector<BibRecord> fixture = RoundTripFixture();
    for (const Format& format : Formats()) {
        SCOPED_TRACE(format.name);
        // Writes all records into a single text and reads that back, so the boundaries between
        // entries are tested along with the fields.
        const ExchangeReading reading = format.read(format.write(Records(fixture)));
        EXPECT_EQ(reading.error, "");
        // Zero dropped fields means that the reader has a place for whatever the export writes; a
        // tag or key added to an export alone would show up here.
        EXPECT_EQ(reading.droppedFields, 0);
        EXPECT_EQ(reading.skippedEntries, 0);
        EXPECT_EQ(Shown(reading.records), Shown(fixture));
    }
}

// What a user of the peers' exports expects to find: the same three references whichever format
// they came in, the fields the records have no place for (DOI, ISSN, URL, edition, month) dropped.
TEST(ExchangeImport, PeerStyleFilesImportTheFieldsAUserExpects) {
    // The expected values are in the form the import gives them: given names cut to initials,
    // keywords as a "MH:" list, and Journal filled in from Source.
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
    // For a whole book the title also serves as Source and Journal, and the single space in Editor
    // marks it as a book.
    const BibRecord book{{"Authors", "Alberts B, Johnson A"},
                         {"Title", "Molecular Biology of the Cell"},
                         {"Source", "Molecular Biology of the Cell"},
                         {"Journal", "Molecular Biology of the Cell"},
                         {"Editor", " "},
                         {"Publisher", "Garland Science"},
                         {"City", "New York"},
                         {"Year", "2014"}};
    // Here Source is the title of the containing book and differs from Title, and Editor holds a
    // real name instead of the single space.
    const BibRecord chapter{{"Authors", Latin("Dvorák A")},
                            {"Title", "Heart failure in the elderly"},
                            {"Source", "Geriatric Cardiology"},
                            {"Journal", "Geriatric Cardiology"},
                            {"Editor", "van der Berg J"},
                            {"Publisher", "Springer"},
                            {"City", "Boston"},
                            {"Year", "2010"},
                            {"Pages", "110-125"}};
    // A copy, because the RIS and JSON cases still expect the abstract. The BibTeX case is the one
    // that must come out without it.
    BibRecord articleWithoutAbstract = article;
    std::erase_if(articleWithoutAbstract, [](const BibField& f) { return f.name == "Abstract"; });
    struct Case {
        const char* file;
        ImportFormat format;
        std::string status;
        BibRecord first;
    };
    // The number of dropped fields belongs to the sample file, so it changes when a field without
    // a place in the records is added to that file. Only the first record varies between the
    // cases; the book and the chapter are the same in all three.
    const Case cases[] = {
        {"zotero-style.ris", ImportFormat::Ris, "3 references imported, 5 fields dropped", article},
        {"jabref-style.bib", ImportFormat::Bibtex, "3 references imported, 3 fields dropped",
         articleWithoutAbstract},
        {"zotero-style.json", ImportFormat::CslJson, "3 references imported, 3 fields dropped", article},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh run for each file, so that the records and the count of displays below come from
        // this import alone.
        ImportRun run;
        const ImportResult result = ImportFile(FixturePath(c.file), c.format, run.host);
        EXPECT_EQ(ImportStatusText(result), c.status);
        EXPECT_EQ(Shown(run.Records()), Shown(std::vector<BibRecord>{c.first, book, chapter}));
        // Three references arrive but the records are shown once, after the import as a whole and
        // not after each reference.
        EXPECT_EQ(run.host.recordsShown, 1);
    }
}

TEST(ExchangeImport, TexBecomesText) {
    // Results are compared as UTF-8, which is why letters that Windows-1252 lacks, such as Ł, ő
    // and ą, can be expected. The space that ends a command name is swallowed, so "Stra\ss e"
    // gives "Straße". An unknown command goes but its argument stays, and an accent or backslash
    // with nothing to act on leaves no trace. Runs of spaces and line breaks become one space.
    const std::pair<const char*, const char*> cases[] = {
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
    };
    for (const auto& [tex, text] : cases)
        EXPECT_EQ(BibtexText(tex), text) << tex;
}

TEST(ExchangeImport, BibtexNamesEitherForm) {
    // In the form without a comma the surname starts at the first lower-case particle, or else is
    // the last word. Outer braces keep a corporate name whole, the "Jr." between two commas is
    // left out, and "and" separates names in capitals too. "others" is kept as if it were a name.
    // The accented row is written in Windows-1252 bytes, since it is compared with record text.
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
        // An entry with nothing but an author is enough to make a record.
        const ExchangeReading reading = ReadBibtex("@article{k, author = {" + std::string(names) + "}}");
        ASSERT_EQ(reading.records.size(), 1u) << names;
        EXPECT_EQ(FieldText(reading.records[0].Authors), record) << names;
    }
}

TEST(ExchangeImport, BibtexSyntax) {
    // Quotes inside braces do not end a quoted value, so the first title is A "quoted" title. The
    // entry in parentheses with a trailing comma is as valid as one in braces. Entry types, field
    // names and @string are taken in either case, and "#" joins pieces, which makes jbc "J Biol
    // Chem".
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
    // The page range loses its spaces and doubled hyphen, but "3642-9" is not spelled out on
    // import; the export does that.
    EXPECT_EQ(Shown(reading.records[0]), Shown(BibRecord{{"Title", "A \"quoted\" title"},
                                                         {"Source", "J Biol Chem"},
                                                         {"Year", "1990"},
                                                         {"Journal", "J Biol Chem"},
                                                         {"Volume", "265"},
                                                         {"Pages", "3642-9"}}));
    // A macro that was not defined gives an empty value, so the record has no Source. That does
    // not count as a dropped field, as the total below shows.
    EXPECT_EQ(Shown(reading.records[1]), Shown(BibRecord{{"Title", "Two"}, {"Pages", "e1234"}}));
    EXPECT_EQ(FieldText(reading.records[2].Title), "Three");
    // month; howpublished and the second title.
    EXPECT_EQ(reading.droppedFields, 3);
    // The address in the first line, the @comment with an entry inside it and the @preamble are
    // passed over without counting as skipped entries.
    EXPECT_EQ(reading.skippedEntries, 0);
}

TEST(ExchangeImport, HostileBibtexGetsADefinedResult) {
    // An unbalanced brace: the entry runs to the end of the text and is skipped; the one before stays.
    ExchangeReading reading = ReadBibtex("@article{a, title={Kept}}\n@article{b, title = {Open {brace}\n");
    // The first entry ended before the open brace began, so it is kept.
    EXPECT_EQ(reading.records.size(), 1u);
    EXPECT_EQ(reading.skippedEntries, 1);
    // A malformed entry is skipped, and reading goes on at the next "@".
    reading = ReadBibtex("@article{a, title {x}}\n@article{b, title = {Next}}");
    ASSERT_EQ(reading.records.size(), 1u);
    EXPECT_EQ(FieldText(reading.records[0].Title), "Next");
    EXPECT_EQ(reading.skippedEntries, 1);
    // A macro that doubles itself is cut at the value limit.
    std::string loop = "@string{a = \"xy\"}\n";
    // Uncut, 64 doublings of two bytes would come to 2^65 bytes, so the limit has to act while
    // macros are being joined and not just when the record is filled.
    for (int i = 0; i < 64; ++i)
        loop += "@string{a = a # a}\n";
    // b refers to itself before it has a value; reading must still come to an end and give the
    // record.
    loop += "@string{b = b # b}\n@article{k, title = a # b}";
    reading = ReadBibtex(loop);
    ASSERT_EQ(reading.records.size(), 1u);
    std::string doubled;
    // 255 pairs and one "x" make 511 bytes, the most that Title holds. The odd length means that
    // the cut falls in the middle of a pair.
    for (int i = 0; i < 255; ++i)
        doubled += "xy";
    EXPECT_EQ(FieldText(reading.records[0].Title), doubled + "x");
    EXPECT_EQ(FieldText(reading.records[0].Title).size(), 511u);
    // A field of 100 MB is cut to its record field.
    const std::string huge = "@article{k, abstract = {" + std::string(100u << 20, 'a') + "}, title = {T}}";
    reading = ReadBibtex(huge);
    ASSERT_EQ(reading.records.size(), 1u);
    // One byte of the field is kept for the terminating zero.
    EXPECT_EQ(FieldText(reading.records[0].Abstract).size(), sizeof(ReferenceRecord::Abstract) - 1);
    // The title comes after the huge value, so this shows that the reader found the end of that
    // value and went on.
    EXPECT_EQ(FieldText(reading.records[0].Title), "T");
}

TEST(ExchangeImport, HostileCslJsonIsRefusedClearly) {
    // Each text is paired with the start of its message, as what follows a parse error may vary.
    // In the second row column 17 is the bad byte itself: [{"title": " takes 12 columns and "bad "
    // four more. The last row is valid JSON and is refused for its shape alone.
    const std::pair<std::string, std::string> cases[] = {
        {std::string(10000, '[') + std::string(10000, ']'),
         "The file is not CSL-JSON: it is nested deeper than 64 levels."},
        {"[{\"title\": \"bad \xFF byte\"}]", "The file is not CSL-JSON: parse error at line 1, column 17"},
        {"{\"title\": ", "The file is not CSL-JSON: parse error"},
        {"\"just text\"", "The file is not CSL-JSON: it holds no array of items."},
    };
    for (const auto& [text, error] : cases) {
        const ExchangeReading reading = ReadCslJson(text);
        EXPECT_TRUE(reading.error.starts_with(error)) << reading.error;
        EXPECT_TRUE(reading.records.empty());
    }
    // The message quotes none of the file's bytes: not its invalid UTF-8, not a terminal's escapes.
    for (const std::string text : {"[{\"title\": \"bad \xFF byte\"}]", "[{\"title\": \x1b]0;owned\x07}]"}) {
        const std::string error = ReadCslJson(text).error;
        // Holds whether char is signed or not: \xFF is then either below the space or above "~",
        // and the escape character 0x1B is below the space.
        EXPECT_TRUE(std::ranges::all_of(error, [](char c) { return c >= ' ' && c <= '~'; })) << error;
        // all_of is true for an empty string, so the check above would also pass if there were no
        // message.
        EXPECT_NE(error, "");
    }
    // Values of the wrong kinds give a defined record: numbers as text, the rest left out.
    const ExchangeReading reading =
        ReadCslJson(R"([1, {"title": 5, "author": "nobody", "issued": {"date-parts": []}, "volume": 12}])");
    ASSERT_EQ(reading.records.size(), 1u);
    // The bare number 1 is not an item, so it is skipped and counted while the object after it is
    // still read.
    EXPECT_EQ(reading.skippedEntries, 1);
    EXPECT_EQ(Shown(reading.records[0]), Shown(BibRecord{{"Title", "5"}, {"Volume", "12"}}));
}

TEST(ExchangeImport, RisReaderForms) {
    // Covers a byte order mark before the first tag, both kinds of line end, a title carried on in
    // an indented line, "ER  -" without a trailing space, and a last entry that has no ER at all.
    const std::string text =
        "\xEF\xBB\xBFTY  - JOUR\r\nAU  - Smith, John\r\nTI  - A title\r\n  that goes on\r\n"
        "JA  - J Abbr\r\nJF  - Journal Full\r\nSP  - 12-19\r\nY1  - 1999/01/02/\r\nER  -\r\n"
        "TY  - RPRT\nAU  - World Health Organization\nAU  - Roe, R.\nTI  - Report\nER  -\n"
        "TY  - EDBOOK\nTI  - Cut off\n";
    const ExchangeReading reading = ReadRis(text);
    ASSERT_EQ(reading.records.size(), 3u);
    // JF wins over JA although JA comes first, the year is cut out of the full date, and a range
    // given whole in SP is taken as the pages.
    EXPECT_EQ(Shown(reading.records[0]), Shown(BibRecord{{"Authors", "Smith J"},
                                                         {"Title", "A title that goes on"},
                                                         {"Source", "Journal Full"},
                                                         {"Year", "1999"},
                                                         {"Journal", "Journal Full"},
                                                         {"Pages", "12-19"}}));
    // A name without a comma is no "Surname, Given" pair: a corporate author stays whole.
    EXPECT_EQ(FieldText(reading.records[1].Authors), "World Health Organization, Roe R");
    // The entry that the end of the text cuts off still becomes a record. As an edited book
    // without a named editor it gets the single space.
    EXPECT_EQ(FieldText(reading.records[2].Editor), " ");
}

TEST(ExchangeImport, ThroughThePipeline) {
    {
        // Bytes that are not UTF-8 are Windows-1252 in RIS and BibTeX.
        ImportRun run;
        // The isbn is the dropped field. With one of each, the status must use the singular for
        // both words.
        EXPECT_EQ(ImportStatusText(run.Import("@book{k, author = {M\xFCller, J}, title = {T}, isbn = {1}}",
                                              ImportFormat::Bibtex)),
                  "1 reference imported, 1 field dropped");
        // The byte \xFC is expected back unchanged. Authors is the first field in record order,
        // hence the second [0].
        EXPECT_EQ(run.Records()[0][0], (BibField{"Authors", "M\xFCller J"}));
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
        // An empty answer stands for Cancel.
        run.host.targetAnswers = {std::nullopt};
        const ImportResult result =
            run.Import("TY  - JOUR\nTI  - One\nER  -\nTY  - JOUR\nTI  - Two\nER  -\n", ImportFormat::Ris);
        EXPECT_EQ(result.outcome, ImportOutcome::TargetCancelled);
        // Two references are waiting, yet the question comes once for the whole import.
        EXPECT_EQ(run.host.targetQuestions, 1);
    }
}

TEST(ExchangeImport, CslJsonExportIsCsl) {
    const nlohmann::json items = nlohmann::json::parse(CslJsonExport(Records(RoundTripFixture())));
    ASSERT_EQ(items.size(), 6u);
    // The whole object is compared, so an extra or absent key fails as well, while the order of
    // keys does not matter. The year must be a number, not text, and the initials PQ come out as
    // "P. Q.".
    EXPECT_EQ(items[3], nlohmann::json::parse(R"({"id": "Doe1985", "type": "chapter",
        "author": [{"family": "Doe", "given": "J."}], "title": "Heart chapter",
        "container-title": "Big Book of Hearts",
        "editor": [{"family": "Roe", "given": "R."}, {"family": "Poe", "given": "P. Q."}],
        "publisher": "Acme Press", "publisher-place": "Boston", "issued": {"date-parts": [[1985]]},
        "page": "110-125"})"));
    // Corporate names go out as "literal"; split into family and given they could not be read back
    // whole.
    EXPECT_EQ(items[5]["author"],
              nlohmann::json::parse(R"([{"literal": "WHO"}, {"literal": "World Health Organization"}])"));
    // Compared as text because parsing would hide the layout; no records still give a valid, empty
    // array.
    EXPECT_EQ(CslJsonExport({}), "[\n]\n");
}

} // namespace
