// The lines of an import, read in blocks: every way of cutting a text into blocks and stretches gives
// the lines that reading the whole text at once gives.

#include "import/LineReader.h"
#include "store/Windows1252.h"

#include "core/ImportTestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The whole-text reading that the blocks replaced, kept here as the definition of the lines: the
// text is cut at its first Ctrl-Z, loses a leading byte-order mark and, when it is well-formed UTF-8
// with multi-byte sequences, becomes Windows-1252; lines end at CR, CR LF or LF.
namespace whole {

std::size_t SequenceLength(std::string_view text) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(0);
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (text.size() < length || at(1) < low || at(1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if ((at(k) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

std::string PreparedText(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\x1A'));
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    bool multiByte = false;
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = SequenceLength(bytes.substr(i));
        if (length == 0)
            return std::string(bytes);
        multiByte = true;
        i += length;
    }
    if (!multiByte)
        return std::string(bytes);
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length =
            static_cast<unsigned char>(bytes[i]) < 0x80 ? 1 : SequenceLength(bytes.substr(i));
        out += length == 1 ? std::string(1, bytes[i]) : Utf8ToWindows1252(bytes.substr(i, length));
        i += length;
    }
    return out;
}

std::vector<std::string> Lines(std::string_view bytes, const std::vector<std::size_t>& limits) {
    const std::string text = PreparedText(bytes);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find_first_of("\r\n", at);
        const std::size_t length = (end == std::string::npos ? text.size() : end) - at;
        lines.push_back(text.substr(at, std::min(length, limits[lines.size() % limits.size()])));
        at += length;
        if (at < text.size())
            at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    }
    return lines;
}

} // namespace whole

std::vector<std::string> BlockLines(std::string_view bytes, const std::vector<std::size_t>& limits,
                                    std::size_t blockSize = LineReader::DefaultBlockSize,
                                    std::size_t stretchSize = LineReader::DefaultStretchSize) {
    ImportBytes source(bytes);
    LineReader reader(source, blockSize, stretchSize);
    std::vector<std::string> lines;
    std::string_view raw;
    while (reader.Next(limits[lines.size() % limits.size()], raw))
        lines.emplace_back(raw);
    return lines;
}

TEST(LineReader, LineEndsAndLimits) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"CR LF", "AU  - A\r\nTI  - B\r\n", 150, {"AU  - A", "TI  - B"}},
        {"bare CR", "a\rb\r", 150, {"a", "b"}},
        {"bare LF", "a\nb\n", 150, {"a", "b"}},
        {"LF CR is two ends", "a\n\rb", 150, {"a", "", "b"}},
        {"blank lines kept", "a\r\n\r\nb", 150, {"a", "", "b"}},
        {"no final line end", "a\r\nlast", 150, {"a", "last"}},
        {"rest of a long line skipped", "abcdef\r\nxy", 3, {"abc", "xy"}},
        {"empty", "", 150, {}},
        {"only a line end", "\n", 150, {""}},
    };
    for (const Case& c : cases) {
        for (const std::size_t block :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, LineReader::DefaultBlockSize}) {
            SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
            EXPECT_EQ(BlockLines(c.text, {c.limit}, block), c.lines);
        }
    }
}

TEST(LineReader, TextOfTheInput) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
        bool converting;
    };
    const Case cases[] = {
        {"Ctrl-Z ends the text", "AU  - A\r\n\x1ATI  - junk", {"AU  - A"}, false},
        {"Ctrl-Z ends the last line", "AU  - A\r\nTI  - B\x1A\r\nmore", {"AU  - A", "TI  - B"}, false},
        {"only Ctrl-Z", "\x1A", {}, false},
        {"UTF-8 becomes Windows-1252",
         "M\xC3\xBCller \xE2\x80\x9Cq\xE2\x80\x9D",
         {"M\xFCller \x93q\x94"},
         true},
        {"what 1252 lacks becomes its closest text or ?",
         "Nguy\xE1\xBB\x85n \xF0\x9D\x84\x9E",
         {"Nguyen ?"},
         true},
        {"byte-order mark skipped",
         "\xEF\xBB\xBF"
         "AU  - A",
         {"AU  - A"},
         false},
        {"byte-order mark cut by Ctrl-Z is text", "\xEF\xBB\x1A", {"\xEF\xBB"}, false},
        {"Windows-1252 input kept byte for byte", "M\xFCller \x93q\x94", {"M\xFCller \x93q\x94"}, false},
        {"invalid UTF-8 after a mark kept as bytes",
         "\xEF\xBB\xBF"
         "M\xFCller",
         {"M\xFCller"},
         false},
        {"one bad byte at the end keeps all as bytes",
         "M\xC3\xBCller\n\xFF",
         {"M\xC3\xBCller", "\xFF"},
         false},
        {"a sequence cut by Ctrl-Z keeps all as bytes",
         "M\xC3\xBCller\n\xC3\x1A",
         {"M\xC3\xBCller", "\xC3"},
         false},
        {"a bad byte after Ctrl-Z is not looked at", "M\xC3\xBCller\x1A\xFF", {"M\xFCller"}, true},
    };
    for (const Case& c : cases) {
        for (const std::size_t block :
             {std::size_t{1}, std::size_t{4}, std::size_t{5}, LineReader::DefaultBlockSize}) {
            for (const std::size_t stretch :
                 {std::size_t{1}, std::size_t{3}, LineReader::DefaultStretchSize}) {
                SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block) +
                             ", stretches of " + std::to_string(stretch));
                EXPECT_EQ(BlockLines(c.bytes, {2500}, block, stretch), c.lines);
                ImportBytes source(c.bytes);
                EXPECT_EQ(LineReader(source, block, stretch).Converting(), c.converting);
            }
        }
    }
}

