#include "import/PubMedReader.h"

#include "import/ImportPipeline.h"
#include "import/Substrings.h"

namespace {

// Long enough for every field; keeps a run of garbage continuation lines from growing without end.
constexpr std::size_t ValueLimit = 4000;

std::string_view TrimRight(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string_view TrimLeft(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

} // namespace

void PubMedReader::StartRecord() {
    inRecord = true;
    tag = Tag::None;
    for (std::string* text : {&authors, &title, &abstract, &keywords, &ta, &jt, &dp, &vi, &ip, &pg})
        text->clear();
}

void PubMedReader::CommitValue() {
    switch (tag) {
    case Tag::Au:
        // Authors holds 350 characters; the rest of a long list would only be cut off.
        if (authors.size() <= sizeof(ReferenceRecord::Authors)) {
            if (!authors.empty())
                authors += ", ";
            authors += value;
        }
        break;
    case Tag::Ti:
        title = value;
        break;
    case Tag::Ab:
        abstract = value;
        break;
    case Tag::Mh: {
        if (keywords.empty())
            keywords = "MH:";
        const std::string_view heading = std::string_view(value).substr(0, value.find('/'));
        if (!heading.empty() &&
            keywords.size() + heading.size() + 1 <= sizeof(ReferenceRecord::Keywords) - 1) {
            keywords += heading;
            keywords += ';';
        }
        break;
    }
    case Tag::Ta:
        ta = value;
        break;
    case Tag::Jt:
        jt = value;
        break;
    case Tag::Dp:
        dp = value;
        break;
    case Tag::Vi:
        vi = value;
        break;
    case Tag::Ip:
        ip = value;
        break;
    case Tag::Pg:
        pg = value;
        break;
    case Tag::None:
    case Tag::Ignored:
        break;
    }
    tag = Tag::None;
    value.clear();
}

void PubMedReader::FinishRecord(ImportPipeline& pipeline) {
    CommitValue();
    if (!inRecord)
        return;
    inRecord = false;
    ReferenceRecord& reference = pipeline.Reference();
    reference = ReferenceRecord{};
    StoreField(reference.Authors, authors);
    StoreField(reference.Title, title);
    StoreSource(reference, ta.empty() ? jt : ta);
    StoreField(reference.Year, Cut(dp, 4));
    StoreField(reference.Volume, vi);
    StoreField(reference.Issue, ip);
    StoreField(reference.Pages, pg);
    StoreField(reference.Abstract, abstract);
    StoreField(reference.Keywords, keywords);
    pipeline.Write();
}

void PubMedReader::Line(ImportPipeline& pipeline, std::string_view raw) {
    if (raw.starts_with("      ")) {
        if (tag != Tag::None && tag != Tag::Ignored) {
            const std::string_view more = TrimRight(TrimLeft(raw));
            if (!more.empty()) {
                AppendCut(value, " ", ValueLimit);
                AppendCut(value, more, ValueLimit);
            }
        }
        return;
    }
    CommitValue();
    if (raw.size() < 5 || raw[4] != '-')
        return; // blank lines between records, and anything else that is not a tag line
    const std::string_view name = TrimRight(raw.substr(0, 4));
    if (name == "PMID") {
        FinishRecord(pipeline);
        if (pipeline.Ended())
            return;
        pipeline.ShowWaitCursor();
        StartRecord();
        return;
    }
    if (!inRecord)
        return;
    static constexpr struct {
        std::string_view name;
        Tag tag;
    } Tags[] = {{"AU", Tag::Au}, {"TI", Tag::Ti}, {"AB", Tag::Ab}, {"MH", Tag::Mh}, {"TA", Tag::Ta},
                {"JT", Tag::Jt}, {"DP", Tag::Dp}, {"VI", Tag::Vi}, {"IP", Tag::Ip}, {"PG", Tag::Pg}};
    tag = Tag::Ignored;
    for (const auto& known : Tags) {
        if (known.name == name) {
            tag = known.tag;
            break;
        }
    }
    if (tag != Tag::Ignored)
        value.assign(TrimRight(TextFrom(raw, 7)));
}

void PubMedReader::End(ImportPipeline& pipeline) {
    FinishRecord(pipeline);
}
