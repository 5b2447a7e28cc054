/*
 * Checks where the record clipboard file lies, who may enter its directory, that a record passes
 * through it from one store to another, and what a fresh ReferenceStore holds. The path comes from
 * XDG_DATA_HOME, or from HOME when that is unset, empty or relative, so the path tests set these
 * variables through ScopedEnvironment. The environment belongs to the whole process, and the
 * destructor restores it so that later tests find it as it was.
 */
#include "store/AuxiliaryFiles.h"
#include "store/ReferenceFile.h"
#include "store/ReferenceStore.h"

#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

// Sets or unsets a variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name(name) {
        // Copied into a string before the change, because the text getenv points to may not
        // survive setenv.
        if (const char* old = std::getenv(name))
            saved = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (saved)
            ::setenv(name, saved->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    // Only the pointer is kept and the destructor uses it again, so the name must outlive the
    // object; the tests pass literals.
    const char* name;
    // Empty when the variable was not set, which differs from set to "": the first is unset again,
    // the second set back to "".
    std::optional<std::string> saved;
};

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // The mask drops the file type but keeps the set-id and sticky bits, so a comparison with 0700
    // fails on those too.
    return status.st_mode & 07777;
}

TEST(RecordClipboardPath, FollowsTheDataHome) {
    ScratchDirectory scratch;
    struct Case {
        const char* dataHome;
        std::string expected;
    };
    const Case cases[] = {
        {"/data/ann", "/data/ann/folianex/bib.tmp"},
        {"/data/ann/", "/data/ann/folianex/bib.tmp"},
        {nullptr, scratch.Path() + "/.local/share/folianex/bib.tmp"},
        {"", scratch.Path() + "/.local/share/folianex/bib.tmp"},
        {"relative/data", scratch.Path() + "/.local/share/folianex/bib.tmp"}, // relative values are ignored
    };
    const ScopedEnvironment home("HOME", scratch.Path().c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataHome ? c.dataHome : "(unset)");
        // Lives for one row only: the old value is back before the next row sets its own. HOME
        // stays set for the whole table.
        const ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(RecordClipboardPath(), c.expected);
    }
}

TEST(RecordClipboardPath, DirectoryIsPrivateToTheUser) {
    ScratchDirectory scratch;
    const std::string dataHome = scratch.File("deep/data");
    const ScopedEnvironment environment("XDG_DATA_HOME", dataHome.c_str());
    EXPECT_EQ(RecordClipboardPath(), dataHome + "/folianex/bib.tmp");

    EnsureRecordClipboardDirectory(); // makes the missing parents too
    EXPECT_EQ(ModeOf(dataHome + "/folianex"), 0700u);
    EXPECT_EQ(ModeOf(dataHome), 0700u);

    ::chmod((dataHome + "/folianex").c_str(), 0777);
    EnsureRecordClipboardDirectory(); // an existing one is narrowed
    EXPECT_EQ(ModeOf(dataHome + "/folianex"), 0700u);
}

TEST(RecordClipboardPath, SomethingElseInThePlaceOfTheDirectoryIsRefused) {
    ScratchDirectory scratch;
    const ScopedEnvironment environment("XDG_DATA_HOME", scratch.Path().c_str());
    WriteBytes(scratch.File("folianex"), "not a directory");
    try {
        EnsureRecordClipboardDirectory();
        FAIL() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Operation(), FileOperation::Create);
        // The error names the directory that could not be made, not the bib.tmp inside it.
        EXPECT_EQ(error.Path(), scratch.File("folianex"));
    }
}

// Copy Record in one instance, Paste Record in another: each opens the clipboard file by itself.
TEST(RecordClipboardPath, RecordCopiedInOneInstanceIsPastedInAnother) {
    ScratchDirectory scratch;
    const ScopedEnvironment environment("XDG_DATA_HOME", scratch.Path().c_str());
    ReferenceStore first;
    StoreField(first.CurrentRecord.Authors, "Smith J");
    first.RecordClipboard = first.CurrentRecord;
    // The data home is a new scratch directory, so the clipboard's directory has to be made before
    // the file is created in it.
    EnsureRecordClipboardDirectory();
    ReferenceFile clipboard;
    clipboard.Create(RecordClipboardPath());
    clipboard.Write(first.RecordClipboard);
    // Closed before the path is opened again, so the two file objects never hold it at the same
    // time.
    clipboard.Close();

    // Shares nothing with the first store but the path, as a second instance would.
    ReferenceStore second;
    ReferenceFile pasted;
    ASSERT_TRUE(pasted.OpenExisting(RecordClipboardPath()));
    second.RecordClipboard = pasted.ReadRecord(0);
    EXPECT_EQ(second.RecordClipboard, first.RecordClipboard);
}

TEST(ReferenceStore, StartsWithANewItemAndNoFile) {
    const ReferenceStore store;
    EXPECT_FALSE(store.FileOpen);
    EXPECT_FALSE(store.file.IsOpen());
    EXPECT_TRUE(store.NewItemPending);
    EXPECT_EQ(store.CurrentRecord, ReferenceRecord{});
    // Compared as raw bytes too, so that stray bytes behind a text's terminating zero would show
    // whatever operator== looks at.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&store.CurrentRecord), sizeof(ReferenceRecord)),
              std::string(sizeof(ReferenceRecord), '\0'));
}

} // namespace
