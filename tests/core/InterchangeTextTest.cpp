/*
 * Checks the reading of marked reference text into a record and the storing of a received
 * reference through a Session. The parsing tests call the free functions on records held in
 * memory. The storing tests work on real files in a scratch directory: each hands a reference to
 * the session, then compares the outcome, the store's state and the bytes read back from disk.
 * Where no file is open, the session falls back on tempfile.bib in the working directory, so the
 * fixture must change directory before a test runs.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include <string>
#include <vector>

#include "import/InterchangeText.h"
#include "session/Session.h"
#include "store/FileError.h"
#include "store/FileFaults.h"
#include "support/BibFixture.h"

namespace {

// One text with the fields it must give. The result defaults to Complete, so only the rows whose
// parse stops early name another one.
struct ParseCase {
    const char* name;
    std::string text;
    BibRecord expected;
    InterchangeParse result = InterchangeParse::Complete;
};

// Two modes alternate: text is skipped up to a dot, whose preceding character picks the field,
// then the value runs to the next slash. In "$p.123/4 t.T/" Pages gets 123, "4 " is skipped, and
// the t before the dot starts Title.
TEST(InterchangeText, ParsesFieldsAsTheHeaderAndValueModesDo) {
    const std::string longValue(300, 'x');
    // The zero-byte row passes its length, 9 + 1 + 8 = 18, because a string built from the bare
    // literal would end at the zero and never hold the second field.
    const std::vector<ParseCase> cases = {
        {"every header",
         "$a.Smith J, Doe K/t.Title of the paper/j.J Physiol/y.1990/v.45/i.3/p.123-9/",
         {{"Authors", "Smith J, Doe K"},
          {"Title", "Title of the paper"},
          {"Source", "J Physiol"},
          {"Year", "1990"},
          {"Volume", "45"},
          {"Issue", "3"},
          {"Pages", "123-9"}}},
        {"a value not ended by / is dropped", "$a.Smith/t.Title", {{"Authors", "Smith"}}},
        {"only the character before the . is the letter", "$xa.Smith/", {{"Authors", "Smith"}}},
        {"skipped text between fields", "$a.Smith/ junk y.1990/", {{"Authors", "Smith"}, {"Year", "1990"}}},
        {"upper case is unrecognised", "$A.Smith/", {}, InterchangeParse::UnrecognizedHeader},
        {"fields before an unrecognised header stay",
         "$a.Smith/q.x/t.Title/",
         {{"Authors", "Smith"}},
         InterchangeParse::UnrecognizedHeader},
        {"a . at the very start has no letter", ".Smith/", {}, InterchangeParse::UnrecognizedHeader},
        {"line breaks inside a value are dropped", "$a.Smi\r\nth/", {{"Authors", "Smith"}}},
        {"a / ends pages; the rest is skipped to the next .",
         "$p.123/4 t.T/",
         {{"Title", "T"}, {"Pages", "123"}}},
        {"a value may hold dots", "$t.A.B. C./", {{"Title", "A.B. C."}}},
        {"the last of repeated headers counts", "$y.1990/y.1991/", {{"Year", "1991"}}},
        {"values are cut to the field", "$y.19901/v.123456/", {{"Year", "1990"}, {"Volume", "1234"}}},
        {"a value keeps 255 characters", "$t." + longValue + "/", {{"Title", std::string(255, 'x')}}},
        {"the text ends at a zero byte", std::string("$a.Smith/\0t.Title/", 18), {{"Authors", "Smith"}}},
        {"empty text", "", {}},
    };
    for (const ParseCase& c : cases) {
        // A zeroed record for each row, so that a field left over from the row before can't show
        // up in the comparison.
        ReferenceRecord record{};
        EXPECT_EQ(ParseInterchangeText(c.text, record), c.result) << c.name;
        EXPECT_EQ(Fields(record), c.expected) << c.name;
    }
}

// The letter j fills Source, not Journal, which is why "Old J" survives beside "New Source". Only
// the fields named in the text are overwritten.
TEST(InterchangeText, LeavesFieldsTheTextDoesNotNameAsTheyWere) {
    ReferenceRecord record = MakeRecord({{"Authors", "Old"}, {"Journal", "Old J"}, {"Abstract", "Kept"}});
    ParseInterchangeText("$a.New/j.New Source/", record);
    EXPECT_EQ(Fields(record),
              (BibRecord{
                  {"Authors", "New"}, {"Source", "New Source"}, {"Journal", "Old J"}, {"Abstract", "Kept"}}));
}

// Two leading spaces put the dollar at index 2, the last place that counts; a third space moves it
// to index 3 and the marker is no longer seen.
TEST(InterchangeText, MarkerIsADollarInTheFirstThreeCharacters) {
    EXPECT_TRUE(HasInterchangeMarker("$a.x/"));
    EXPECT_TRUE(HasInterchangeMarker("  $a.x/"));
    EXPECT_FALSE(HasInterchangeMarker("   $a.x/"));
    EXPECT_FALSE(HasInterchangeMarker(""));
}

// Runs each test inside its own scratch directory, because tempfile.bib is looked up relative to
// the working directory.
class StoreReceivedReferenceTest : public ::testing::Test {
protected:
    ScratchDirectory directory;
    std::string previous;
    Session session;
    // Bound to the session's own store, so a test sees the state as it stands after each call. It
    // must be declared after session, which its initialiser uses.
    const ReferenceStore& store = session.Store();

    void SetUp() override {
        char buffer[4096];
        // Kept so that TearDown can put the whole test process back where it was; the working
        // directory is shared by all tests in it.
        previous = getcwd(buffer, sizeof buffer);
        ASSERT_EQ(chdir(directory.Path().c_str()), 0);
    }
    void TearDown() override {
        session.CloseFile();
        ASSERT_EQ(chdir(previous.c_str()), 0);
    }
    // Sends a reference with only Authors set, so a stored record reads back as that single field.
    Outcome Receive(const std::string& authors) {
        ReferenceRecord reference{};
        StoreField(reference.Authors, authors);
        return session.StoreReceivedReference(reference);
    }
};

// The second reference finds the file the first one opened and goes behind it. Indexes start at 0,
// so the second record is current at 1.
TEST_F(StoreReceivedReferenceTest, WithNoFileOpenCreatesTempfileAndAppendsLaterOnes) {
    Receive("First");
    EXPECT_TRUE(store.FileOpen);
    EXPECT_FALSE(store.NewItemPending);
    Receive("Second");
    EXPECT_EQ(ReadBib(directory.File("tempfile.bib")),
              (std::vector<BibRecord>{{{"Authors", "First"}}, {{"Authors", "Second"}}}));
    EXPECT_EQ(store.CurrentIndex, 1);
}

TEST_F(StoreReceivedReferenceTest, AnExistingTempfileIsAppendedToNotEmptied) {
    WriteBib(directory.File("tempfile.bib"), {{{"Authors", "Saved last week"}}});
    Receive("Poked");
    EXPECT_EQ(ReadBib(directory.File("tempfile.bib")),
              (std::vector<BibRecord>{{{"Authors", "Saved last week"}}, {{"Authors", "Poked"}}}));
}

// The stored reference is the current record, at the index its append returned: the window shows
// it and Save Item replaces it, never the record that was current before.
TEST_F(StoreReceivedReferenceTest, AppendsToTheOpenFileAndMakesItTheCurrentRecord) {
    WriteBib(directory.File("refs.bib"), {{{"Authors", "A"}}, {{"Authors", "B"}}});
    ASSERT_TRUE(session.Open(directory.File("refs.bib")).Done());
    ASSERT_TRUE(session.ShowRequestedRecord());
    // A and B hold indexes 0 and 1, so C must come back with 2.
    const Outcome stored = Receive("C");
    EXPECT_TRUE(stored.Done());
    EXPECT_EQ(stored.index, 2);
    EXPECT_EQ(store.CurrentIndex, 2);
    EXPECT_FALSE(store.NewItemPending);
    EXPECT_EQ(ReadBib(directory.File("refs.bib")).size(), 3u);
    EXPECT_EQ(ReadBib(directory.File("refs.bib")).back(), (BibRecord{{"Authors", "C"}}));
    // With a file already open, the fallback file must not be created at all.
    EXPECT_FALSE(std::ifstream(directory.File("tempfile.bib")).good());
}

// The count said there was room, but another writer took the last place before the append: the
// append's own check under the lock refuses it, and that is a full file, not an error that ends.
TEST_F(StoreReceivedReferenceTest, AFileFilledByAnotherWriterMeanwhileIsFull) {
    WriteBib(directory.File("refs.bib"), {{{"Authors", "A"}}});
    ASSERT_TRUE(session.Open(directory.File("refs.bib")).Done());
    // Armed only after the file is written and opened, so that the setup can't use up the fault.
    // The EFBIG raised by the append must come back as the outcome Full instead of an exception.
    FileFaults::Fail(FileOperation::Write, 1, EFBIG);
    const Outcome stored = Receive("B");
    FileFaults::Clear();
    EXPECT_EQ(stored.kind, Outcome::Kind::Full);
    // The refused reference stays pending as a new item, while the current index and the file keep
    // their old values.
    EXPECT_TRUE(store.NewItemPending);
    EXPECT_EQ(store.CurrentIndex, 0);
    EXPECT_EQ(ReadBib(directory.File("refs.bib")).size(), 1u);
}

TEST_F(StoreReceivedReferenceTest, AReadOnlyFileIsLeftAsItIsAndSaidSo) {
    WriteBib(directory.File("tempfile.bib"), {{{"Authors", "A"}}});
    // With no file open the session turns to tempfile.bib, which now grants no write permission.
    // The refusal is an outcome, not an exception, and the reference stays pending.
    ASSERT_EQ(chmod(directory.File("tempfile.bib").c_str(), 0444), 0);
    EXPECT_EQ(session.StoreReceivedReference({}).kind, Outcome::Kind::ReadOnly);
    EXPECT_EQ(ReadBib(directory.File("tempfile.bib")).size(), 1u);
    EXPECT_TRUE(store.NewItemPending);
}

TEST_F(StoreReceivedReferenceTest, ATempfileThatCannotBeOpenedIsReportedNotReplaced) {
    // A directory of that name exists but can't be opened as a file, so the session can neither
    // append to it nor create it. The error reaches the caller and the store is left with no file
    // open.
    ASSERT_EQ(mkdir(directory.File("tempfile.bib").c_str(), 0700), 0);
    EXPECT_THROW(Receive("X"), FileError);
    EXPECT_FALSE(store.FileOpen);
}

} // namespace