TEST(LineReader, LinesAcrossBlockBoundaries) {
    // Each text is read with every block size up to its length, so that every line end, CR LF pair and
    // UTF-8 sequence falls on a boundary once.
    const std::string texts[] = {
        "PMID- 1\r\nTI  - Caf\xC3\xA9 au lait\r\n      continued\r\n\r\nPMID- 2\r\nAU  - \xC3\x98ster A",
        "a\r\n\r\r\n\n\rb\r",
        "M\xFC\x93\rx\r\ny",
        "x\xF0\x9D\x84\x9E\xE2\x82\xAC\xC2\x81\r\n\xE2\x82\xAC\n",
        "line\x1A\r\n\xFF",
    };
    for (const std::string& text : texts) {
        for (std::size_t block = 1; block <= text.size() + 1; ++block) {
            SCOPED_TRACE(testing::PrintToString(text) + ", blocks of " + std::to_string(block));
            EXPECT_EQ(BlockLines(text, {150, 3, 2500}, block, 2), whole::Lines(text, {150, 3, 2500}));
        }
    }
}

TEST(LineReader, LongLinesKeepTheirStartOnly) {
    // Lines many blocks long, in UTF-8 and in bytes: only the first limit characters come back.
    const std::string utf8 = "AB  - " + std::string(5000, 'a') + std::string(3000, '\xC3') + "\r\n" +
                             "TI  - " +
                             [] {
                                 std::string s;
                                 for (int i = 0; i < 3000; ++i)
                                     s += "\xE2\x82\xAC\xF0\x9D\x84\x9E";
                                 return s;
                             }() +
                             "\nend";
    std::string valid = utf8;
    for (std::size_t at = valid.find('\xC3'); at != std::string::npos; at = valid.find('\xC3', at + 2))
        valid.replace(at, 1, "\xC3\xA9");
    for (const std::string* text : {&utf8, static_cast<const std::string*>(&valid)}) {
        for (const std::size_t block : {std::size_t{5}, std::size_t{100}, std::size_t{4096}}) {
            SCOPED_TRACE("blocks of " + std::to_string(block));
            EXPECT_EQ(BlockLines(*text, {2500, 150, 7}, block, 1000), whole::Lines(*text, {2500, 150, 7}));
        }
    }
}

TEST(LineReader, RandomTextsReadAsWholeTexts) {
    // Texts of line ends, Ctrl-Z, ASCII, well-formed and broken UTF-8 and Windows-1252 bytes, read in
    // blocks and stretches of many sizes with changing line limits.
    static const char* pieces[] = {"\r",       "\n",           "\r\n",         "\n\r",
                                   "\x1A",     "      ",       "PMID- 12\n",   "TI  - ",
                                   "abc",      "\xC3\xA9",     "\xE2\x82\xAC", "\xF0\x9D\x84\x9E",
                                   "\xC2\x81", "\xE1\xBB\x85", "\xC3",         "\xA9",
                                   "\xFF",     "\xED\xA0\x80", "\xEF\xBB\xBF", "\t"};
    std::mt19937 random(20261220);
    for (int round = 0; round < 80; ++round) {
        std::string text;
        const bool utf8Only = round % 2 == 0; // half of them stay well-formed UTF-8 to the end
        const int count = static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) {
            std::size_t piece = random() % std::size(pieces);
            if (utf8Only && (piece == 4 || piece >= 14) && piece != 19)
                piece = 8;
            text += pieces[piece];
            if (random() % 8 == 0)
                text += std::string(random() % 40, 'x');
        }
        const std::vector<std::size_t> limits{1 + random() % 20, 150, 2500, random() % 3};
        const std::vector<std::string> expected = whole::Lines(text, limits);
        for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4},
                                        std::size_t{5}, std::size_t{64}, LineReader::DefaultBlockSize}) {
            for (const std::size_t stretch :
                 {std::size_t{1}, std::size_t{7}, LineReader::DefaultStretchSize}) {
                SCOPED_TRACE(testing::PrintToString(text) + ", blocks of " + std::to_string(block) +
                             ", stretches of " + std::to_string(stretch));
                ASSERT_EQ(BlockLines(text, limits, block, stretch), expected);
            }
        }
    }
}

TEST(LineReader, LineText) {
    EXPECT_EQ(LineText("      resting heart"), "resting heart");
    EXPECT_EQ(LineText("     "), " ");
    EXPECT_EQ(LineText(""), "");
    EXPECT_EQ(LineText(std::string(200, 'x')), std::string(150, 'x'));
    EXPECT_EQ(LineText(std::string(160, ' ') + "x"), " ");
}

