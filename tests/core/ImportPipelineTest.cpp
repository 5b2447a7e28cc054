#include "import/ImportFormat.h"
#include "import/Substrings.h"
#include "store/FileFaults.h"
#include "store/ReferenceFile.h"

#include "core/ImportTestHost.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(ImportSubstrings, PositionsCountFromOne) {
    EXPECT_EQ(Position('x', "abc"), 0);
    EXPECT_EQ(Position("bc", "abc"), 2);
    EXPECT_EQ(Substring("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Substring("abcdef", -4, 2), "ab");
    EXPECT_EQ(Substring("abcdef", 3, -1), "");
    EXPECT_EQ(Substring("abcdef", 5, 10), "ef");
    EXPECT_EQ(Substring("abcdef", 7, 1), "");
    EXPECT_EQ(TextFrom("abcdef", 4), "def");
}

TEST(ImportTarget, AskedAtTheFirstWriteAndAgainAfterCancel) {
    // Three NLM references: the first is lost to Cancel, the second creates the target.
    ImportRun run(false);
    const std::string target = run.scratch.File("new");
    run.host.targetAnswers = {std::nullopt, target};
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
    WriteBib(run.target, {{{"Title", "Already there"}}});
    const ImportResult result = run.Import("TI  - New\r\n", ImportFormat::Nlm);
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(run.Records(), (std::vector<BibRecord>{{{"Title", "Already there"}}, {{"Title", "New"}}}));
    EXPECT_EQ(run.host.recordsShown, 1);
    EXPECT_EQ(run.host.waitCursors, 0); // NLM shows it at "AU" lines only
}

TEST(ImportPipeline, EmptyInputWritesNothingButShowsTheFirstRecordOfAFullFile) {
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled);
        ImportRun run;
        if (filled)
            WriteBib(run.target, {{{"Title", "Kept"}}});
        const ImportResult result = run.Import("", ImportFormat::Nlm);
        EXPECT_EQ(result.written, 0);
        EXPECT_EQ(run.host.recordsShown, filled ? 1 : 0);
        EXPECT_EQ(run.Records().size(), filled ? 1u : 0u);
    }
}

TEST(ImportPipeline, MissingInputFileSaysFileNotFound) {
    ImportRun run;
    const ImportResult result = ImportFile(run.scratch.File("missing.lit"), ImportFormat::Nlm, run.host);
    EXPECT_EQ(result.outcome, ImportOutcome::InputNotFound);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"File Not Found | ...Sorry"});
    // A directory is no input file either.
    ImportFile(run.scratch.Path(), ImportFormat::Nlm, run.host);
    EXPECT_EQ(run.host.messages.size(), 2u);
}

TEST(ImportPipeline, ReferencesDoNotInheritTheShownRecord) {
    // A book shown when the import begins must not make the imported articles books.
    ImportRun run;
    run.store.CurrentRecord = MakeRecord({{"Editor", "Ed"},
                                          {"Publisher", "Pub"},
                                          {"City", "Town"},
                                          {"Abstract", "Shown abstract"},
                                          {"Volume", "99"}});
    run.Import("Smith J. A title. J Physiol. 1990;45:123-9.\r\n", ImportFormat::Formatted);
    const auto records = run.Records();
    ASSERT_EQ(records.size(), 1u);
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
    explicit CountingHost(std::int32_t start) : count(start) {}
    std::int32_t count;
    std::vector<std::string> titles, messages;
    bool FileOpen() const override { return true; }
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
        CountingHost host(MaxRecords - 2);
        std::string text;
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
    EXPECT_EQ(ImportStatusText(result), "1 reference imported");
    result.written = 3;
    result.skippedLines = 2;
    EXPECT_EQ(ImportStatusText(result), "3 references imported, 2 lines skipped");
}

// Every field of every record written ends inside its field with a zero byte.
void ExpectTerminatedFields(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size() % ReferenceRecordSize, 0u);
    for (std::size_t at = 0; at < bytes.size(); at += ReferenceRecordSize) {
        for (const ReferenceField& field : ReferenceFields)
            EXPECT_EQ(bytes[at + field.offset + field.size - 1], '\0') << field.name;
    }
}

