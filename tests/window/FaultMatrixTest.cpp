// Every file command with each of its creates, writes, truncates, renames and closes made to fail in
// turn: the program must end with the fatal report naming the failed operation, or, for the commands
// that write one record and can tell that nothing was written, say so in a message box and go on;
// either way no record that was on disk before the command may be gone.

#include "StyleWindowTest.h"

#include "listwin/ListViewWindow.h"
#include "mainwin/ProjectWindow.h"
#include "platform/testing/TestApplication.h"
#include "store/FileFaults.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sstream>

using namespace platform;
using platform::testing::ScriptedUser;

namespace {

// Runs each file command again and again, failing the first call of one kind of file operation,
// then the second, and so on until the command finishes without reaching the fault. RunCell does
// this for one command and one kind of failure: prepare, arm, run, collect the fatal reports,
// check what is on disk, tear down. The armed fault and the collected reports are shared state
// outside the fixture, so they are switched on just around the command and cleared before files
// are read back. PrintMatrix gathers the results in a table, and the last test covers the list
// window's export with real system errors instead of armed ones.
struct Failure {
    const char* name;
    FileOperation operation;
    // Operation name that starts the report.
    const char* reported;
    // Makes the nth call from now on fail, counting from 1, so it must be called after the
    // preparation has done its own file work.
    std::function<void(int nth)> arm;
};

// An outright failed write and a short one are separate columns, but both must be reported as
// "Write". The error codes differ by operation, such as ENOSPC for a full disk and EROFS for a
// read-only one.
const Failure Failures[] = {
    {"create", FileOperation::Create, "Create",
     [](int nth) { FileFaults::Fail(FileOperation::Create, nth, EACCES); }},
    {"write", FileOperation::Write, "Write",
     [](int nth) { FileFaults::Fail(FileOperation::Write, nth, ENOSPC); }},
    {"short write", FileOperation::Write, "Write", [](int nth) { FileFaults::ShortWrite(nth, 100); }},
    {"truncate", FileOperation::Truncate, "Truncate",
     [](int nth) { FileFaults::Fail(FileOperation::Truncate, nth, EIO); }},
    {"rename", FileOperation::Rename, "Rename",
     [](int nth) { FileFaults::Fail(FileOperation::Rename, nth, EROFS); }},
    {"close", FileOperation::Close, "Close",
     [](int nth) { FileFaults::Fail(FileOperation::Close, nth, EIO); }},
};

// Far more calls than any of these commands makes on a few records.
constexpr int MaxCalls = 40;

} // namespace

// What must survive a failed command: every title in at least one of the files, or the bytes the
// first file started with.
struct Keep {
    std::vector<std::string> files;
    std::vector<std::string> titles = {};
    std::string startsWith = {};
    std::function<void()> check = {};
    // A refused command leaves the first file byte for byte as it was.
    bool wholeWhenRefused = false;
};
using Kept = std::vector<Keep>;

class FaultMatrixTest : public StyleWindowTest {
protected:
    struct Command {
        const char* name;
        // Starts the program and brings it to the moment before the command; returns what must
        // survive it.
        std::function<Kept()> prepare;
        std::function<void()> run;
        // The caption of the box in which the command says that it wrote nothing, for the commands
        // that go on after a failure that left their file as it was.
        const char* refusal = nullptr;
    };

    // RunCell and the tagged export test also call this to end one program before starting the
    // next, so it must bear the framework's further call at the end. Faults are cleared first, or
    // closing the program could run into one.
    void TearDown() override {
        FileFaults::Clear();
        platform::testing::ExpectFatalErrors(false);
        StyleWindowTest::TearDown();
    }

