/*
 * Runs PrepareWorkingDirectory on scratch directories and looks at what it leaves on disk. The
 * style file is expected wherever the directory can be used, while the samples come only if
 * neither sample file is there yet. The result is the path of a newly made samples.bib, or empty
 * if none was put in. A regular file in the way gives a FileError.
 */
#include "import/WorkingDirectory.h"
#include "store/FileError.h"

#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

bool Exists(const std::string& path) {
    // stat() follows links and succeeds for directories too; whatever makes it fail counts as
    // absence.
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

TEST(WorkingDirectory, ANewOneGetsStylesAndSamplesOnce) {
    ScratchDirectory scratch;
    // Neither "deep" nor the directory below it exists yet, so the parent has to be made as well.
    const std::string directory = scratch.File("deep/Folianex");
    const std::string samples = PrepareWorkingDirectory(directory, SamplesFolder());

    EXPECT_EQ(samples, directory + "/samples.bib");
    EXPECT_TRUE(Exists(directory + "/revirir.st1"));
    EXPECT_EQ(ReadBytes(directory + "/sample-pubmed.txt"), ReadBytes(SamplesFolder() + "/pubmed-sample.txt"));
    const std::vector<BibRecord> references = ReadBib(samples);
    ASSERT_EQ(references.size(), 6u);
    EXPECT_FALSE(Exists(samples + ".new"));
    EXPECT_FALSE(Exists(directory + "/sample-pubmed.txt.new"));

    // A later start leaves the user's files as they are, even a samples.bib they emptied.
    WriteBytes(samples, "");
    EXPECT_EQ(PrepareWorkingDirectory(directory, SamplesFolder()), "");
    EXPECT_EQ(ReadBytes(samples), "");
}

TEST(WorkingDirectory, EitherSampleFileKeepsTheSamplesOut) {
    for (const char* present : {"samples.bib", "sample-pubmed.txt"}) {
        SCOPED_TRACE(present);
        ScratchDirectory scratch;
        WriteBytes(scratch.File(present), "mine");
        EXPECT_EQ(PrepareWorkingDirectory(scratch.Path(), SamplesFolder()), "");
        EXPECT_EQ(ReadBytes(scratch.File(present)), "mine");
        EXPECT_TRUE(Exists(scratch.File("revirir.st1")));
    }
}

TEST(WorkingDirectory, WithoutSamplesOnlyTheStylesAreMade) {
    ScratchDirectory scratch;
    EXPECT_EQ(PrepareWorkingDirectory(scratch.File("work"), scratch.File("no-samples")), "");
    EXPECT_TRUE(Exists(scratch.File("work/revirir.st1")));
    EXPECT_FALSE(Exists(scratch.File("work/samples.bib")));
}

TEST(WorkingDirectory, AFileInItsPlaceIsAnError) {
    ScratchDirectory scratch;
    WriteBytes(scratch.File("Folianex"), "a file");
    EXPECT_THROW(PrepareWorkingDirectory(scratch.File("Folianex"), SamplesFolder()), FileError);
    // Here the obstacle is a parent: no directory can be made below a regular file.
    EXPECT_THROW(PrepareWorkingDirectory(scratch.File("Folianex/below"), SamplesFolder()), FileError);
    EXPECT_EQ(ReadBytes(scratch.File("Folianex")), "a file");
}

} // namespace
