// Every file command with each of its creates, writes, truncates, renames and closes made to fail in
// turn: the program must end with the fatal report naming the failed operation, and no record that
// was on disk before the command may be gone.

#include "RecordWindowTest.h"

#include "store/FileFaults.h"

#include <cerrno>
#include <functional>
#include <map>
#include <sstream>

using namespace platform;

namespace {

struct Failure {
    const char* name;
    FileOperation operation;
    // Operation name that starts the report.
    const char* reported;
    std::function<void(int nth)> arm;
};

const Failure Failures[] = {
    {"create", FileOperation::Create, "Create", [](int nth) { FileFaults::Fail(FileOperation::Create, nth, EACCES); }},
    {"write", FileOperation::Write, "Write", [](int nth) { FileFaults::Fail(FileOperation::Write, nth, ENOSPC); }},
    {"short write", FileOperation::Write, "Write", [](int nth) { FileFaults::ShortWrite(nth, 100); }},
    {"truncate", FileOperation::Truncate, "Truncate",
     [](int nth) { FileFaults::Fail(FileOperation::Truncate, nth, EIO); }},
    {"rename", FileOperation::Rename, "Rename", [](int nth) { FileFaults::Fail(FileOperation::Rename, nth, EROFS); }},
    {"close", FileOperation::Close, "Close", [](int nth) { FileFaults::Fail(FileOperation::Close, nth, EIO); }},
};

// Far more calls than any of these commands makes on a few records.
constexpr int MaxCalls = 40;

} // namespace

class FaultMatrixTest : public RecordWindowTest {
protected:
    struct Command {
        const char* name;
        // Starts the program and brings it to the moment before the command; returns the files
        // whose records must survive, with the titles each must still hold.
        std::function<std::map<std::string, std::vector<std::string>>()> prepare;
        std::function<void()> run;
    };

    void TearDown() override {
        FileFaults::Clear();
        platform::testing::ExpectFatalErrors(false);
        RecordWindowTest::TearDown();
    }

    static bool Holds(const std::vector<std::string>& titles, const std::string& title) {
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    }

    // Runs the command once per call of the operation that it makes, failing that call. Returns
    // the matrix cell: how many calls were failed, or that the command never makes one.
    std::string RunCell(const Command& command, const Failure& failure) {
        int failed = 0;
        for (int nth = 1; nth <= MaxCalls; ++nth) {
            SCOPED_TRACE(std::string(command.name) + ", " + failure.name + " " + std::to_string(nth));
            const auto kept = command.prepare();
            platform::testing::ExpectFatalErrors(true);
            failure.arm(nth);
            command.run();
            const bool hit = FileFaults::Pending() == 0;
            FileFaults::Clear();
            const std::vector<std::string> reports = platform::testing::TakeFatalErrors();
            platform::testing::ExpectFatalErrors(false);
            if (!hit) {
                EXPECT_TRUE(reports.empty()) << reports.front();
                TearDown();
                break;
            }
            ++failed;
            EXPECT_EQ(reports.size(), 1u);
            if (!reports.empty()) {
                EXPECT_EQ(reports.front().rfind(std::string(failure.reported) + " failed on ", 0), 0u)
                    << reports.front();
            }
            for (const auto& [path, titles] : kept) {
                const std::vector<std::string> now = TitlesIn(path);
                for (const std::string& title : titles) {
                    EXPECT_TRUE(Holds(now, title)) << title << " lost from " << path;
                }
            }
            TearDown();
        }
        EXPECT_LT(failed, MaxCalls) << "the command never stopped calling";
        return failed == 0 ? "-" : "fatal x" + std::to_string(failed);
    }

    std::vector<std::string> Titles(int first, int last) {
        std::vector<std::string> titles;
        for (int i = first; i <= last; ++i) {
            titles.push_back("Title " + std::to_string(i));
        }
        return titles;
    }

    std::string Refs() { return directory.File("refs.bib"); }

    // The question comes after the record clipboard file is read, so a fault there ends the
    // command before it; the unasked question is taken off the script.
    void PasteRecord() {
        Choose(206);
        if (!user.Unused().empty()) {
            user.MessageBox(nullptr, "Sure you want to paste?", "Excuse me...", MB_YESNO);
        }
    }
};

TEST_F(FaultMatrixTest, NoRecordIsLostWhenAnyFileOperationFails) {
    const Command commands[] = {
        {"Save Item (new)",
         [&] {
             MainWindow& window = StartWith("refs.bib", 3);
             Click(908);
             window.SetItemText(112, "New");
             return std::map<std::string, std::vector<std::string>>{{Refs(), Titles(1, 3)}};
         },
         [&] { Click(909); }},
        {"Save Item (edit)",
         [&] {
             MainWindow& window = StartWith("refs.bib", 3);
             Click(912);
             window.SetItemText(112, "Edited");
             // Record 2 is the one being replaced: either text may be on disk.
             return std::map<std::string, std::vector<std::string>>{{Refs(), {"Title 1", "Title 3"}}};
         },
         [&] { Click(909); }},
        {"Save As",
         [&] {
             StartWith("refs.bib", 3);
             user.ChooseFile(directory.File("copy.bib"));
             return std::map<std::string, std::vector<std::string>>{{Refs(), Titles(1, 3)}};
         },
         [&] { Choose(102); }},
        {"Append",
         [&] {
             StartWith("refs.bib", 3);
             WriteBib(directory.File("more.bib"), Numbered(2, 4));
             user.ChooseFile(directory.File("more.bib"));
             return std::map<std::string, std::vector<std::string>>{{Refs(), Titles(1, 3)},
                                                                    {directory.File("more.bib"), Titles(4, 5)}};
         },
         [&] { Choose(110); }},
        {"Delete Record",
         [&] {
             StartWith("refs.bib", 4);
             user.AnswerMessageBox("Are You Sure?", "Delete Record", IDYES);
             return std::map<std::string, std::vector<std::string>>{{Refs(), Titles(2, 4)}};
         },
         [&] { Choose(207); }},
        {"Copy Record",
         [&] {
             StartWith("refs.bib", 3);
             return std::map<std::string, std::vector<std::string>>{{Refs(), Titles(1, 3)}};
         },
         [&] { Choose(205); }},
        {"Paste Record (replace)",
         [&] {
             StartWith("refs.bib", 3);
             Choose(205);
             Click(912);
             user.AnswerMessageBox("Sure you want to paste?", "Excuse me...", IDYES);
             return std::map<std::string, std::vector<std::string>>{{Refs(), {"Title 1", "Title 3"}}};
         },
         [&] { PasteRecord(); }},
        {"Paste Record (new item)",
         [&] {
             StartWith("refs.bib", 3);
             Choose(205);
             Click(908);
             user.AnswerMessageBox("Sure you want to paste?", "Excuse me...", IDYES);
             return std::map<std::string, std::vector<std::string>>{{Refs(), Titles(1, 3)}};
         },
         [&] { PasteRecord(); }},
    };

    std::ostringstream matrix;
    matrix << "command";
    for (const Failure& failure : Failures) {
        matrix << " | " << failure.name;
    }
    matrix << "\n";
    for (const Command& command : commands) {
        matrix << command.name;
        for (const Failure& failure : Failures) {
            matrix << " | " << RunCell(command, failure);
        }
        matrix << "\n";
    }
    // The matrix for the record: "fatal xN" is N calls failed in turn, each reported and none losing
    // a record; "-" is an operation the command does not make.
    std::printf("%s", matrix.str().c_str());
}
