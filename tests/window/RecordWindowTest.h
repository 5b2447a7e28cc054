#pragma once

#include <string>
#include <vector>

#include "MainWindowTestSupport.h"
#include "platform/Control.h"
#include "platform/Menu.h"
#include "store/AuxiliaryFiles.h"
#include "store/FileCaption.h"
#include "support/BibFixture.h"

#include <cstdio>

// The main window with reference files of numbered records ("Author 1", "Title 1", ...) in a
// scratch directory.
class RecordWindowTest : public MainWindowTest {
protected:
    ScratchDirectory directory;

    // The record clipboard file outlives a test like it outlives the program.
    RecordWindowTest() { std::remove(RecordClipboardPath().c_str()); }

    static std::vector<BibRecord> Numbered(int count, int first = 1) {
        std::vector<BibRecord> records;
        for (int i = first; i < first + count; ++i) {
            records.push_back({{"Authors", "Author " + std::to_string(i)},
                               {"Title", "Title " + std::to_string(i)},
                               {"Source", "J Clin Res"},
                               {"Year", "1990"},
                               {"Volume", std::to_string(i)},
                               {"Pages", "1-2"},
                               {"Abstract", "Abstract " + std::to_string(i)}});
        }
        return records;
    }

    // Writes the file and starts the program with it on the command line.
    MainWindow& StartWith(const std::string& name, int count) {
        WriteBib(directory.File(name), Numbered(count));
        return Start({directory.File(name)});
    }

    // The main window's caption for an open file: the product name, three blanks and the path,
    // cut from the left to 79 characters (the rule has its own tests; a long scratch folder must
    // not change what these tests see).
    static std::string CaptionFor(const std::string& path) { return FileCaption("Folianex   ", path); }

    void Click(int button) { static_cast<platform::Button&>(Main().Item(button)).Click(); }
    void Choose(int command) { Main().GetMenu()->Choose(command); }

    // Record number and count as the counters show them, and the shown authors.
    std::string Shown() {
        return Main().ItemText(660) + "/" + Main().ItemText(661) + " " + Main().ItemText(111);
    }

    std::vector<std::string> TitlesIn(const std::string& path) {
        std::vector<std::string> titles;
        for (const ReferenceRecord& record : ReadRecords(path)) {
            titles.emplace_back(FieldText(record.Title));
        }
        return titles;
    }

    platform::testing::ScriptedUser::Shown LastFileDialog() {
        for (auto shown = user.Log().rbegin(); shown != user.Log().rend(); ++shown) {
            if (shown->kind == platform::testing::ScriptedUser::Shown::Kind::FileDialog) {
                return *shown;
            }
        }
        ADD_FAILURE() << "no file dialog was shown";
        return {};
    }

    void ExpectScriptUsed() { EXPECT_TRUE(user.Unused().empty()) << user.Unused().front(); }
};
