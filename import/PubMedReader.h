#pragma once

#include <string>
#include <string_view>

class ImportPipeline;

// Today's MEDLINE downloads: each record runs from a "PMID- " line to the next and is written whole
// when it ends. Tags are four characters padded with blanks, then "- ", the value from column 7;
// continuation lines start with six blanks and join their value with one blank. A field the record
// does not give is empty.
class PubMedReader {
public:
    void Line(ImportPipeline& pipeline, std::string_view raw);
    void End(ImportPipeline& pipeline);

private:
    enum class Tag { None, Ignored, Au, Ti, Ab, Mh, Ta, Jt, Dp, Vi, Ip, Pg };

    void CommitValue();
    void FinishRecord(ImportPipeline& pipeline);
    void StartRecord();

    bool inRecord = false;
    Tag tag = Tag::None;
    std::string value;
    std::string authors, title, abstract, keywords, ta, jt, dp, vi, ip, pg;
};