    // Each cell starts from an empty directory: no scratch or export file of the cell before.
    void EmptyDirectory() {
        for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
            std::filesystem::remove_all(entry.path());
        }
    }

    void ExpectKept(const Kept& kept, const std::vector<std::string>& bytesBefore, bool refused) {
        for (std::size_t k = 0; k < kept.size(); ++k) {
            const Keep& keep = kept[k];
            if (refused && keep.wholeWhenRefused) {
                EXPECT_EQ(ReadBytes(keep.files.front()), bytesBefore[k]) << keep.files.front() << " changed";
            }
            std::vector<std::string> now;
            for (const std::string& file : keep.files) {
                if (!std::filesystem::exists(file)) {
                    continue;
                }
                const std::vector<std::string> titles = TitlesIn(file);
                now.insert(now.end(), titles.begin(), titles.end());
            }
            for (const std::string& title : keep.titles) {
                EXPECT_TRUE(Holds(now, title)) << title << " lost from " << keep.files.front();
            }
            if (keep.check) {
                keep.check();
            }
            if (!keep.startsWith.empty()) {
                const std::string bytes = ReadBytes(keep.files.front());
                EXPECT_EQ(bytes.substr(0, keep.startsWith.size()), keep.startsWith)
                    << "written text lost from " << keep.files.front();
            }
        }
    }

    static bool Holds(const std::vector<std::string>& titles, const std::string& title) {
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    }

    // Runs the command once per call of the operation that it makes, failing that call. Returns
    // the matrix cell: how many calls were failed, or that the command never makes one.
    std::string RunCell(const Command& command, const Failure& failure) {
        int fatal = 0;
        int refused = 0;
        for (int nth = 1; nth <= MaxCalls; ++nth) {
            SCOPED_TRACE(std::string(command.name) + ", " + failure.name + " " + std::to_string(nth));
            EmptyDirectory();
            const Kept kept = command.prepare();
            std::vector<std::string> bytesBefore;
            for (const Keep& keep : kept) {
                bytesBefore.push_back(keep.wholeWhenRefused ? ReadBytes(keep.files.front()) : std::string());
            }
            // Answered if it comes; a fatal report or a command that never makes the call leaves it.
            if (command.refusal) {
                user.AnswerMessageBoxCaptioned(command.refusal, IDOK);
            }
            const std::size_t boxesBefore = user.MessageBoxes().size();
            platform::testing::ExpectFatalErrors(true);
            failure.arm(nth);
            command.run();
            const bool hit = FileFaults::Pending() == 0;
            FileFaults::Clear();
            const std::vector<std::string> reports = platform::testing::TakeFatalErrors();
            platform::testing::ExpectFatalErrors(false);
            const std::vector<ScriptedUser::Shown> boxes = user.MessageBoxes();
            const bool said =
                command.refusal && boxes.size() > boxesBefore && boxes.back().caption == command.refusal;
            if (hit && reports.empty() && said) {
                ++refused;
                ExpectScriptUsed();
                const std::string error = std::string(failure.reported) + " failed on ";
                EXPECT_NE(boxes.back().text.find("\n\n" + error), std::string::npos) << boxes.back().text;
                ExpectKept(kept, bytesBefore, true);
                TearDown();
                continue;
            }
            if (hit) {
                user.DropUnused();
            } else {
                if (command.refusal) {
                    // Only the refusal's answer is left.
                    EXPECT_EQ(user.Unused().size(), 1u);
                } else {
                    ExpectScriptUsed();
                }
                user.DropUnused();
            }
            if (!hit) {
                EXPECT_TRUE(reports.empty()) << reports.front();
                TearDown();
                break;
            }
            ++fatal;
            EXPECT_EQ(reports.size(), 1u);
            if (!reports.empty()) {
                EXPECT_EQ(reports.front().rfind(std::string(failure.reported) + " failed on ", 0), 0u)
                    << reports.front();
            }
            ExpectKept(kept, bytesBefore, false);
            TearDown();
        }
        EXPECT_LT(fatal + refused, MaxCalls) << command.name << ": the command never stopped calling";
        std::vector<std::string> cell;
        if (refused > 0) {
            cell.push_back("refused x" + std::to_string(refused));
        }
        if (fatal > 0) {
            cell.push_back("fatal x" + std::to_string(fatal));
        }
        return cell.empty() ? "-" : cell.size() == 1 ? cell[0] : cell[0] + ", " + cell[1];
    }

    // The matrix for the record: "fatal xN" is N calls failed in turn, each reported and none losing
    // a record; "refused xN" the calls after which the command said it wrote nothing and the program
    // went on; "-" is an operation the command does not make.
    template <std::size_t N> void PrintMatrix(const Command (&commands)[N]) {
        std::ostringstream matrix;
        matrix << "command";
        for (const Failure& failure : Failures) {
            matrix << " | " << failure.name;
        }
        matrix << "\n";
        for (const Command& command : commands) {
            matrix << command.name;
            for (const Failure& failure : Failures) {
                // Building the table is what runs the tests: each cell starts and ends the program
                // several times, and the output appears after the last one.
                matrix << " | " << RunCell(command, failure);
            }
            matrix << "\n";
        }
        std::printf("%s", matrix.str().c_str());
    }

    std::vector<std::string> Titles(int first, int last) {
        std::vector<std::string> titles;
        // Both ends are included: Titles(2, 4) gives "Title 2", "Title 3" and "Title 4".
        for (int i = first; i <= last; ++i) {
            titles.push_back("Title " + std::to_string(i));
        }
        return titles;
    }

    std::string Refs() { return directory.File("refs.bib"); }

    // A copy written beside its target is removed when the command fails.
    std::function<void()> NothingLeftBeside() {
        return [this] {
            for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
                EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path() << " left behind";
            }
        };
    }

    // The question comes after the record clipboard file is read, so a fault there ends the
    // command before it; the unasked question is taken off the script.
    void PasteRecord() {
        Choose(206);
        if (!user.Unused().empty() &&
            user.Unused().front().find("Sure you want to paste?") != std::string::npos) {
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
             return Kept{{.files = {Refs()}, .titles = Titles(1, 3), .wholeWhenRefused = true}};
         },
         [&] { Click(909); }, "Not saved"},
        {"Save Item (no file, over a file)",
         [&] {
             WriteBib(directory.File("other.bib"), Numbered(2));
             MainWindow& window = Start();
             window.SetItemText(112, "New");
             user.ChooseFile(directory.File("other.bib"));
             return Kept{{.files = {directory.File("other.bib")}, .wholeWhenRefused = true}};
         },
         [&] { Click(909); }, "Not saved"},
        {"Save Item (edit)",
         [&] {
             MainWindow& window = StartWith("refs.bib", 3);
             Click(912);
             window.SetItemText(112, "Edited");
             // Record 2 is the one being replaced: either text may be on disk.
             return Kept{{.files = {Refs()}, .titles = {"Title 1", "Title 3"}, .wholeWhenRefused = true}};
         },
         [&] { Click(909); }, "Not saved"},
        {"Save As",
         [&] {
             StartWith("refs.bib", 3);
             user.ChooseFile(directory.File("copy.bib"));
             return Kept{{.files = {Refs()},
                          .titles = Titles(1, 3),
                          .check = NothingLeftBeside(),
                          .wholeWhenRefused = true}};
         },
         [&] { Choose(102); }, "Not saved"},
        {"Save As (its own name)",
         [&] {
             StartWith("refs.bib", 3);
             user.ChooseFile(Refs());
             return Kept{{.files = {Refs()},
                          .titles = Titles(1, 3),
                          .check = NothingLeftBeside(),
                          .wholeWhenRefused = true}};
         },
         [&] { Choose(102); }, "Not saved"},
        {"Append",
         [&] {
             StartWith("refs.bib", 3);
             WriteBib(directory.File("more.bib"), Numbered(2, 4));
             user.ChooseFile(directory.File("more.bib"));
             return Kept{{{Refs()}, Titles(1, 3)}, {{directory.File("more.bib")}, Titles(4, 5)}};
         },
         [&] { Choose(110); }},
        {"Delete Record",
         [&] {
             StartWith("refs.bib", 4);
             user.AnswerMessageBox("Are You Sure?", "Delete Record", IDYES);
             return Kept{{{Refs()}, Titles(2, 4)}};
         },
         [&] { Choose(207); }},
        {"Copy Record",
         [&] {
             StartWith("refs.bib", 3);
             Choose(205);
             Click(912);
             // The record copied before stays in the clipboard file when the copy is refused.
             return Kept{{{Refs()}, Titles(1, 3)},
                         {.files = {RecordClipboardPath()}, .wholeWhenRefused = true}};
         },
         [&] { Choose(205); }, "Not copied"},
        {"Paste Record (replace)",
         [&] {
             StartWith("refs.bib", 3);
             Choose(205);
             Click(912);
             user.AnswerMessageBox("Sure you want to paste?", "Excuse me...", IDYES);
             return Kept{{.files = {Refs()}, .titles = {"Title 1", "Title 3"}, .wholeWhenRefused = true}};
         },
         [&] { PasteRecord(); }, "Not pasted"},
        {"Paste Record (new item)",
         [&] {
             StartWith("refs.bib", 3);
             Choose(205);
             Click(908);
             user.AnswerMessageBox("Sure you want to paste?", "Excuse me...", IDYES);
             return Kept{{.files = {Refs()}, .titles = Titles(1, 3), .wholeWhenRefused = true}};
         },
         [&] { PasteRecord(); }, "Not pasted"},
    };

    PrintMatrix(commands);
}

