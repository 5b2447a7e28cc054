/*
 * Runs imports from input text to finished records and checks the result, what the host was told,
 * and the bytes of the target file. Most tests build a fresh ImportRun, hand text to Import,
 * ImportText or ImportPipeline::Run, and then read the file back through its path. Hosts derived
 * from ScriptedImportHost write a real file in batches, while CountingHost and RecordingHost keep
 * everything in memory. The piece tests take one line-by-line run as the expected answer and
 * compare runs in small pieces with it. Faults armed through FileFaults belong to no ImportRun, so
 * the test that arms them must also clear them.
 */
#include "import/ImportPipeline.h"
#include "import/ImportFormat.h"
#include "import/Substrings.h"
#include "store/FileFaults.h"
#include "store/ReferenceFile.h"

#include "core/ImportTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(ImportSubstrings, PositionsCountFromOne) {
    // 0 is free to mean "not found" because the first character is at position 1; "bc" in "abc" is
    // therefore at 2.
    EXPECT_EQ(Position('x', "abc"), 0);
    EXPECT_EQ(Position("bc", "abc"), 2);
    EXPECT_EQ(Substring("abcdef", 2, 3), "bcd");
    // A start below 1 is moved to 1 and the count is kept: -4 with a count of 2 still gives two
    // characters, not none.
    EXPECT_EQ(Substring("abcdef", -4, 2), "ab");
    EXPECT_EQ(Substring("abcdef", 3, -1), "");
    // A count that runs past the end is cut to what is there: from position 5 of six characters,
    // 10 gives "ef". A start past the end gives an empty text instead of an error.
    EXPECT_EQ(Substring("abcdef", 5, 10), "ef");
    EXPECT_EQ(Substring("abcdef", 7, 1), "");
    EXPECT_EQ(TextFrom("abcdef", 4), "def");
}

// A format without its row would throw at its first import; two rows of one name would hide one
// format from folian-cli.
TEST(ImportFormatRows, EveryFormatHasOneRowWithItsOwnNameAndRules) {
    const ImportFormat formats[] = {ImportFormat::Nlm,     ImportFormat::PsycLit,   ImportFormat::Brs,
                                    ImportFormat::Generic, ImportFormat::Formatted, ImportFormat::Ris,
                                    ImportFormat::Bibtex,  ImportFormat::CslJson};
    // The size check works together with the loop: eight rows, and a row found for each of the
    // eight formats, leave no room for a second row of one format. A new format must be added to
    // this list too, or this line fails.
    EXPECT_EQ(ImportFormats().size(), std::size(formats));
    std::set<std::string_view> names;
    for (ImportFormat format : formats) {
        const ImportFormatRow& row = ImportFormatRowOf(format);
        EXPECT_EQ(row.format, format);
        // insert reports false in second when the name is already in the set, which is how a
        // repeated name is caught.
        EXPECT_TRUE(names.insert(row.cliName).second) << row.cliName;
        EXPECT_NE(MakeImportRules(format), nullptr) << row.cliName;
    }
}

// The two scripted answers serve three references: the third finds the file open and must not ask,
// since a question beyond the list is itself a test failure.
TEST(ImportTarget, AskedAtTheFirstWriteAndAgainAfterCancel) {
    // Three NLM references: the first is lost to Cancel, the second creates the target.
    ImportRun run(false);
    // The name is given without an extension; the host must add ".bib" to the path it creates, and
    // the caption shows the extended path.
    const std::string target = run.scratch.File("new");
    run.host.targetAnswers = {std::nullopt, target};
    // There are no PMID lines here, so each TI line makes a reference of its own: three titles,
    // one lost and two written.
    const ImportResult result = run.Import("TI  - One\r\nTI  - Two\r\nTI  - Three\r\n", ImportFormat::Nlm);
    EXPECT_EQ(run.host.targetQuestions, 2);
    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(result.lost, 1);
    EXPECT_TRUE(run.store.FileOpen);
    EXPECT_EQ(run.store.file.Path(), target + ".bib");
    EXPECT_EQ(run.host.captions, std::vector<std::string>{"Folianex   " + target + ".bib"});
    const auto records = ReadBib(target + ".bib");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], (BibRecord{{"Title", "Two"}}));
    EXPECT_EQ(run.host.recordsShown, 1);
}

