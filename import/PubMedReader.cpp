#include "import/PubMedReader.h"

#include "import/Substrings.h"

#include <cstdint>

namespace {

// Long enough for every field; keeps a run of garbage continuation lines from growing without end.
constexpr std::size_t ValueLimit = 4000;

std::string_view TrimRight(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// The four characters of a tag column as one number.
constexpr std::uint32_t TagKey(std::string_view four) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(four[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(four[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(four[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(four[3]));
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
    // A field takes the value's text by swapping buffers; the value is emptied for the next tag.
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
        title.swap(value);
        break;
    case Tag::Ab:
        abstract.swap(value);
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
        ta.swap(value);
        break;
    case Tag::Jt:
        jt.swap(value);
        break;
    case Tag::Dp:
        dp.swap(value);
        break;
    case Tag::Vi:
        vi.swap(value);
        break;
    case Tag::Ip:
        ip.swap(value);
        break;
    case Tag::Pg:
        pg.swap(value);
        break;
    case Tag::None:
    case Tag::Ignored:
        break;
    }
    tag = Tag::None;
    value.clear();
}

void PubMedReader::FinishRecord(ReferenceSink& sink) {
    CommitValue();
    if (!inRecord)
        return;
    inRecord = false;
    // Every field is stored, and StoreField clears the rest of each: the whole record is set.
    ReferenceRecord& reference = sink.Reference();
    StoreField(reference.Authors, authors);
    StoreField(reference.Title, title);
    StoreSource(reference, ta.empty() ? jt : ta);
    StoreField(reference.Year, Cut(dp, 4));
    StoreField(reference.Volume, vi);
    StoreField(reference.Issue, ip);
    StoreField(reference.Pages, pg);
    StoreField(reference.Editor, "");
    StoreField(reference.Publisher, "");
    StoreField(reference.City, "");
    StoreField(reference.Abstract, abstract);
    StoreField(reference.Keywords, keywords);
    sink.Finished();
}

void PubMedReader::Line(ReferenceSink& sink, std::string_view raw) {
    if (raw.starts_with("      ")) {
        if (tag != Tag::None && tag != Tag::Ignored) {
            const std::string_view more = TrimRight(TrimLeft(raw.substr(6)));
            // One blank and the line, the whole cut to ValueLimit (the value never holds more).
            if (!more.empty() && value.size() < ValueLimit) {
                value += ' ';
                value.append(more.substr(0, ValueLimit - value.size()));
            }
        }
        return;
    }
    CommitValue();
    if (raw.size() < 5 || raw[4] != '-')
        return; // blank lines between records, and anything else that is not a tag line
    // The tag is the first four characters less trailing blanks: "AU  " is AU.
    const std::uint32_t name = TagKey(raw.substr(0, 4));
    if (name == TagKey("PMID")) {
        FinishRecord(sink);
        if (sink.Ended())
            return;
        sink.RecordStarted();
        StartRecord();
        return;
    }
    if (!inRecord)
        return;
    static constexpr struct {
        std::uint32_t name;
        Tag tag;
    } Tags[] = {{TagKey("AU  "), Tag::Au}, {TagKey("TI  "), Tag::Ti}, {TagKey("AB  "), Tag::Ab},
                {TagKey("MH  "), Tag::Mh}, {TagKey("TA  "), Tag::Ta}, {TagKey("JT  "), Tag::Jt},
                {TagKey("DP  "), Tag::Dp}, {TagKey("VI  "), Tag::Vi}, {TagKey("IP  "), Tag::Ip},
                {TagKey("PG  "), Tag::Pg}};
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

void PubMedReader::End(ReferenceSink& sink) {
    FinishRecord(sink);
}