TEST_F(FaultMatrixTest, NoRecordOrWrittenTextIsLostWhenImportExportStyleOrProjectFileOperationsFail) {
    const std::string nlm = std::string(FOLIAN_TEST_DATA) + "/import/nlm-three-records.lit";
    const std::string exported = directory.File("list.ref");
    const std::string project = directory.File("paper.pro");
    auto startWithStyles = [&](int records) {
        WriteStyles({Style("Apa"), Style("DEFAULT", "A. T"), Style("Nature")});
        StartWith("refs.bib", records);
    };
    auto keptStyles = [&](std::vector<std::string> names) {
        return Keep{{}, {}, {}, [this, names] {
                        std::vector<std::string> now;
                        for (const StyleRecord& style : ReadStyles()) {
                            now.emplace_back(style.StyleName,
                                             strnlen(style.StyleName, sizeof style.StyleName));
                        }
                        for (const std::string& name : names) {
                            EXPECT_TRUE(Holds(now, name)) << "style " << name << " lost";
                        }
                    }};
    };
    // The editor stays open when its save fails; the user then cancels it.
    auto saveStyle = [&](const std::string& name) {
        user.HandleDialog("STYLEEDIT", [name](Dialog& editor) {
            TypeOver(editor, 102, name);
            editor.PressButton(IDOK);
            if (!editor.HasEnded()) {
                editor.PressButton(IDCANCEL);
            }
        });
    };
    auto openProject = [&](int references) {
        startWithStyles(3);
        WriteBib(project, Numbered(references));
        user.ChooseFile(project);
        Choose(702);
        return Kept{{{Refs()}, Titles(1, 3)}, {{project}, Titles(1, references)}};
    };
    auto inProject = [&](int command) {
        ProjectWindow* window = OpenProjectWindow();
        ASSERT_NE(window, nullptr);
        window->GetMenu()->Choose(command);
    };
    auto selectInProject = [&](int line) { OpenProjectWindow()->List().UserSelect(line); };

    const Command commands[] = {
        {"Import NLM (open file)",
         [&] {
             StartWith("refs.bib", 3);
             user.ChooseFile(nlm);
             return Kept{{{Refs()}, Titles(1, 3)}};
         },
         [&] { Choose(301); }},
        {"Import NLM (new file)",
         [&] {
             Start();
             user.ChooseFile(nlm).ChooseFile(directory.File("imported.bib"));
             return Kept{};
         },
         [&] { Choose(301); }},
        {"Export to File (first)",
         [&] {
             startWithStyles(3);
             ChooseInBox("DEFAULT");
             user.ChooseFile(exported);
             return Kept{{{Refs()}, Titles(1, 3)}};
         },
         [&] { Choose(805); }},
        {"Export to File (next)",
         [&] {
             startWithStyles(3);
             ChooseInBox("DEFAULT");
             user.ChooseFile(exported);
             Choose(805);
             Click(912);
             Choose(805);
             Click(912);
             return Kept{{{Refs()}, Titles(1, 3)}, {{exported}, {}, ReadBytes(exported)}};
         },
         [&] { Choose(805); }},
        {"Close Export File",
         [&] {
             startWithStyles(3);
             ChooseInBox("DEFAULT");
             user.ChooseFile(exported);
             Choose(805);
             user.AnswerMessageBox("Close Export File ?", "", IDYES);
             return Kept{{{Refs()}, Titles(1, 3)}, {{exported}, {}, ReadBytes(exported)}};
         },
         [&] { Choose(806); }},
        {"Style Editor (edit)",
         [&] {
             startWithStyles(1);
             ChooseInBox("Nature");
             saveStyle("Zoology");
             return Kept{keptStyles({"Apa", "DEFAULT"})};
         },
         [&] { Choose(402); }},
        {"Style Editor (new)",
         [&] {
             startWithStyles(1);
             saveStyle("Zoology");
             return Kept{keptStyles({"Apa", "DEFAULT", "Nature"})};
         },
         [&] { ChooseInBox("NEW STYLE"); }},
        {"New Project",
         [&] {
             startWithStyles(3);
             user.ChooseFile(project);
             return Kept{{{Refs()}, Titles(1, 3)}};
         },
         [&] { Choose(701); }},
        {"Save Project",
         [&] {
             Kept kept = openProject(3);
             kept.back().wholeWhenRefused = true;
             WriteBib(directory.File("draft.pro"), Numbered(1, 9));
             user.ChooseFile(directory.File("draft.pro"));
             kept.push_back({.files = {directory.File("draft.pro")},
                             .check = NothingLeftBeside(),
                             .wholeWhenRefused = true});
             return kept;
         },
         [&] { Choose(703); }, "Not saved"},
        {"Format into Project",
         [&] {
             Kept kept = openProject(3);
             kept.back().wholeWhenRefused = true;
             ChooseInBox("DEFAULT");
             return kept;
         },
         [&] { Choose(801); }, "Not added"},
        {"Copy Reference",
         [&] {
             Kept kept = openProject(3);
             selectInProject(1);
             return kept;
         },
         [&] { inProject(101); }},
        {"Cut Reference",
         [&] {
             Kept kept = openProject(4);
             selectInProject(0);
             kept.back().titles = Titles(2, 4);
             return kept;
         },
         [&] { inProject(102); }},
        {"Paste Reference",
         [&] {
             Kept kept = openProject(3);
             selectInProject(2);
             inProject(101);
             selectInProject(0);
             return kept;
         },
         [&] { inProject(103); }},
        {"Paste at End",
         [&] {
             Kept kept = openProject(3);
             selectInProject(0);
             inProject(101);
             return kept;
         },
         [&] { inProject(105); }},
        {"Export Project",
         [&] {
             Kept kept = openProject(3);
             ChooseInBox("DEFAULT");
             // An earlier list of that name stays whole until the new one takes its place.
             WriteBytes(directory.File("paper.txt"), "1. An earlier list\r\n");
             kept.push_back({{directory.File("paper.txt")}, {}, "1. An earlier list\r\n"});
             user.ChooseFile(directory.File("paper.txt"));
             user.AnswerMessageBox("Number References for Export?", "Export Project", IDYES);
             return kept;
         },
         [&] { Choose(705); }},
    };
    PrintMatrix(commands);
}