// Each reference asks anew after a Cancel, so both answers are used up and both references count
// as lost. With no file open at the end there is no first record to show.
TEST(ImportTarget, EveryCancelWritesNothingAndShowsNothing) {
    ImportRun run(false);
    run.host.targetAnswers = {std::nullopt, std::nullopt};
    const ImportResult result = run.Import("TI  - One\r\nTI  - Two\r\n", ImportFormat::Nlm);
    EXPECT_EQ(result.written, 0);
    EXPECT_EQ(result.lost, 2);
    EXPECT_FALSE(run.store.FileOpen);
    EXPECT_EQ(run.host.recordsShown, 0);
}

TEST(ImportPipeline, AppendsToTheOpenFileAndShowsItsFirstRecord) {
    ImportRun run;
    // ImportRun has already created and opened this file, so the record is put there behind the
    // store's back; the import must still append after it and not write over it.
    WriteBib(run.target, {{{"Title", "Already there"}}});
    const ImportResult result = run.Import("TI  - New\r\n", ImportFormat::Nlm);
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(run.Records(), (std::vector<BibRecord>{{{"Title", "Already there"}}, {{"Title", "New"}}}));
    EXPECT_EQ(run.host.recordsShown, 1);
    EXPECT_EQ(run.host.waitCursors, 0); // NLM shows it at "AU" lines only
}

TEST(ImportPipeline, AnInputWithNothingToImportSaysWhyWritesNothingAndShowsTheFirstRecord) {
    const std::string letter = "Dear colleague,\nthe references follow.\n";
    // One input and the exact message expected for it; the caption is added where the messages are
    // compared.
    struct Case {
        ImportFormat format;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {ImportFormat::Nlm, "", "Nothing to import: the file is empty."},
        {ImportFormat::Nlm, letter,
         "The file holds no NLM or PubMed reference: no line of it begins with the TI tag of a title."},
        // Authors without the title that completes a reference.
        {ImportFormat::Nlm, "AU  - Smith J\nAU  - Doe K\n",
         "The file holds no NLM or PubMed reference: no line of it begins with the TI tag of a title."},
        {ImportFormat::PsycLit, letter,
         "The file holds no PsycLit reference: no line of it begins with the JN: tag of a journal."},
        {ImportFormat::Brs, letter,
         "The file holds no BRS reference: no line of it begins with the TI tag of a title."},
        {ImportFormat::Generic, letter,
         "The file holds no reference in the generic layout: no line of it begins with a tag such as AU- or "
         "TI-."},
        {ImportFormat::Formatted, letter,
         "The file holds no formatted citation: no line of it reads \"Authors. Title. Source. "
         "Year;Volume(Issue):Pages.\""},
    };
    // Each input runs against an empty target and against one with a record, because the first
    // record can be shown after the message only if there is one.
    for (const bool filled : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message + (filled ? " into a file with a record" : ""));
            // A new run for each case keeps the message list to this import, so comparing with a
            // one-element vector also proves that nothing else was said.
            ImportRun run;
            if (filled)
                WriteBib(run.target, {{{"Title", "Kept"}}});
            const ImportResult result = run.Import(c.text, c.format);
            EXPECT_EQ(result.outcome, ImportOutcome::Unreadable);
            EXPECT_EQ(result.written, 0);
            EXPECT_EQ(run.host.messages, std::vector<std::string>{c.message + " | Sorry..."});
            EXPECT_EQ(run.host.recordsShown, filled ? 1 : 0);
            EXPECT_EQ(run.Records().size(), filled ? 1u : 0u);
        }
    }
}

TEST(ImportPipeline, MissingInputFileSaysFileNotFound) {
    ImportRun run;
    const ImportResult result = ImportFile(run.scratch.File("missing.lit"), ImportFormat::Nlm, run.host);
    EXPECT_EQ(result.outcome, ImportOutcome::InputNotFound);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"File Not Found | ...Sorry"});
    // A directory is no input file either, and is called what it is.
    ImportFile(run.scratch.Path(), ImportFormat::Nlm, run.host);
    // The same host served both imports and its messages add up, so the second one is read from
    // the back of the list.
    EXPECT_EQ(run.host.messages.back(), "It is a folder, not a file. | ...Sorry");
}

