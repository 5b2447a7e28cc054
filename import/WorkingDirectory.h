#pragma once

#include <string>

// Folianex's own working directory, where a start from the desktop menu runs (`folian --home`):
// the style file and the scratch files live there, as in any directory the program runs in.

inline constexpr const char* SampleDownloadName = "sample-pubmed.txt";
inline constexpr const char* SampleReferencesName = "samples.bib";

// Makes `directory` and its missing parents, gives it the starter style file when it has none, and
// gives a directory that has neither sample file a small PubMed download copied from
// `samplesFolder` and samples.bib, the references imported from it. A samples folder without the
// download only leaves the samples out. Returns samples.bib's path when it was made now, else an
// empty text. Throws FileError.
std::string PrepareWorkingDirectory(const std::string& directory, const std::string& samplesFolder);

// The folder of the sample files: where they were installed, relative to the running program
// (share/folianex/samples beside its bin/), else the source tree's resources/samples.
std::string SamplesFolder();