// The tagged export of the list window on real failures: a full disk (a link to /dev/full, written
// directly since nothing can be renamed over a device) and a folder that is not there.
TEST_F(FaultMatrixTest, ATaggedExportThatCannotBeWrittenIsOneFatalReportAndTheReferencesStay) {
    std::filesystem::create_symlink("/dev/full", directory.File("full.ref"));
    struct Case {
        std::string path;
        std::string report;
    };
    const Case cases[] = {
        {directory.File("full.ref"),
         " failed on " + directory.File("full.ref") + ": No space left on device"},
        {directory.File("missing/tagged.ref"),
         "Create failed on " + directory.File("missing/tagged.ref") + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WriteStyles({Style("DEFAULT", "A. T")});
        StartWith("refs.bib", 3);
        Choose(401);
        ListBox& list = FolianView().List();
        list.UserClick(0, ListBox::ClickModifier::None);
        list.UserClick(2, ListBox::ClickModifier::Control);
        user.AnswerMessageBox(
            "This will export all 2 selected items.\r\nPress YES to proceed and NO to cancel", "Export...",
            IDYES);
        user.ChooseFile(c.path);
        platform::testing::ExpectFatalErrors(true);
        FolianView().GetMenu()->Choose(102);
        const std::vector<std::string> reports = platform::testing::TakeFatalErrors();
        platform::testing::ExpectFatalErrors(false);
        ExpectScriptUsed();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find(c.report), std::string::npos) << reports[0];
        EXPECT_EQ(TitlesIn(Refs()), Titles(1, 3));
        TearDown();
    }
}