TEST(ImportPipeline, ReferencesDoNotInheritTheShownRecord) {
    // A book shown when the import begins must not make the imported articles books.
    ImportRun run;
    // Each of these fields would show up in the written record if the import started from
    // CurrentRecord instead of an empty reference.
    run.store.CurrentRecord = MakeRecord({{"Editor", "Ed"},
                                          {"Publisher", "Pub"},
                                          {"City", "Town"},
                                          {"Abstract", "Shown abstract"},
                                          {"Volume", "99"}});
    run.Import("Smith J. A title. J Physiol. 1990;45:123-9.\r\n", ImportFormat::Formatted);
    const auto records = run.Records();
    ASSERT_EQ(records.size(), 1u);
    // The comparison covers the whole record, so an inherited field fails it as well as a wrong
    // one. The parts are cut at the full stops with their leading spaces kept, and the title keeps
    // its own full stop.
    EXPECT_EQ(records[0], (BibRecord{{"Authors", "Smith J"},
                                     {"Title", " A title."},
                                     {"Source", " J Physiol"},
                                     {"Year", "1990"},
                                     {"Journal", " J Physiol"},
                                     {"Pages", "123-9"}}));
}

// Pretends the target already holds `start` records, so that the limit is reached without writing
// 145 MB.
class CountingHost : public ImportHost {
public:
    // The starting count stands for records already in the target; writing moves it on, so the
    // room left is MaxRecords minus this number.
    explicit CountingHost(std::int32_t start) : count(start) {}
    std::int32_t count;
    std::vector<std::string> titles, messages;
    bool FileOpen() const override { return true; }
    // The answer has to rise with every WriteReference, since this is how the pipeline can see the
    // limit coming.
    std::int32_t RecordCount() const override { return count; }
    bool OpenTarget() override { return true; }
    void WriteReference(const ReferenceRecord& reference) override {
        titles.emplace_back(FieldText(reference.Title));
        ++count;
    }
    void ShowWaitCursor() override {}
    void ShowMessage(std::string_view text, std::string_view caption) override {
        messages.push_back(std::string(text) + " | " + std::string(caption));
    }
    void ShowFirstRecord() override {}
};

TEST(ImportPipeline, StopsAtTheRecordLimitKeepingWhatWasWritten) {
    for (const ImportFormat format : {ImportFormat::Nlm, ImportFormat::Generic, ImportFormat::Formatted}) {
        SCOPED_TRACE(static_cast<int>(format));
        // Room for two references is left and four are offered, so the third must be refused:
        // written is 2 and the count ends at exactly MaxRecords.
        CountingHost host(MaxRecords - 2);
        std::string text;
        // The same four references are spelled in the layout of each format: a PMID line begins
        // one in NLM, a "." line ends one in Generic, and a whole line is one in Formatted.
        for (int i = 1; i <= 4; ++i) {
            const std::string n = std::to_string(i);
            if (format == ImportFormat::Nlm)
                text += "PMID- " + n + "\nTI  - T" + n + "\n";
            else if (format == ImportFormat::Generic)
                text += "TI-T" + n + "\n.\n";
            else
                text += "A. T" + n + ". J. 1990;1:2.\n";
        }
        const ImportResult result = ImportText(text, format, host);
        EXPECT_EQ(result.outcome, ImportOutcome::FileFull);
        EXPECT_EQ(result.written, 2);
        EXPECT_EQ(host.count, MaxRecords);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], "The file is full: it cannot hold more than 32767 records. The import "
                                    "stopped after 2 references. | Sorry...");
    }
}

TEST(ImportPipeline, StatusText) {
    ImportResult result;
    result.written = 1;
    // The part about skipped lines is left out when none were skipped, and the noun follows the
    // number.
    EXPECT_EQ(ImportStatusText(result), "1 reference imported");
    result.written = 3;
    result.skippedLines = 2;
    EXPECT_EQ(ImportStatusText(result), "3 references imported, 2 lines skipped");
}

