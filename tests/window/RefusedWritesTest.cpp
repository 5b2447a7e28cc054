// Writes of one record that fail without changing their file (a full disk, a lock that another
// program keeps): the command says why, and the program goes on with the item still on screen.

#include "StyleWindowTest.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>

#include "mainwin/ProjectWindow.h"
#include "platform/testing/Keyboard.h"
#include "store/FileFaults.h"
#include "store/FileLock.h"

using namespace platform;

namespace {

// The lock of a second open of the file, as another program takes it.
class HeldLock {
public:
    explicit HeldLock(const std::string& path) : descriptor(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
        EXPECT_GE(descriptor, 0);
        EXPECT_EQ(::flock(descriptor, LOCK_EX), 0);
    }
    ~HeldLock() { Release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    void Release() {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        descriptor = -1;
    }

private:
    int descriptor;
};

} // namespace

class RefusedWritesTest : public StyleWindowTest {
protected:
    RefusedWritesTest() { FileLock::SetWaitLimit(std::chrono::milliseconds(200)); }
    ~RefusedWritesTest() override { FileLock::SetWaitLimit(std::chrono::milliseconds(5000)); }
    void TearDown() override {
        FileFaults::Clear();
        StyleWindowTest::TearDown();
    }

    static std::string NotSavedText(const std::string& error) {
        return "The item could not be saved.\n\n" + error +
               "\n\nThe file is as it was, and the item is still shown: you can save it again, or save the "
               "file elsewhere with Save As first.";
    }
};

// Ctrl+S on a new item and on an edited record, while another program keeps the lock and on a full
// disk; then the same save once the cause has gone.
TEST_F(RefusedWritesTest, ASaveThatCannotWriteSaysWhyAndKeepsTheItemToSaveAgain) {
    const std::string refs = directory.File("refs.bib");
    struct Case {
        const char* name;
        bool newItem;
        bool locked; // otherwise a full disk
        std::string error;
    };
    const std::string lockText = "Write failed on " + refs +
                                 ": another program kept the file locked for 200 ms, so nothing was written";
    const std::string fullText = "Write failed on " + refs + ": No space left on device";
    const Case cases[] = {
        {"new item, file locked", true, true, lockText},
        {"new item, disk full", true, false, fullText},
        {"edited record, file locked", false, true, lockText},
        {"edited record, disk full", false, false, fullText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow& window = StartWith("refs.bib", 3);
        Click(912);
        if (c.newItem) {
            Click(908);
        }
        window.SetItemText(111, "Typed Author");
        window.SetItemText(112, "Typed Title");
        const std::string before = ReadBytes(refs);
        const std::string shown = Shown();
        std::unique_ptr<HeldLock> lock;
        if (c.locked) {
            lock = std::make_unique<HeldLock>(refs);
        } else {
            FileFaults::Fail(FileOperation::Write, 1, ENOSPC);
        }
        user.AnswerMessageBox(NotSavedText(c.error), "Not saved", IDOK);
        window.Activate();
        window.Item(112).SetFocus();
        platform::testing::ProcessMessages();
        platform::testing::PressKeys(window, "Ctrl+S");
        ExpectScriptUsed();
        EXPECT_EQ(user.MessageBoxes().back().flags, unsigned(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(ReadBytes(refs), before);
        EXPECT_EQ(Shown(), shown);
        EXPECT_EQ(window.ItemText(112), "Typed Title");
        EXPECT_EQ(window.Store().NewItemPending, c.newItem);
        EXPECT_EQ(window.Store().CurrentIndex, 1);

        lock.reset();
        FileFaults::Clear();
        Click(909);
        ExpectScriptUsed();
        const std::vector<std::string> titles = TitlesIn(refs);
        EXPECT_EQ(titles, c.newItem
                              ? (std::vector<std::string>{"Title 1", "Title 2", "Title 3", "Typed Title"})
                              : (std::vector<std::string>{"Title 1", "Typed Title", "Title 3"}));
        TearDown();
    }
}

// Save Item with no file open writes over a file of the chosen name only once the record is in.
TEST_F(RefusedWritesTest, ASaveIntoANewFileThatFailsLeavesTheFileThatWasThere) {
    const std::string other = directory.File("other.bib");
    WriteBib(other, Numbered(2));
    const std::string before = ReadBytes(other);
    MainWindow& window = Start();
    window.SetItemText(112, "Typed Title");
    FileFaults::ShortWrite(1, 100);
    user.ChooseFile(other).AnswerMessageBox(
        "The item could not be saved.\n\nWrite failed on " + other +
            ": No space left on device\n\nThe item is still shown: you can save it again, under this name or "
            "another.",
        "Not saved", IDOK);
    Click(909);
    ExpectScriptUsed();
    EXPECT_EQ(ReadBytes(other), before);
    EXPECT_FALSE(window.Store().FileOpen);
    EXPECT_EQ(window.ItemText(112), "Typed Title");

    // A name that was not there is not left behind empty.
    FileFaults::Fail(FileOperation::Write, 1, ENOSPC);
    user.ChooseFile(directory.File("new.bib")).AnswerMessageBoxCaptioned("Not saved", IDOK);
    Click(909);
    ExpectScriptUsed();
    EXPECT_FALSE(std::filesystem::exists(directory.File("new.bib")));

    FileFaults::Clear();
    user.ChooseFile(other);
    Click(909);
    EXPECT_EQ(TitlesIn(other), std::vector<std::string>{"Typed Title"});
    EXPECT_TRUE(window.Store().FileOpen);
}

// Copy Record keeps the record copied before; Paste Record keeps the file and the item shown.
TEST_F(RefusedWritesTest, CopyAndPasteRecordThatCannotWriteChangeNothing) {
    const std::string refs = directory.File("refs.bib");
    MainWindow& window = StartWith("refs.bib", 3);
    Choose(205); // record 1 in the record clipboard
    Click(912);
    const std::string clipboard = ReadBytes(RecordClipboardPath());

    FileFaults::Fail(FileOperation::Write, 1, ENOSPC);
    user.AnswerMessageBox("The record could not be copied.\n\nWrite failed on " + RecordClipboardPath() +
                              ": No space left on device\n\nThe record clipboard is as it was.",
                          "Not copied", IDOK);
    Choose(205);
    ExpectScriptUsed();
    EXPECT_EQ(ReadBytes(RecordClipboardPath()), clipboard);
    EXPECT_EQ(FieldText(window.Store().RecordClipboard.Title), "Title 1");

    const std::string before = ReadBytes(refs);
    FileFaults::Fail(FileOperation::Write, 1, ENOSPC);
    user.AnswerMessageBox("Sure you want to paste?", "Excuse me...", IDYES)
        .AnswerMessageBox("The record could not be pasted.\n\nWrite failed on " + refs +
                              ": No space left on device\n\nThe file is as it was.",
                          "Not pasted", IDOK);
    Choose(206);
    ExpectScriptUsed();
    EXPECT_EQ(ReadBytes(refs), before);
    EXPECT_EQ(Shown(), "2/3 Author 2");
    EXPECT_EQ(FieldText(window.Store().CurrentRecord.Title), "Title 2");
}

// The citation is made; the project that could not take it is said to be as it was.
TEST_F(RefusedWritesTest, AProjectThatCannotTakeTheFormattedReferenceIsSaid) {
    WriteStyles({Style("DEFAULT", "A. T")});
    StartWith("refs.bib", 2);
    const std::string project = directory.File("paper.pro");
    WriteBib(project, Numbered(1, 5));
    user.ChooseFile(project);
    Choose(702);
    ChooseInBox("DEFAULT");
    const std::string before = ReadBytes(project);
    FileFaults::Fail(FileOperation::Write, 1, ENOSPC);
    user.AnswerMessageBox("The reference could not be added to the project.\n\nWrite failed on " + project +
                              ": No space left on device\n\nThe project is as it was.",
                          "Not added", IDOK);
    Choose(801);
    ExpectScriptUsed();
    EXPECT_EQ(ReadBytes(project), before);
    ASSERT_NE(OpenProjectWindow(), nullptr);
    EXPECT_EQ(OpenProjectWindow()->List().Count(), 1);
}
