/*
 * Runs a whole Session against real files in a scratch directory and checks each operation twice:
 * by what the call returns and by what is then on disk. The fixture makes the scratch directory
 * the working directory and creates and loads a style file there, so a test has only to open a
 * file and show a record before it formats. Later steps in a test build on the file, the shown
 * record and the clipboard left by earlier ones, so their order matters. Write failures are
 * injected through FileFaults and cleared again after the step under test. Observers defined here
 * record what the session announces, or unsubscribe one another while being told.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "StyleFixture.h"
#include "import/ImportSource.h"
#include "session/Session.h"
#include "store/AuxiliaryFiles.h"
#include "store/FileFaults.h"
#include "styles/StyleMessages.h"
#include "support/BibFixture.h"

namespace {

// A session in a scratch working directory, its style file holding one style that cites the title.
class SessionTest : public ::testing::Test {
protected:
    // Declared before the session, so it is destroyed after it: members go in reverse order, and
    // the session still has its directory while it is being torn down.
    ScratchDirectory directory;
    std::string previous;
    Session session;

    // The change of directory comes first because the style file is opened and created without a
    // path and so lands in the working directory. Each later line depends on the one before, hence
    // ASSERT throughout.
    void SetUp() override {
        char buffer[4096];
        previous = getcwd(buffer, sizeof buffer);
        ASSERT_EQ(chdir(directory.Path().c_str()), 0);
        // The scratch directory is new and holds no style file yet, so opening one has to report
        // false before it is created.
        ASSERT_FALSE(session.OpenStyleFile());
        session.CreateStyleFile();
        // The style is appended before LoadStyles because loading is what chooses the current
        // style. The name DEFAULT is preselected, which gives index 0 below; with no such name
        // nothing would be chosen and Format would answer NoStyle.
        session.Styles().Append(MakeStyle({.name = "DEFAULT", .descriptor = "T"}));
        session.LoadStyles();
        ASSERT_EQ(session.CurrentStyle, 0);
    }
    // Leaves the scratch directory before the members are destroyed. The working directory belongs
    // to the process, so without this the next test would start inside this test's directory.
    void TearDown() override { ASSERT_EQ(chdir(previous.c_str()), 0); }

    // Opens `name`, written with these titles, and shows its record `shown`.
    void OpenFile(const std::string& name, const std::vector<std::string>& titles, std::int32_t shown = 0) {
        std::vector<BibRecord> records;
        for (const std::string& title : titles) {
            records.push_back({{"Title", title}});
        }
        WriteBib(directory.File(name), records);
        // The titles become records 0, 1, 2 in the order given, so `shown` counts from zero. A
        // failed ASSERT returns from this helper only; the calling test goes on after it.
        ASSERT_TRUE(session.Open(directory.File(name)).Done());
        Show(shown);
    }
    // Showing takes two steps: the request sets only the index that is wanted, and the second call
    // reads that record and makes it the shown one. The store keeps the two indexes apart, so they
    // can differ between the steps.
    void Show(std::int32_t index) {
        session.RequestRecord(index);
        ASSERT_TRUE(session.ShowRequestedRecord());
    }
    // `record` as the shown item, a new one or one of the file.
    void ShowItem(const ReferenceRecord& record, bool newItem) {
        // The contents are set first and survive either call that follows. StartNewItem leaves the
        // item pending, which makes a plain Format refuse it with ItemMustBeSaved; DropItem takes
        // the pending state away so that it can be formatted.
        session.ChangeItem(record);
        if (newItem) {
            session.StartNewItem();
        } else {
            session.DropItem();
        }
    }
    // The project starts with exactly one record, so a later size of 1 means that nothing was
    // added and 2 means that one citation was. The opened file is moved into the session, which
    // holds it from then on.
    void OpenProject(const std::string& name) {
        WriteBib(directory.File(name), {{{"Title", "In the project"}}});
        ProjectFile project;
        ASSERT_TRUE(project.Open(directory.File(name)));
        session.StartProject(std::move(project));
    }
    // Reads the file again instead of asking the session, so the count is what really reached the
    // disk.
    std::size_t ProjectSize(const std::string& name) const { return ReadBib(directory.File(name)).size(); }
};

TEST_F(SessionTest, EachFormatFlagChangesOnlyItsOwnStep) {
    struct Case {
        const char* name;
        FormatFlags flags;
        bool project;
        bool newItemPending;
        ProjectAppend appended;
        bool clipboard;
        bool statusText;
    };
    // The rows differ from each other mainly in one flag. NoClipboard also empties the status
    // text, though the project still gets its record. ProjectExport formats an item that is still
    // pending and adds nothing to the open project. HoldProjectAppend reports Held and leaves the
    // project at one record.
    const Case cases[] = {
        {"plain", {}, false, false, ProjectAppend::None, true, true},
        {"quiet", {.Quiet = true}, false, false, ProjectAppend::None, true, false},
        {"with a project", {}, true, false, ProjectAppend::Appended, true, true},
        {"no clipboard", {.NoClipboard = true}, true, false, ProjectAppend::Appended, false, false},
        {"project export", {.ProjectExport = true}, true, true, ProjectAppend::None, true, true},
        {"held append", {.HoldProjectAppend = true}, true, false, ProjectAppend::Held, true, true},
    };
    OpenFile("refs.bib", {"Heart failure"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closed in each round before paper.pro is written anew, so that a case with a project
        // starts from one record and a case without one really has none open.
        session.CloseProject();
        if (c.project) {
            OpenProject("paper.pro");
        }
        // The style cites the title alone, so using the case name as title makes the expected
        // plain text equal to that name and different from the text of the round before.
        ShowItem(MakeRecord({{"Title", c.name}}), c.newItemPending);
        // Kept for the case without a clipboard, where the last text must not move: there it is
        // still "with a project", from the round before.
        const std::string lastBefore = session.Formatted().LastPlainText;

        const FormatResult result = session.Format(c.flags);
        ASSERT_TRUE(result.Formatted());
        EXPECT_EQ(result.PlainText, c.name);
        EXPECT_EQ(session.Formatted().PlainText, c.name);
        EXPECT_EQ(result.project, c.appended);
        if (c.project) {
            EXPECT_EQ(ProjectSize("paper.pro"), c.appended == ProjectAppend::Appended ? 2u : 1u);
        }
        if (c.clipboard) {
            EXPECT_EQ(result.clipboard, CitationClipboardData(c.name, RtfDocument(result.RtfText)));
            EXPECT_EQ(session.Formatted().LastPlainText, c.name);
        } else {
            EXPECT_TRUE(result.clipboard.empty());
            EXPECT_EQ(session.Formatted().LastPlainText, lastBefore);
        }
        EXPECT_EQ(result.statusText, c.statusText ? ExportingStatusText : "");
    }
}

TEST_F(SessionTest, ARefusedFormatChangesNothingAndAProjectThatCannotTakeItIsSaid) {
    OpenFile("refs.bib", {"Heart failure"});
    ASSERT_TRUE(session.Format({}).Formatted());
    OpenProject("paper.pro");

    // A pending item is tried with a style chosen and a project open, so the pending state is the
    // only reason left for the refusal.
    ShowItem(MakeRecord({{"Title", "Not saved"}}), true);
    FormatResult result = session.Format({});
    EXPECT_EQ(result.status, FormatStatus::ItemMustBeSaved);
    EXPECT_TRUE(result.clipboard.empty());
    EXPECT_TRUE(result.statusText.empty());
    session.DropItem();
    // The item was dropped first, so that the missing style is now the only thing to refuse.
    session.CurrentStyle = NoStyleChosen;
    EXPECT_EQ(session.Format({}).status, FormatStatus::NoStyle);
    // Still the text of the one Format that succeeded at the start; neither refusal touched it or
    // the project.
    EXPECT_EQ(session.Formatted().LastPlainText, "Heart failure");
    EXPECT_EQ(ProjectSize("paper.pro"), 1u);

    // A read-only project is not written; the citation still reaches the clipboard.
    session.CurrentStyle = 0;
    // The project is closed before its mode is changed and then opened afresh, so that the new
    // opening meets the read-only mode. AsAllowed lets that succeed where the file can only be
    // read.
    session.CloseProject();
    ASSERT_EQ(chmod(directory.File("paper.pro").c_str(), 0444), 0);
    ProjectFile readOnly;
    ASSERT_TRUE(readOnly.Open(directory.File("paper.pro"), FileAccess::AsAllowed));
    session.StartProject(std::move(readOnly));
    result = session.Format({});
    EXPECT_EQ(result.project, ProjectAppend::ReadOnly);
    EXPECT_FALSE(result.clipboard.empty());
    EXPECT_EQ(ProjectSize("paper.pro"), 1u);
}

TEST_F(SessionTest, ExportToFileAppendsTheCitationAndATaggedExportCollectsInTheOrderGiven) {
    OpenFile("refs.bib", {"One", "Two", "Three"}, 1);
    session.OpenExportFile(directory.File("out.ref"));
    ASSERT_TRUE(session.ExportToFile({}).Formatted());
    // Closed before it is read back. A citation is followed by two line ends, so "Two" makes 3 + 4
    // = 7 bytes.
    session.CloseExportFile();
    EXPECT_EQ(ReadBytes(directory.File("out.ref")), "Two\r\n\r\n");

    std::vector<FormatResult> reported;
    // Record 2 comes before record 0, and the shown record 1 is left out. An export in file order,
    // or one that took in the shown record, would give a different text.
    const std::int32_t tagged[] = {2, 0};
    const ReferenceRecord shown = session.Store().CurrentRecord;
    const TaggedExport exported =
        session.ExportTagged(tagged, [&](const FormatResult& result) { reported.push_back(result); });
    ASSERT_TRUE(exported.complete);
    // Within a tagged export each citation ends in a single line end, unlike the two written to
    // the export file above.
    EXPECT_EQ(exported.PlainText, "Three\r\nOne\r\n");
    EXPECT_EQ(exported.RtfDocument, std::string(RtfDocumentStart) + RtfParagraph("Three") +
                                        RtfParagraph("One") + std::string(RtfDocumentEnd));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_TRUE(reported[0].clipboard.empty()); // the texts are collected, not put one by one
    EXPECT_EQ(session.Store().CurrentRecord, shown);
    // The export uses the request index to walk the tagged records and leaves it at the last one,
    // 0, while the shown record and its index are still those of record 1.
    EXPECT_EQ(session.Store().RequestedIndex, 0);
    EXPECT_EQ(session.Store().CurrentIndex, 1);

    // More than the buffers hold: nothing at all.
    std::vector<std::string> longTitles(40, std::string(500, 'x'));
    session.CloseFile();
    OpenFile("long.bib", longTitles);
    std::vector<std::int32_t> all;
    for (std::int32_t i = 0; i < 40; ++i) {
        all.push_back(i);
    }
    // 40 titles of 500 characters come to 20,000 characters before any line ends. An overflow is
    // told by `complete`, and the text comes back empty, not cut to the part that fitted.
    const TaggedExport tooMany = session.ExportTagged(all, [](const FormatResult&) {});
    EXPECT_FALSE(tooMany.complete);
    EXPECT_TRUE(tooMany.PlainText.empty());
}

TEST_F(SessionTest, TheRecordClipboardCarriesARecordToAnotherSession) {
    OpenFile("refs.bib", {"One", "Two"}, 1);
    session.CopyRecord();

    // The two sessions share no object. The record passes through the file at
    // RecordClipboardPath(), which this one has to read before it has anything in its own store.
    Session other;
    EXPECT_TRUE(other.ReadRecordClipboard());
    EXPECT_EQ(Fields(other.Store().RecordClipboard), (BibRecord{{"Title", "Two"}}));

    // Onto a shown record it replaces it; onto a new item it is added.
    ASSERT_TRUE(session.ReadRecordClipboard());
    Show(0);
    EXPECT_TRUE(session.PasteRecord().Done());
    session.StartNewItem();
    EXPECT_TRUE(session.PasteRecord().Done());
    // The file held two records, so the added one gets index 2 and becomes the shown one. The
    // contents go from One, Two to Two, Two by the first paste and to three times Two by the
    // second.
    EXPECT_EQ(session.Store().CurrentIndex, 2);
    EXPECT_EQ(ReadBib(directory.File("refs.bib")),
              (std::vector<BibRecord>{{{"Title", "Two"}}, {{"Title", "Two"}}, {{"Title", "Two"}}}));

    // A clipboard file cut short to nothing holds nothing to paste.
    WriteBytes(RecordClipboardPath(), "");
    EXPECT_FALSE(other.ReadRecordClipboard());
}

// Another program cut the file short under the shown record: its place is gone, so the pasted
// record is added at the end instead of being written past it.
TEST_F(SessionTest, APasteOntoARecordWhosePlaceIsGoneAddsIt) {
    OpenFile("refs.bib", {"One", "Two", "Three"}, 2);
    session.CopyRecord();
    // Exactly one record's length is kept, so record 0 stays whole and the count drops from 3 to
    // 1. The shown index 2 now lies beyond the end, while the copy of "Three" was made before the
    // cut.
    ASSERT_EQ(::truncate(directory.File("refs.bib").c_str(), ReferenceRecordSize), 0);

    ASSERT_TRUE(session.ReadRecordClipboard());
    EXPECT_TRUE(session.PasteRecord().Done());
    // The record lands at the first free index, 1. Written at its old index 2 it would have left a
    // record-sized hole before it.
    EXPECT_EQ(session.Store().CurrentIndex, 1);
    EXPECT_EQ(ReadBib(directory.File("refs.bib")),
              (std::vector<BibRecord>{{{"Title", "One"}}, {{"Title", "Three"}}}));
}

TEST_F(SessionTest, EveryFileHeldOpenIsInUseUnderAnyNameButTheOneReplaced) {
    OpenFile("refs.bib", {"One"});
    OpenProject("paper.pro");
    session.OpenExportFile(directory.File("out.ref"));
    // Copying a record brings the clipboard file into play, so that it can be tested with the
    // others.
    session.CopyRecord();
    const std::string held[] = {directory.File("refs.bib"), directory.File("paper.pro"),
                                directory.File("revirir.st1"), directory.File("out.ref"),
                                RecordClipboardPath()};
    for (const std::string& file : held) {
        SCOPED_TRACE(file);
        const std::string alias = directory.File("alias");
        // create_symlink fails where the name exists, so the link of the round before has to go
        // first. The link has a path of its own but leads to the held file, so comparing names
        // alone would miss it.
        std::filesystem::remove(alias);
        std::filesystem::create_symlink(file, alias);
        EXPECT_TRUE(session.FileInUse(alias));
        // The second argument names the file that is going to be replaced. That one does not count
        // as in use, even when it is reached through the alias.
        EXPECT_FALSE(session.FileInUse(alias, file));
    }
    EXPECT_EQ(session.FilesInUse().size(), 6u); // the style file by its path and by its name
    EXPECT_FALSE(session.FileInUse(directory.File("other.ref")));
}

TEST_F(SessionTest, AReceivedReferenceIsNotWrittenIntoATempfileThatIsAFileInUse) {
    // No reference file is opened here, so a received reference goes to tempfile.bib in the
    // working directory. The loop makes that name lead to a file the session already holds.
    OpenProject("paper.pro");
    session.OpenExportFile(directory.File("out.ref"));
    const ReferenceRecord poked = MakeRecord({{"Authors", "Poked"}});
    for (const char* target : {"paper.pro", "out.ref", "revirir.st1"}) {
        SCOPED_TRACE(target);
        // Removing a link takes away the link and not the file it leads to, so the project, the
        // export file and the style file outlive the loop. Where nothing is there, as in the first
        // round, the call just returns false.
        std::filesystem::remove(directory.File("tempfile.bib"));
        std::filesystem::create_symlink(directory.File(target), directory.File("tempfile.bib"));
        const std::string before = ReadBytes(directory.File(target));
        EXPECT_EQ(session.StoreReceivedReference(poked).kind, Outcome::Kind::InUse);
        EXPECT_EQ(ReadBytes(directory.File(target)), before);
        // The refusal comes without tempfile.bib being left open as the session's reference file;
        // otherwise the next round would no longer test the same path.
        EXPECT_FALSE(session.Store().FileOpen);
    }
    std::filesystem::remove(directory.File("tempfile.bib"));
    EXPECT_TRUE(session.StoreReceivedReference(poked).Done());
    EXPECT_EQ(ReadBib(directory.File("tempfile.bib")), (std::vector<BibRecord>{{{"Authors", "Poked"}}}));
}

// A full disk: each single-record write says why and leaves what it wrote to, and what the session
// holds, as it was.
TEST_F(SessionTest, AFailedWriteLeavesTheClipboardsTheShownRecordAndTheProjectAsTheyWere) {
    OpenFile("refs.bib", {"One", "Two"});
    session.CopyRecord();
    const ReferenceStore& store = session.Store();
    // The clipboard holds "One" and the shown record is now "Two". As they differ, a failed copy
    // or paste that changed either one would show in the checks below.
    Show(1);
    // Makes the first write from here on fail as on a full disk, runs the operation and expects
    // both the Unwritten outcome and an error that vouches for the file. The fault is cleared so
    // that it cannot hit a later step.
    const auto expectUnchanged = [](const std::function<Outcome()>& write) {
        FileFaults::Fail(FileOperation::Write, 1, ENOSPC);
        const Outcome outcome = write();
        ASSERT_EQ(outcome.kind, Outcome::Kind::Unwritten);
        EXPECT_TRUE(outcome.error->LeftFileUnchanged()) << outcome.error->what();
        FileFaults::Clear();
    };

    expectUnchanged([&] { return session.CopyRecord(); });
    // The copy that failed was of "Two". Both the clipboard in memory and the one on disk must
    // still hold "One", so memory may not be changed ahead of the write.
    EXPECT_EQ(Fields(store.RecordClipboard), (BibRecord{{"Title", "One"}}));
    EXPECT_EQ(ReadBib(RecordClipboardPath()), (std::vector<BibRecord>{{{"Title", "One"}}}));

    ASSERT_TRUE(session.ReadRecordClipboard());
    expectUnchanged([&] { return session.PasteRecord(); });
    EXPECT_EQ(Fields(store.CurrentRecord), (BibRecord{{"Title", "Two"}}));
    // From here the paste would add a record instead of replacing one. After the failure the index
    // is still 1 and the file still has two records.
    session.StartNewItem();
    expectUnchanged([&] { return session.PasteRecord(); });
    EXPECT_EQ(store.CurrentIndex, 1);
    EXPECT_EQ(ReadBib(directory.File("refs.bib")),
              (std::vector<BibRecord>{{{"Title", "One"}}, {{"Title", "Two"}}}));

    // The citation is made all the same; the project is not changed.
    session.DropItem();
    OpenProject("paper.pro");
    // Set only after the project has been written and opened, so that the write that fails is the
    // one adding the citation.
    FileFaults::Fail(FileOperation::Write, 1, ENOSPC);
    const FormatResult result = session.Format({});
    FileFaults::Clear();
    EXPECT_TRUE(result.Formatted());
    EXPECT_FALSE(result.clipboard.empty());
    EXPECT_EQ(result.project, ProjectAppend::Failed);
    EXPECT_EQ(result.projectError,
              "Write failed on " + directory.File("paper.pro") + ": No space left on device");
    EXPECT_EQ(ProjectSize("paper.pro"), 1u);
}

// A sync tool renamed its copy over the library, or it was removed: the session opens what the name
// names now, or keeps what it holds.
TEST_F(SessionTest, AFileReplacedUnderTheSessionIsOpenedAgainByItsName) {
    OpenFile("refs.bib", {"One", "Two", "Three"}, 2);
    const ReferenceStore& store = session.Store();
    EXPECT_EQ(session.FollowReplacedFile(), FileFollowed::Same);

    WriteBib(directory.File(".refs.bib.sync"), {{{"Title", "Synced"}}});
    // The rename puts a different file under the name, while the session still has the old one
    // open. Only a comparison of the open file with what the name leads to can tell them apart.
    ASSERT_EQ(std::rename(directory.File(".refs.bib.sync").c_str(), directory.File("refs.bib").c_str()), 0);
    EXPECT_EQ(session.FollowReplacedFile(), FileFollowed::Reopened);
    EXPECT_EQ(store.file.Path(), directory.File("refs.bib"));
    EXPECT_EQ(store.file.Count(), 1);
    EXPECT_EQ(store.CurrentIndex, 2); // for the window to fit to the file
    session.StartNewItem();
    // Saved into the old file, the item would have got index 3, in a file that no name leads to
    // any more. Index 1 shows that it followed the one record of the new file.
    EXPECT_EQ(session.SaveItem(MakeRecord({{"Title", "Added"}})).index, 1);
    EXPECT_EQ(ReadBib(directory.File("refs.bib")),
              (std::vector<BibRecord>{{{"Title", "Synced"}}, {{"Title", "Added"}}}));
    EXPECT_EQ(session.FollowReplacedFile(), FileFollowed::Same);

    ASSERT_EQ(std::remove(directory.File("refs.bib").c_str()), 0);
    EXPECT_EQ(session.FollowReplacedFile(), FileFollowed::Gone);
    // A removed file can still be read through the handle that has it open, so the session loses
    // nothing by keeping it.
    EXPECT_EQ(Fields(store.file.RecordAt(1)), (BibRecord{{"Title", "Added"}}));
}

// What the windows that show the file and the project are told: each change once it is made, and
// nothing for an operation that was refused or cancelled.
class ChangeLog final : public SessionObserver {
public:
    std::vector<std::string> seen;

    // Turns each change into one short line, so that a test can compare a whole sequence at once.
    // The record itself is read only for an added or replaced one; the other kinds use the index,
    // the count or nothing.
    void SessionChanged(const SessionChange& change) override {
        using Kind = SessionChange::Kind;
        switch (change.kind) {
        case Kind::RecordAdded:
        case Kind::RecordReplaced:
            seen.push_back(std::string(change.kind == Kind::RecordAdded ? "added " : "replaced ") +
                           std::to_string(change.index) + " " + std::string(FieldText(change.record->Title)));
            break;
        case Kind::RecordDeleted:
            seen.push_back("deleted " + std::to_string(change.index));
            break;
        case Kind::RecordsAppended:
            // The index is that of the first new record: "appended 2 from 4" stands for records 4
            // and 5.
            seen.push_back("appended " + std::to_string(change.count) + " from " +
                           std::to_string(change.index));
            break;
        case Kind::FileOpened:
            seen.push_back("opened");
            break;
        case Kind::FileReplaced:
            seen.push_back("file replaced");
            break;
        case Kind::FileClosed:
            seen.push_back("closed");
            break;
        case Kind::ProjectChanged:
            seen.push_back("project");
            break;
        }
    }
    // Hands over the lines and empties the list, so each expectation covers only what happened
    // since the one before.
    std::vector<std::string> Take() { return std::exchange(seen, {}); }
};

struct NobodyToAsk final : ImportUser {
    void ShowMessage(std::string_view, std::string_view) override {}
};

// Cancels at the first question, before any work is done. A plain WorkProgress, as used further
// down, lets the work run to its end.
struct CancelAtOnce final : WorkProgress {
    bool Cancelled() override { return true; }
};

using Lines = std::vector<std::string>;

TEST_F(SessionTest, EveryChangeIsAnnouncedOnceItIsMadeAndNothingThatWasRefused) {
    ChangeLog log;
    session.Subscribe(log);
    OpenFile("refs.bib", {"One", "Two", "Three"}, 1);
    EXPECT_EQ(log.Take(), Lines{"opened"});

    // Save Item and Paste Record replace the shown record or add a new item; a poke adds.
    EXPECT_TRUE(session.SaveItem(MakeRecord({{"Title", "Two again"}})).Done());
    ASSERT_TRUE(session.CopyRecord().Done());
    session.StartNewItem();
    EXPECT_TRUE(session.SaveItem(MakeRecord({{"Title", "Four"}})).Done());
    ASSERT_TRUE(session.ReadRecordClipboard());
    Show(0);
    EXPECT_TRUE(session.PasteRecord().Done());
    EXPECT_TRUE(session.StoreReceivedReference(MakeRecord({{"Title", "Poked"}})).Done());
    // The file starts as One, Two, Three with record 1 shown. The save replaces record 1, the new
    // item becomes 3, the paste goes onto record 0 and the received reference becomes 4. Copying,
    // reading the clipboard and showing a record add no line.
    EXPECT_EQ(log.Take(),
              (Lines{"replaced 1 Two again", "added 3 Four", "replaced 0 Two again", "added 4 Poked"}));

    // Another writer filled the file meanwhile: Save Item, Paste Record and a poke are refused alike.
    for (const std::function<Outcome()>& store : std::vector<std::function<Outcome()>>{
             [&] {
                 return session.SaveItem(MakeRecord({{"Title", "Lost"}}));
             },
             [&] { return session.PasteRecord(); },
             [&] {
                 return session.StoreReceivedReference(MakeRecord({{"Title", "Lost"}}));
             }}) {
        session.StartNewItem();
        // EFBIG from a write is reported as Full, where ENOSPC gives Unwritten. The item stays
        // pending after the refusal, so what was typed can still be saved elsewhere.
        FileFaults::Fail(FileOperation::Write, 1, EFBIG);
        EXPECT_EQ(store().kind, Outcome::Kind::Full);
        FileFaults::Clear();
        EXPECT_TRUE(session.Store().NewItemPending);
    }
    // A cancelled delete leaves the file as it was.
    Show(2);
    CancelAtOnce cancel;
    EXPECT_EQ(session.DeleteShownRecord(cancel).kind, Outcome::Kind::Cancelled);
    // Covers the three refused writes as well as the cancelled delete, since the log was last
    // emptied before them.
    EXPECT_EQ(log.Take(), Lines{});

    WorkProgress quiet;
    EXPECT_TRUE(session.DeleteShownRecord(quiet).Done());
    EXPECT_EQ(session.Store().RequestedIndex, 1);
    WriteBib(directory.File("more.bib"), {{{"Title", "Five"}}, {{"Title", "Six"}}});
    EXPECT_EQ(session.AppendFile(directory.File("more.bib")).index, 2);
    NobodyToAsk nobody;
    ImportBytes input("TI  - Seven\r\nTI  - Eight\r\n");
    EXPECT_EQ(session.Import(input, ImportFormat::Nlm, nobody).written, 2);
    // Five records less the deleted one leave 4, so the appended file starts at 4 and the import
    // at 6, which makes 8 in all. An append is announced once for the whole batch and not once per
    // record.
    EXPECT_EQ(log.Take(), (Lines{"deleted 2", "appended 2 from 4", "appended 2 from 6"}));
    EXPECT_EQ(ReadBib(directory.File("refs.bib")).size(), 8u);

    WriteBib(directory.File(".refs.bib.sync"), {{{"Title", "Synced"}}});
    ASSERT_EQ(std::rename(directory.File(".refs.bib.sync").c_str(), directory.File("refs.bib").c_str()), 0);
    EXPECT_EQ(session.FollowReplacedFile(), FileFollowed::Reopened);
    session.CloseFile();
    // Opening the replaced file again is announced as a single change, not as a closing followed
    // by an opening.
    EXPECT_EQ(log.Take(), (Lines{"file replaced", "closed"}));

    // The project: what changes its references, or its file.
    OpenProject("paper.pro");
    ShowItem(MakeRecord({{"Title", "Cited"}}), false);
    EXPECT_EQ(session.Format({}).project, ProjectAppend::Appended);
    EXPECT_TRUE(session.PasteAtEndOfProject().Done());
    EXPECT_TRUE(session.CutFromProject(0).Done());
    EXPECT_TRUE(session.SaveProjectAs(directory.File("moved.pro")).Done());
    EXPECT_EQ(log.Take(), (Lines{"project", "project", "project", "project"}));

    // The log is a local and is destroyed before the fixture's session, so the session must not
    // keep hold of it. The open below succeeds and would otherwise have added "opened".
    session.Unsubscribe(log);
    session.StartNewItem();
    EXPECT_EQ(session.Open(directory.File("refs.bib")).kind, Outcome::Kind::Done);
    EXPECT_EQ(log.Take(), Lines{});
}

// An observer that closes another window while it is told of a change: the other one is not told.
TEST_F(SessionTest, AnObserverUnsubscribedDuringAnAnnouncementIsNotCalled) {
    // Counts its calls and, when `other` is set, unsubscribes that observer from inside the
    // announcement, while the session is still going through its observers.
    struct Closing final : SessionObserver {
        Session& session;
        SessionObserver* other = nullptr;
        int calls = 0;
        explicit Closing(Session& session) : session(session) {}
        void SessionChanged(const SessionChange&) override {
            ++calls;
            if (other) {
                session.Unsubscribe(*other);
            }
        }
    };
    Closing first(session), second(session);
    first.other = &second;
    session.Subscribe(first);
    session.Subscribe(second);
    session.Subscribe(first); // once only
    // No file is open, yet closing announces a change, which is all this test needs. Observers are
    // told in the order they subscribed, so the first one has removed the second before its turn
    // comes.
    session.CloseFile();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    // Both observers are locals that die before the session; the second has already been taken off
    // by the first.
    session.Unsubscribe(first);
}

} // namespace

// A BibTeX or PubMed file named as a reference file is text, not records: it is neither opened (a
// save would write over it) nor appended (its text would come in as records), and stays as it was.
// A file of records, or an empty one, opens as before.
TEST_F(SessionTest, ATextFileIsNeitherOpenedNorAppendedAsRecords) {
    std::string bibtex = "@article{smith1990,\n  author = {Smith, J.},\n  title = {Heart},\n}\n";
    // Padded with comment lines of 73 bytes to at least three record lengths, so that by its size
    // alone the file could pass for several records. The refusal has to come from its contents.
    while (bibtex.size() < 3 * ReferenceRecordSize) {
        bibtex += "% " + std::string(70, '-') + "\n";
    }
    const std::string text = directory.File("library.bib");
    WriteBytes(text, bibtex);

    EXPECT_EQ(session.Open(text).kind, Outcome::Kind::NotRecords);
    EXPECT_FALSE(session.Store().FileOpen);

    OpenFile("refs.bib", {"One"});
    EXPECT_EQ(session.AppendFile(text).kind, Outcome::Kind::NotRecords);
    // The open file still has its one record, so the text was refused before any part of it was
    // added.
    EXPECT_EQ(session.Store().file.Count(), 1);
    EXPECT_EQ(ReadBytes(text), bibtex);

    WriteBytes(directory.File("empty.bib"), "");
    EXPECT_TRUE(session.Open(directory.File("empty.bib")).Done());
    EXPECT_TRUE(session.Open(directory.File("refs.bib")).Done());
}