// Every field of every record written ends inside its field with a zero byte.
void ExpectTerminatedFields(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    // A remainder would mean that a partial record was written, and the offsets used below would
    // then point into the wrong fields.
    ASSERT_EQ(bytes.size() % ReferenceRecordSize, 0u);
    for (std::size_t at = 0; at < bytes.size(); at += ReferenceRecordSize) {
        // Looking at the last byte of the field is enough: if it is zero, text read from the field
        // stops inside it, however long the imported value was.
        for (const ReferenceField& field : ReferenceFields)
            EXPECT_EQ(bytes[at + field.offset + field.size - 1], '\0') << field.name;
    }
}

TEST(ImportMalformed, NeverCrashesNeverOverrunsAndKeepsTheRecordsThere) {
    // The fixed seed repeats the same garbage from run to run, so a failure can be reproduced.
    std::mt19937 random(1234);
    std::string garbage(100000, '\0');
    for (char& c : garbage)
        c = static_cast<char>(random());
    // Random bytes seldom form a tag, so this text begins its lines with real tags of the formats
    // and then goes on with up to 399 copies of one character, which gets garbage as far as the
    // field handling.
    std::string taggedGarbage;
    for (int i = 0; i < 1000; ++i) {
        // The modulus below must equal the number of entries here, 20; the same holds for the 14
        // filler characters.
        static const char* tags[] = {"AU  - ", "TI  - ", "MH  - ", "SO  - ", "AB  - ",
                                     "      ", "PMID- ", "AU ",    "TI ",    "SO ",
                                     "MJ  ",   "  ",     "AU: ",   "JN: ",   "AB: ",
                                     "AU-",    "TI-",    "JO-",    ".",      "A. B. C. 1999;(:)"};
        taggedGarbage += tags[random() % 20];
        taggedGarbage += std::string(random() % 400, "x-;.:()/ 19 20"[random() % 14]);
        taggedGarbage += "\r\n\n\r"[random() % 3];
    }
    // Each line is longer than a whole 4442-byte record, and the last one has no line end, so it
    // must be finished by the end of the input.
    const std::string longLine =
        "AB  - " + std::string(100000, 'a') + "\r\n" + "TI  - " + std::string(100000, 'b');
    const struct {
        const char* name;
        std::string bytes;
    } inputs[] = {
        {"binary garbage", garbage},
        {"tagged garbage", taggedGarbage},
        {"100,000-character lines", longLine},
        {"no line ends", std::string(300000, 'q')},
        {"empty", ""},
        {"only Ctrl-Z", "\x1A"},
    };
    for (const ImportFormat format : {ImportFormat::Nlm, ImportFormat::PsycLit, ImportFormat::Brs,
                                      ImportFormat::Generic, ImportFormat::Formatted}) {
        for (const auto& input : inputs) {
            SCOPED_TRACE(std::string(input.name) + " / format " + std::to_string(static_cast<int>(format)));
            ImportRun run;
            WriteBib(run.target, {{{"Title", "First"}}, {{"Title", "Second"}}});
            run.Import(input.bytes, format);
            const auto records = run.Records();
            // How many references the garbage yields is left open; what counts is that the two
            // records written before the import are still first and unchanged.
            ASSERT_GE(records.size(), 2u);
            EXPECT_EQ(records[0], (BibRecord{{"Title", "First"}}));
            EXPECT_EQ(records[1], (BibRecord{{"Title", "Second"}}));
            ExpectTerminatedFields(run.target);
        }
    }
}

} // namespace