TEST(ImportMalformed, NeverCrashesNeverOverrunsAndKeepsTheRecordsThere) {
    std::mt19937 random(1234);
    std::string garbage(100000, '\0');
    for (char& c : garbage)
        c = static_cast<char>(random());
    std::string taggedGarbage;
    for (int i = 0; i < 1000; ++i) {
        static const char* tags[] = {"AU  - ", "TI  - ", "MH  - ", "SO  - ", "AB  - ",
                                     "      ", "PMID- ", "AU ",    "TI ",    "SO ",
                                     "MJ  ",   "  ",     "AU: ",   "JN: ",   "AB: ",
                                     "AU-",    "TI-",    "JO-",    ".",      "A. B. C. 1999;(:)"};
        taggedGarbage += tags[random() % 20];
        taggedGarbage += std::string(random() % 400, "x-;.:()/ 19 20"[random() % 14]);
        taggedGarbage += "\r\n\n\r"[random() % 3];
    }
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

std::vector<std::string> ExpectedTitles(int first, int n) {
    std::vector<std::string> titles;
    for (int i = first; i < first + n; ++i)
        titles.push_back("T" + std::to_string(i));
    return titles;
}

TEST(ImportBatches, ManyBatchesArriveWholeAndInOrderAfterTheRecordsThere) {
    const int n = 3 * static_cast<int>(StoreImportHost::BatchRecords) + 5;
    ImportRun run;
    WriteBib(run.target, {{{"Title", "T0"}}});
    const ImportResult result = run.Import(PubMedRecords(1, n), ImportFormat::Nlm);
    EXPECT_EQ(result.written, n);
    EXPECT_EQ(run.host.Unflushed(), 0u);
    EXPECT_EQ(Titles(ReadRecords(run.target)), ExpectedTitles(0, n + 1));
    EXPECT_EQ(run.host.recordsShown, 1);
}

TEST(ImportBatches, ReferencesWaitingInMemoryCountTowardsTheRecordLimit) {
    // A sparse file of MaxRecords - 70 records: the limit falls inside the second batch.
    ImportRun run(false);
    WriteBytes(run.target, "");
    ASSERT_EQ(::truncate(run.target.c_str(), static_cast<off_t>(MaxRecords - 70) * 4442), 0);
    ASSERT_TRUE(run.store.file.OpenExisting(run.target));
    run.store.FileOpen = true;
    const ImportResult result = run.Import(PubMedRecords(1, 200), ImportFormat::Nlm);
    EXPECT_EQ(result.outcome, ImportOutcome::FileFull);
    EXPECT_EQ(result.written, 70);
    ASSERT_EQ(run.host.messages.size(), 1u); // which checks that all 70 were on disk by then
    EXPECT_EQ(run.store.file.Count(), MaxRecords);
    EXPECT_EQ(FieldText(run.store.file.ReadRecord(MaxRecords - 1).Title), "T70");
}

// Stops the run with an error that has nothing to do with the file, at the nth reference.
class FailingHost : public ScriptedImportHost {
public:
    FailingHost(ReferenceStore& store, int failAt) : ScriptedImportHost(store), failAt(failAt) {}
    void WriteReference(const ReferenceRecord& reference) override {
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
    EXPECT_THROW(ImportText(PubMedRecords(1, 20), ImportFormat::Nlm, host), std::runtime_error);
    EXPECT_EQ(host.Unflushed(), 0u);
    EXPECT_EQ(Titles(ReadRecords(run.target)), ExpectedTitles(1, 9));
}

TEST(ImportBatches, AFailedBatchWriteIsTheErrorAndEarlierBatchesStay) {
    const int batch = static_cast<int>(StoreImportHost::BatchRecords);
    struct Case {
        const char* name;
        std::function<void()> arm;
        std::size_t bytesOnDisk;
    };
    const Case cases[] = {
        {"full disk at the second batch", [] { FileFaults::Fail(FileOperation::Write, 2, ENOSPC); },
         static_cast<std::size_t>(batch) * 4442},
        {"second batch cut short", [] { FileFaults::ShortWrite(2, 3 * 4442 + 100); },
         static_cast<std::size_t>(batch + 3) * 4442 + 100},
        {"last, partial batch fails at the end", [] { FileFaults::Fail(FileOperation::Write, 3, EIO); },
         2 * static_cast<std::size_t>(batch) * 4442},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportRun run;
        c.arm();
        EXPECT_THROW(run.Import(PubMedRecords(1, 2 * batch + 10), ImportFormat::Nlm), FileError);
        FileFaults::Clear();
        EXPECT_EQ(run.host.Unflushed(), 0u);
        EXPECT_EQ(run.host.recordsShown, 0);
        run.store.file.Close();
        EXPECT_EQ(ReadBytes(run.target).size(), c.bytesOnDisk);
        const std::vector<ReferenceRecord> records = ReadRecords(run.target);
        EXPECT_EQ(Titles(records), ExpectedTitles(1, static_cast<int>(records.size())));
    }
}

} // namespace
