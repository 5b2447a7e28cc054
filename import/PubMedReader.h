#pragma once

#include "import/ImportPipeline.h"

#include <string>
#include <string_view>

// Today's MEDLINE downloads: each record runs from a "PMID- " line to the next and is written whole
// when it ends. Tags are four characters padded with blanks, then "- ", the value from column 7;
// continuation lines start with six blanks and join their value with one blank. A field the record
// does not give is empty.
//
// A record owes nothing to the lines before its "PMID- " line, so a reader given any run of whole
// records reads them as one reading the whole text would.
class PubMedReader final : public PieceReader {
public:
    static bool StartsRecord(std::string_view raw) { return raw.starts_with("PMID-"); }

    void Line(ReferenceSink& sink, std::string_view raw) override;
    void End(ReferenceSink& sink) override;

private:
    enum class Tag { None, Ignored, Au, Ti, Ab, Mh, Ta, Jt, Dp, Vi, Ip, Pg };

    void CommitValue();
    void FinishRecord(ReferenceSink& sink);
    void StartRecord();

    bool inRecord = false;
    Tag tag = Tag::None;
    std::string value;
    std::string authors, title, abstract, keywords, ta, jt, dp, vi, ip, pg;
};