namespace {

// n PubMed records titled T1, T2, ...
std::string PubMedRecords(int first, int n) {
    // PubMedRecords(1, 2) gives "PMID- 1", "TI  - T1", "PMID- 2", "TI  - T2" on four lines. The
    // number in the title lets a missing, doubled or misplaced record show in the file.
    std::string text;
    for (int i = first; i < first + n; ++i)
        text += "PMID- " + std::to_string(i) + "\nTI  - T" + std::to_string(i) + "\n";
    return text;
}

std::vector<std::string> Titles(const std::vector<ReferenceRecord>& records) {
    std::vector<std::string> titles;
    for (const ReferenceRecord& record : records)
        titles.emplace_back(FieldText(record.Title));
    return titles;
}

// Counterpart of PubMedRecords for the same arguments: ExpectedTitles(0, 3) is T0, T1, T2.
std::vector<std::string> ExpectedTitles(int first, int n) {
    std::vector<std::string> titles;
    for (int i = first; i < first + n; ++i)
        titles.push_back("T" + std::to_string(i));
    return titles;
}

TEST(ImportBatches, ManyBatchesArriveWholeAndInOrderAfterTheRecordsThere) {
    // Three full batches and a rest of 5, so the run must also write a last batch that never
    // filled up.
    const int n = 3 * static_cast<int>(StoreImportHost::BatchRecords) + 5;
    ImportRun run;
    WriteBib(run.target, {{{"Title", "T0"}}});
    const ImportResult result = run.Import(PubMedRecords(1, n), ImportFormat::Nlm);
    EXPECT_EQ(result.written, n);
    EXPECT_EQ(run.host.Unflushed(), 0u);
    // The file begins with T0, which was there before, so n imported titles make n + 1 expected
    // ones starting from 0.
    EXPECT_EQ(Titles(ReadRecords(run.target)), ExpectedTitles(0, n + 1));
    EXPECT_EQ(run.host.recordsShown, 1);
}

// If the limit were checked against the records on disk alone, a batch still in memory could carry
// the file past MaxRecords.
TEST(ImportBatches, ReferencesWaitingInMemoryCountTowardsTheRecordLimit) {
    // A sparse file of MaxRecords - 70 records: the limit falls inside the second batch.
    ImportRun run(false);
    WriteBytes(run.target, "");
    // Growing an empty file with truncate sets its length without writing data: 32697 records of
    // 4442 bytes are 145,240,074 bytes. The length must be a whole number of records for the count
    // to come out right.
    ASSERT_EQ(::truncate(run.target.c_str(), static_cast<off_t>(MaxRecords - 70) * 4442), 0);
    ASSERT_TRUE(run.store.file.OpenExisting(run.target));
    // ImportRun(false) opened nothing, so the store is marked open by hand; otherwise the host
    // would be asked for a target.
    run.store.FileOpen = true;
    const ImportResult result = run.Import(PubMedRecords(1, 200), ImportFormat::Nlm);
    EXPECT_EQ(result.outcome, ImportOutcome::FileFull);
    EXPECT_EQ(result.written, 70);
    ASSERT_EQ(run.host.messages.size(), 1u); // which checks that all 70 were on disk by then
    EXPECT_EQ(run.store.file.Count(), MaxRecords);
    // Records are read by an index from 0, so MaxRecords - 1 is the last one, and it must be the
    // 70th reference of the text.
    EXPECT_EQ(FieldText(run.store.file.ReadRecord(MaxRecords - 1).Title), "T70");
}

// Stops the run with an error that has nothing to do with the file, at the nth reference.
class FailingHost : public ScriptedImportHost {
public:
    FailingHost(ReferenceStore& store, int failAt) : ScriptedImportHost(store), failAt(failAt) {}
    void WriteReference(const ReferenceRecord& reference) override {
        // The count goes up before the comparison and the throw comes before the base class sees
        // the reference, so with failAt 10 exactly nine references are passed on.
        if (++references == failAt)
            throw std::runtime_error("stopped");
        ScriptedImportHost::WriteReference(reference);
    }

private:
    int failAt;
    int references = 0;
};

TEST(ImportBatches, AnErrorEndingTheRunLeavesTheFinishedReferencesInTheFile) {
    ImportRun run;
    FailingHost host(run.store, 10);
    // The error must reach the caller as it was thrown, yet the nine references waiting in memory
    // must be written before it leaves ImportText.
    EXPECT_THROW(ImportText(PubMedRecords(1, 20), ImportFormat::Nlm, host), std::runtime_error);
    EXPECT_EQ(host.Unflushed(), 0u);
    EXPECT_EQ(Titles(ReadRecords(run.target)), ExpectedTitles(1, 9));
}

TEST(ImportBatches, AFailedBatchWriteIsTheErrorAndEarlierBatchesStay) {
    const int batch = static_cast<int>(StoreImportHost::BatchRecords);
    struct Case {
        const char* name;
        // Called after ImportRun has created its file, directly before the import, so that the
        // counted writes are those of the batches.
        std::function<void()> arm;
        std::size_t bytesOnDisk;
    };
    // A run of 2 * batch + 10 references writes three times: two full batches and the last 10. The
    // short write lets through 3 * 4442 + 100 = 13,426 bytes, three records and part of a fourth,
    // which must be taken off the file again.
    const Case cases[] = {
        {"full disk at the second batch", [] { FileFaults::Fail(FileOperation::Write, 2, ENOSPC); },
         static_cast<std::size_t>(batch) * 4442},
        // Taken back whole: no partial batch, no partial record.
        {"second batch cut short", [] { FileFaults::ShortWrite(2, 3 * 4442 + 100); },
         static_cast<std::size_t>(batch) * 4442},
        {"last, partial batch fails at the end", [] { FileFaults::Fail(FileOperation::Write, 3, EIO); },
         2 * static_cast<std::size_t>(batch) * 4442},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportRun run;
        c.arm();
        EXPECT_THROW(run.Import(PubMedRecords(1, 2 * batch + 10), ImportFormat::Nlm), FileError);
        // Cleared before the checks, so that an armed fault cannot strike a later file operation
        // or the next case.
        FileFaults::Clear();
        // The batch that failed must not stay in memory, where a later flush could still write it
        // after the error was reported.
        EXPECT_EQ(run.host.Unflushed(), 0u);
        EXPECT_EQ(run.host.recordsShown, 0);
        run.store.file.Close();
        EXPECT_EQ(ReadBytes(run.target).size(), c.bytesOnDisk);
        const std::vector<ReferenceRecord> records = ReadRecords(run.target);
        // The expected number is taken from the file because the size check has already fixed it;
        // this line checks that the records kept are the first ones, in order and without a gap.
        EXPECT_EQ(Titles(records), ExpectedTitles(1, static_cast<int>(records.size())));
    }
}

// Everything a run hands its host, in order, with the references in memory.
class RecordingHost : public ImportHost {
public:
    explicit RecordingHost(std::int32_t recordsThere) : recordsThere(recordsThere) {}
    bool FileOpen() const override { return true; }
    std::int32_t RecordCount() const override {
        // Counting the written references on top of the starting number makes the limit work
        // without a file: with MaxRecords - 7 there, the eighth reference finds it full.
        return recordsThere + static_cast<std::int32_t>(written.size());
    }
    bool OpenTarget() override { return true; }
    void WriteReference(const ReferenceRecord& reference) override { written.push_back(reference); }
    // The number of references written so far goes into the entry, so a cursor shown at another
    // moment of the run makes the event lists differ.
    void ShowWaitCursor() override { events.push_back("cursor after " + std::to_string(written.size())); }
    void ShowMessage(std::string_view text, std::string_view caption) override {
        events.push_back(std::string(text) + " | " + std::string(caption));
    }
    void ShowFirstRecord() override { events.push_back("first record"); }