// A PubMed download of n records, each with an abstract line of width characters, the line ends
// chosen by eol.
std::string Download(int n, const char* eol, std::size_t width = 200) {
    std::string text;
    for (int i = 1; i <= n; ++i) {
        text +=
            "PMID- " + std::to_string(i) + eol + "TI  - Title " + std::to_string(i) + " M\xC3\xBCller" + eol;
        text += "AB  - " + std::string(width, 'x') + eol + "AU  - \xC3\x98ster A" + eol + eol;
    }
    return text;
}

TEST(LineReader, FileOfSeveralBlocks) {
    // The file is read in blocks of 1 MiB: a CR LF pair is put across the first boundary and a UTF-8
    // sequence across the second, and the last line has no line end.
    std::string text = Download(9000, "\r\n");
    const std::size_t mib = LineReader::DefaultBlockSize;
    ASSERT_GT(text.size(), 2 * mib + 100);
    const std::size_t cr = text.find("\r\n", mib - 400);
    text.insert(cr, std::string(mib - 1 - cr, 'y')); // the CR is the last byte of the first block
    ASSERT_EQ(text.compare(mib - 1, 2, "\r\n"), 0);
    const std::size_t u = text.find("\xC3\xBC", 2 * mib - 400);
    text.insert(u, std::string(2 * mib - 1 - u, 'z')); // the sequence begins at the last byte of the second
    ASSERT_EQ(text.compare(2 * mib - 1, 2, "\xC3\xBC"), 0);
    text += "TI  - last line";

    ScratchDirectory scratch;
    const std::string path = scratch.File("download.txt");
    WriteBytes(path, text);
    const std::unique_ptr<ImportFileSource> file = ImportFileSource::Open(path);
    ASSERT_TRUE(file);
    for (const std::size_t stretch : {std::size_t{100000}, LineReader::DefaultStretchSize}) {
        LineReader reader(*file, LineReader::DefaultBlockSize, stretch);
        EXPECT_TRUE(reader.Converting());
        std::vector<std::string> lines;
        std::string_view raw;
        while (reader.Next(2500, raw))
            lines.emplace_back(raw);
        EXPECT_EQ(lines, whole::Lines(text, {2500}));
        EXPECT_EQ(lines.back(), "TI  - last line");
    }
}

TEST(LineReader, ImportOfAFileOfSeveralBlocksIsTheImportOfItsText) {
    for (const char* eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(eol)));
        const std::string text = Download(600, eol, 2000); // about 1.2 MB
        ImportRun fromText;
        fromText.Import(text, ImportFormat::Nlm);
        ImportRun fromFile;
        const std::string path = fromFile.scratch.File("download.txt");
        WriteBytes(path, text);
        const ImportResult result = ImportFile(path, ImportFormat::Nlm, fromFile.host);
        EXPECT_EQ(result.written, 600);
        EXPECT_EQ(ReadBytes(fromFile.target), ReadBytes(fromText.target));
        const std::vector<ReferenceRecord> records = ReadRecords(fromFile.target);
        ASSERT_EQ(records.size(), 600u);
        EXPECT_EQ(FieldText(records[599].Title), "Title 600 M\xFCller");
        EXPECT_EQ(FieldText(records[599].Authors), "\xD8ster A");
    }
}

TEST(LineReader, TheInputNamedAsTheNewTargetIsImportedWhole) {
    // No file is open, and the user names the input itself as the target: creating the target empties
    // the input, which must have been taken into memory first.
    const std::string text = Download(600, "\n", 2000);
    ImportRun run(false);
    const std::string path = run.scratch.File("download.txt");
    WriteBytes(path, text);
    run.host.targetAnswers = {path};
    const ImportResult result = ImportFile(path, ImportFormat::Nlm, run.host);
    EXPECT_EQ(result.written, 600);
    ImportRun fromText;
    fromText.Import(text, ImportFormat::Nlm);
    run.store.file.Close();
    EXPECT_EQ(ReadBytes(path), ReadBytes(fromText.target));
}

TEST(LineReader, TheOpenFileAsInputIsReadAsItWasWhenTheRunBegan) {
    // The import writes to the file it reads, from its last whole record on (over the partial one
    // that ends it): it reads what the file held at the start.
    ImportRun run;
    const std::string before = Download(600, "\n", 2000);
    ASSERT_NE(before.size() % 4442, 0u);
    WriteBytes(run.target, before);
    ASSERT_TRUE(run.store.file.OpenExisting(run.target));
    const ImportResult result = ImportFile(run.target, ImportFormat::Nlm, run.host);
    ImportRun fromText;
    WriteBytes(fromText.target, before);
    ASSERT_TRUE(fromText.store.file.OpenExisting(fromText.target));
    const ImportResult expected = fromText.Import(before, ImportFormat::Nlm);
    EXPECT_EQ(result.written, expected.written);
    EXPECT_GT(result.written, 100);
    EXPECT_EQ(ReadBytes(run.target), ReadBytes(fromText.target));
}

} // namespace
