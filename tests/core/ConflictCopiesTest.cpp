/*
 * Decides by file name alone which files are the conflict copies that sync programs leave beside a
 * library. The first test asks about single names, some that must match and some that must not;
 * the second fills a scratch directory and expects the search to give the matching names. The rule
 * in both is the library's stem, a conflict mark with something after it, then the library's own
 * extension.
 */
#include "store/ConflictCopies.h"

#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ConflictCopies, TheNamesSyncProgramsGiveTheOtherVersion) {
    struct Case {
        const char* library;
        const char* name;
        bool copy;
    };
    const Case cases[] = {
        {"refs.bib", "refs.sync-conflict-20240102-101112-ABCDEFG.bib", true},
        {"refs.bib", "refs (conflicted copy 2024-01-02 101112).bib", true},
        {"refs.bib", "refs (Ann's conflicted copy 2024-01-02).bib", true},
        {"refs.bib", "refs (Ann's Conflicted Copy 2024-01-02 (1)).bib", true},
        {"my refs.v2.bib", "my refs.v2.sync-conflict-20240102-101112-ABCDEFG.bib", true},
        {"refs", "refs.sync-conflict-20240102-101112-ABCDEFG", true},
        {"refs", "refs (conflicted copy 2024-01-02 101112)", true},
        // Another library, another extension, the library itself, a mark with nothing after it.
        {"refs.bib", "other.sync-conflict-20240102-101112-ABCDEFG.bib", false},
        {"refs.bib", "refs2.sync-conflict-20240102-101112-ABCDEFG.bib", false},
        {"refs.bib", "refs.sync-conflict-20240102-101112-ABCDEFG.pro", false},
        {"refs.bib", "refs (conflicted copy 2024-01-02 101112).pro", false},
        {"refs.bib", "refs.bib", false},
        {"refs.bib", "refs.sync-conflict-.bib", false},
        {"refs.bib", "refs (copy).bib", false},
        {"refs.bib", "refs (1).bib", false},
        {"refs.bib", ".refs.bib.new-a1b2c3", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsConflictCopyName(c.library, c.name), c.copy) << c.library << " / " << c.name;
    }
}

TEST(ConflictCopies, OnlyTheCopiesOfTheLibraryBesideItAreFound) {
    ScratchDirectory directory;
    for (const char* name : {"refs.bib", "refs.sync-conflict-20240102-101112-ABCDEFG.bib",
                             "refs (conflicted copy 2024-01-02 101112).bib",
                             "other.sync-conflict-20240102-101112-ABCDEFG.bib", "notes.txt"}) {
        WriteBytes(directory.File(name), "");
    }
    // The names come back without their directory. A blank sorts before a full stop, so the "refs
    // (" name stands first although its file was made after the other.
    EXPECT_EQ(ConflictCopiesBeside(directory.File("refs.bib")),
              (std::vector<std::string>{"refs (conflicted copy 2024-01-02 101112).bib",
                                        "refs.sync-conflict-20240102-101112-ABCDEFG.bib"}));
    // A directory that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(ConflictCopiesBeside(directory.File("missing/refs.bib")).empty());
}