    std::int32_t recordsThere;
    std::vector<ReferenceRecord> written;
    std::vector<std::string> events;
};

struct RecordedRun {
    ImportResult result;
    std::vector<ReferenceRecord> written;
    std::vector<std::string> events;
};

// A pieceSize of 0 reads the text line by line, which gives the reference run for the comparisons.
// Host and rules are made anew for each call, so nothing carries over from one run to the next.
RecordedRun RecordNlmRun(const std::string& text, ImportReading reading, std::int32_t recordsThere = 0) {
    RecordingHost host(recordsThere);
    ImportBytes input(text);
    const std::unique_ptr<ImportRules> rules = MakeImportRules(ImportFormat::Nlm);
    RecordedRun run;
    run.result = ImportPipeline(host, reading).Run(input, *rules);
    run.written = std::move(host.written);
    run.events = std::move(host.events);
    return run;
}

// A MEDLINE download with the oddities the piece boundaries must not change: every kind of line end,
// "PMID" lines that start no record, continuation lines, long lines, Ctrl-Z, and UTF-8 or Latin-1.
std::string OddPubMedText(std::mt19937& random, bool utf8, bool ctrlZ) {
    static const char* lines[] = {"PMID- 1",
                                  "PMID-2",
                                  "  PMID- 3",
                                  "      PMID- 4",
                                  "PMIDX 5",
                                  "AU  - Müller A",
                                  "AU  - Smith B",
                                  "TI  - A title",
                                  "      goes on",
                                  "AB  - Text",
                                  "      more text",
                                  "MH  - Heart/drug therapy",
                                  "TA  - Lancet",
                                  "JT  - J",
                                  "DP  - 1999 Mar",
                                  "VI  - 12",
                                  "IP  - 3",
                                  "PG  - 1-9",
                                  "",
                                  "  ",
                                  "OWN - NLM"};
    static const char* ends[] = {"\n", "\r\n", "\r", "\n\r"};
    // The text opens with a PMID line, so the MEDLINE reading starts at once, whatever lines the
    // generator draws next.
    std::string text = "PMID- 0\n";
    while (text.size() < 6000) {
        // Of the 24 kinds, 0 to 20 pick a fixed line, 21 an abstract of up to 2999 characters, 22
        // a title with characters outside ASCII, and 23 one more record start. A line added to the
        // list means moving these numbers.
        const int kind = static_cast<int>(random() % 24);
        if (kind < 21)
            text += lines[kind];
        else if (kind == 21)
            text += "AB  - " + std::string(random() % 3000, 'w');
        else if (kind == 22)
            text += utf8 ? "TI  - Øster ħ €" : "TI  - \xD8ster \xE9";
        else
            text += "PMID- 9";
        text += ends[random() % 4];
    }
    if (ctrlZ)
        text.insert(text.size() * (random() % 100) / 100, 1, '\x1A');
    return text;
}

TEST(ImportPieces, ReadingInPiecesGivesWhatReadingLineByLineGives) {
    // Blocks and pieces far smaller than the records, so that every kind of line and line end meets a
    // piece boundary somewhere; read on threads and, as the fuzz targets read, all on this one.
    const ImportReading inPieces[] = {{16, 1, 1},     {32, 7, 3},        {64, 97, 16},     {8, 1000, 5},
                                      {128, 64, 256}, {16, 1, 1, false}, {7, 61, 5, false}};
    // One generator serves all rounds, so an added or removed draw in OddPubMedText changes the
    // text of every later round.
    std::mt19937 random(77);
    for (int round = 0; round < 16; ++round) {
        // The remainders mix the conditions: UTF-8 in even rounds, a Ctrl-Z in every third, and
        // the record limit in rounds 1, 5, 9 and 13, so round 9 has both the limit and a Ctrl-Z.
        const std::string text = OddPubMedText(random, round % 2 == 0, round % 3 == 0);
        // Near the record limit the run stops at the same reference with the same message.
        const std::int32_t there = round % 4 == 1 ? MaxRecords - 7 : 0;
        const RecordedRun expected = RecordNlmRun(text, {.pieceSize = 0}, there);
        // Without this, two runs that both wrote nothing would agree and the comparison would
        // prove nothing.
        ASSERT_GT(expected.written.size(), 0u);
        for (const ImportReading& reading : inPieces) {
            SCOPED_TRACE("round " + std::to_string(round) + ", pieces of " +
                         std::to_string(reading.pieceSize) + (reading.threads ? "" : " without threads"));
            const RecordedRun got = RecordNlmRun(text, reading, there);
            EXPECT_EQ(got.result.outcome, expected.result.outcome);
            EXPECT_EQ(got.result.written, expected.result.written);
            EXPECT_EQ(got.events, expected.events);
            // Compared as a plain condition, so that a difference does not print whole lists of
            // records.
            EXPECT_TRUE(got.written == expected.written);
        }
    }
}

TEST(ImportPieces, ARecordWhoseLineEndsTheLastWholeBlockIsStillWritten) {
    // The first line, which starts the MEDLINE reading, ends exactly where the third 7-byte block
    // ends: nothing is left for a piece, and the record it began must still be ended and written.
    const std::string text = "PMID- 12345\nTI  - X\n\n";
    // The lines take 12, 8 and 1 bytes, 21 in all: exactly three blocks of 7 or seven blocks of 3.
    // A changed text must keep such a length, or the case is no longer tested.
    ASSERT_EQ(text.size(), 21u);
    for (const ImportReading reading : {ImportReading{.blockSize = 7}, ImportReading{.blockSize = 3}}) {
        const RecordedRun run = RecordNlmRun(text, reading);
        EXPECT_EQ(run.result.written, 1);
        ASSERT_EQ(run.written.size(), 1u);
        EXPECT_EQ(FieldText(run.written[0].Title), "X");
    }
    // One line of 14 bytes fills two blocks of 7; the record has a PMID and no title and must
    // still be written.
    const RecordedRun single = RecordNlmRun("PMID- 1234567\n", ImportReading{.blockSize = 7});
    EXPECT_EQ(single.result.written, 1);
}

TEST(ImportPieces, AnErrorEndingARunInPiecesLeavesTheFinishedReferencesInTheFile) {
    ImportRun run;
    // Reference 150 begins 2913 bytes into the text, well past the first piece of 1000. Later
    // pieces may already have been read by then, but nothing from them may reach the file.
    FailingHost host(run.store, 150);
    const std::string text = PubMedRecords(1, 400);
    ImportBytes input(text);
    const std::unique_ptr<ImportRules> rules = MakeImportRules(ImportFormat::Nlm);
    EXPECT_THROW(
        ImportPipeline(host, {.blockSize = 256, .pieceSize = 1000, .pieceBlockSize = 64}).Run(input, *rules),
        std::runtime_error);
    EXPECT_EQ(host.Unflushed(), 0u);
    EXPECT_EQ(Titles(ReadRecords(run.target)), ExpectedTitles(1, 149));
}

// A source whose reads fail from an offset on, once armed, as a failing disk would.
class FailingSource : public ImportSource {
public:
    FailingSource(std::string_view bytes, std::uint64_t failFrom) : bytes(bytes), failFrom(failFrom) {}
    std::size_t Read(std::uint64_t offset, char* buffer, std::size_t size) override {
        // The end of the requested range decides, not its start: with failFrom 4092, 256 bytes
        // from 3836 are still read, while 256 bytes from 3900 throw and deliver nothing.
        if (armed && offset + size > failFrom)
            throw std::runtime_error("read failed");
        return bytes.Read(offset, buffer, size);
    }
    // The full size is reported even when armed, so the pieces are laid out as for a sound input
    // and the failure comes from a read.
    std::optional<std::uint64_t> Size() const override { return bytes.Size(); }

