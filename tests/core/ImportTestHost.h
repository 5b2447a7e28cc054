#pragma once

// A scripted user for import runs over a real reference file: the target dialog answers from a list
// (nothing = Cancel), and everything the import shows is recorded.

#include "import/ImportFormat.h"
#include "import/StoreImportHost.h"
#include "store/ReferenceStore.h"
#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

class ScriptedImportHost : public StoreImportHost {
public:
    explicit ScriptedImportHost(ReferenceStore& store) : StoreImportHost(store.file), store(store) {}

    std::deque<std::optional<std::string>> targetAnswers;
    int targetQuestions = 0;
    std::vector<std::string> captions;
    std::vector<std::string> messages; // "text | caption"
    int waitCursors = 0;
    int recordsShown = 0;

    void ShowWaitCursor() override { ++waitCursors; }
    void ShowMessage(std::string_view text, std::string_view caption) override {
        ExpectEverythingOnDisk();
        messages.push_back(std::string(text) + " | " + std::string(caption));
    }
    // While the user looks at something, no written reference may still wait in memory.
    void ExpectEverythingOnDisk() {
        if (file.IsOpen()) {
            EXPECT_EQ(file.Count(), RecordCount()) << "references wait unwritten";
        }
    }

protected:
    std::optional<std::string> AskTargetFile() override {
        ++targetQuestions;
        if (targetAnswers.empty()) {
            ADD_FAILURE() << "unexpected target dialog";
            return std::nullopt;
        }
        std::optional<std::string> answer = targetAnswers.front();
        targetAnswers.pop_front();
        return answer;
    }
    // The target is the open file of the store, as the session makes it.
    void CreateTarget(const std::string& path) override {
        StoreImportHost::CreateTarget(path);
        store.FileOpen = true;
    }
    void TargetCreated(const std::string& path) override { captions.push_back("Folianex   " + path); }
    void ShowRecord(std::int32_t index) override {
        ExpectEverythingOnDisk();
        ++recordsShown;
        EXPECT_EQ(index, 0);
    }

private:
    ReferenceStore& store;
};

// One import of the given text into refs.bib, which is open (and empty) unless told otherwise.
struct ImportRun {
    ScratchDirectory scratch;
    ReferenceStore store;
    ScriptedImportHost host{store};
    std::string target = scratch.File("refs.bib");

    explicit ImportRun(bool openTarget = true) {
        if (openTarget) {
            store.file.Create(target);
            store.FileOpen = true;
        }
    }
    ImportResult Import(std::string_view text, ImportFormat format) { return ImportText(text, format, host); }
    std::vector<BibRecord> Records() { return ReadBib(target); }
};

inline std::string FixturePath(const std::string& name) {
    return std::string(FOLIAN_TEST_DATA) + "/import/" + name;
}
