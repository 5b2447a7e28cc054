#pragma once

#include <string>

// A reference file of the format's maximum size, 32767 references (145 MB), generated the same way
// on every run: made-up words with a few real ones that queries look for, abstracts of 800 to 2872
// characters. Made in the temporary directory, removed when the object goes.
class BenchReferences {
public:
    BenchReferences();
    ~BenchReferences();
    BenchReferences(const BenchReferences&) = delete;
    BenchReferences& operator=(const BenchReferences&) = delete;

    const std::string& Path() const { return path; }

private:
    std::string path;
};