    // Atomic because the importing thread sets it while other threads may be reading pieces.
    std::atomic<bool> armed = false;

private:
    ImportBytes bytes;
    std::uint64_t failFrom;
};

// Arms the source when the first record begins: after the first reading, before the pieces.
class ArmingHost : public ScriptedImportHost {
public:
    ArmingHost(ReferenceStore& store, FailingSource& source) : ScriptedImportHost(store), source(source) {}
    void ShowWaitCursor() override {
        // Set before the base class counts the cursor. Arming later in the run could let the
        // pieces be read without a failure.
        source.armed = true;
        ScriptedImportHost::ShowWaitCursor();
    }

private:
    FailingSource& source;
};

TEST(ImportPieces, AReadFailureInAPieceIsTheErrorAndTheReferencesBeforeItStay) {
    ImportRun run;
    const std::string text = PubMedRecords(1, 400);
    // The text has 8184 bytes, so reads fail from 4092 on, in the middle of the pieces. The source
    // is declared before the host because the host keeps a reference to it.
    FailingSource input(text, text.size() / 2);
    ArmingHost host(run.store, input);
    const std::unique_ptr<ImportRules> rules = MakeImportRules(ImportFormat::Nlm);
    EXPECT_THROW(
        ImportPipeline(host, {.blockSize = 256, .pieceSize = 1000, .pieceBlockSize = 64}).Run(input, *rules),
        std::runtime_error);
    EXPECT_EQ(host.Unflushed(), 0u);
    const std::vector<std::string> titles = Titles(ReadRecords(run.target));
    // How many references come before the failed read depends on how blocks and pieces fall, so
    // the test asks for some but not all, and for an unbroken run from T1.
    EXPECT_GT(titles.size(), 0u);
    EXPECT_LT(titles.size(), 400u);
    EXPECT_EQ(titles, ExpectedTitles(1, static_cast<int>(titles.size())));
}

} // namespace
