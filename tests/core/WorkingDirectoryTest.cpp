/*
 * Checks what PrepareWorkingDirectory leaves on disk: the style file revirir.st1, plus samples.bib
 * and sample-pubmed.txt when neither of the two is there yet. Each test points it at a path inside
 * a ScratchDirectory and then looks at the files. The returned string is the path of samples.bib
 * when the samples were made and empty when they were not.
 */
#include "import/WorkingDirectory.h"
#include "store/FileError.h"

#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

bool Exists(const std::string& path) {
    // Any failure of stat counts as absent, not only a missing file.
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

TEST(WorkingDirectory, ANewOneGetsStylesAndSamplesOnce) {
    ScratchDirectory scratch;
    const std::string directory = scratch.File("deep/Folianex");
    // Files of the user's that happen to have the names of scratch files are theirs.
    std::filesystem::create_directories(directory);
    for (const char* name : {"/samples.bib.new", "/sample-pubmed.txt.new"}) {
        WriteBytes(directory + name, "mine");
    }
    const std::string samples = PrepareWorkingDirectory(directory, SamplesFolder());

    EXPECT_EQ(samples, directory + "/samples.bib");
    EXPECT_TRUE(Exists(directory + "/revirir.st1"));
    // The sample changes its name on the way: pubmed-sample.txt in the samples folder arrives as
    // sample-pubmed.txt, byte for byte.
    EXPECT_EQ(ReadBytes(directory + "/sample-pubmed.txt"), ReadBytes(SamplesFolder() + "/pubmed-sample.txt"));
    const std::vector<BibRecord> references = ReadBib(samples);
    ASSERT_EQ(references.size(), 6u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order, so the names are sorted before the exact comparison,
    // which also shows that no extra file was left behind.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"revirir.st1", "sample-pubmed.txt", "sample-pubmed.txt.new",
                                               "samples.bib", "samples.bib.new"}));
    EXPECT_EQ(ReadBytes(samples + ".new"), "mine");
    EXPECT_EQ(ReadBytes(directory + "/sample-pubmed.txt.new"), "mine");

    // A later start leaves the user's files as they are, even a samples.bib they emptied.
    WriteBytes(samples, "");
    // The emptied samples.bib is still present, and presence, not content, decides: no samples are
    // made and the result is empty.
    EXPECT_EQ(PrepareWorkingDirectory(directory, SamplesFolder()), "");
    EXPECT_EQ(ReadBytes(samples), "");
}

TEST(WorkingDirectory, EitherSampleFileKeepsTheSamplesOut) {
    for (const char* present : {"samples.bib", "sample-pubmed.txt"}) {
        SCOPED_TRACE(present);
        // Made anew in each round, so only one of the two sample files is present at a time.
        ScratchDirectory scratch;
        WriteBytes(scratch.File(present), "mine");
        EXPECT_EQ(PrepareWorkingDirectory(scratch.Path(), SamplesFolder()), "");
        EXPECT_EQ(ReadBytes(scratch.File(present)), "mine");
        EXPECT_TRUE(Exists(scratch.File("revirir.st1")));
    }
}

TEST(WorkingDirectory, WithoutSamplesOnlyTheStylesAreMade) {
    ScratchDirectory scratch;
    // Neither "work" nor "no-samples" exists yet: the first must be created by the call, the
    // second stays missing.
    EXPECT_EQ(PrepareWorkingDirectory(scratch.File("work"), scratch.File("no-samples")), "");
    EXPECT_TRUE(Exists(scratch.File("work/revirir.st1")));
    EXPECT_FALSE(Exists(scratch.File("work/samples.bib")));
}

TEST(WorkingDirectory, AFileInItsPlaceIsAnError) {
    ScratchDirectory scratch;
    WriteBytes(scratch.File("Folianex"), "a file");
    EXPECT_THROW(PrepareWorkingDirectory(scratch.File("Folianex"), SamplesFolder()), FileError);
    // Here the regular file stands where a parent directory is needed.
    EXPECT_THROW(PrepareWorkingDirectory(scratch.File("Folianex/below"), SamplesFolder()), FileError);
    EXPECT_EQ(ReadBytes(scratch.File("Folianex")), "a file");
}

} // namespace
