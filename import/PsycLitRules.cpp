/*
 * Fills the pipeline's reference in place from three-character tags, with the title kept in
 * titleText until another tag ends it. A JN line marks the reference as waiting, and the next AU
 * or TI line, or End, writes it. An AB line after JN therefore still belongs to the same
 * reference.
 */
#include "import/PsycLitRules.h"

#include "import/Substrings.h"
#include "store/YearSearch.h"

namespace {

constexpr std::size_t WorkingTextLimit = 255;
constexpr std::size_t PendingNameLimit = 40;

bool IsTagLine(std::string_view text) {
    return text.size() >= 3 && text[2] == ':';
}

} // namespace

// Text reaches the list from pending only at a comma, so surnames are kept whole; after a dash
// just one character is taken. In "Smith,-John-A.; Doe,-Jane" the "ohn", "." and "ane" stay in
// pending and are dropped.
std::string PsycLitRules::AuthorList(std::string_view value) {
    std::string list;
    std::string pending;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == ',') {
            AppendCut(list, pending, WorkingTextLimit);
            AppendCut(list, " ", WorkingTextLimit);
            pending.clear();
        } else if (c == '-') {
            if (++i < value.size())
                AppendCut(list, value.substr(i, 1), WorkingTextLimit);
        } else if (c == ';') {
            AppendCut(list, ", ", WorkingTextLimit);
            // Skips the blank after the semicolon, which would otherwise begin the next surname.
            ++i;
            pending.clear();
        } else {
            AppendCut(pending, std::string_view(&c, 1), PendingNameLimit);
        }
    }
    return list;
}

// Positions count from 1. In "Memory; 1990 Vol 58(3) 311-318" "Vol" is at 14, "(" at 20 and ")" at
// 22: volume from 18 for 2 characters, issue from 21 for 1, pages from 24 on.
void PsycLitRules::SplitJournal(std::string_view value, std::string& journalName,
                                ReferenceRecord& reference) {
    if (const std::size_t semicolon = value.find(';'); semicolon != std::string_view::npos)
        journalName.assign(Cut(value.substr(0, semicolon), WorkingTextLimit));
    StoreSource(reference, journalName);
    const std::size_t year = FindYear(value);
    // FindYear counts from 0 and Substring from 1, hence the added one; without a year the first
    // four characters are taken.
    StoreField(reference.Year, Substring(value, year == std::string_view::npos ? 1 : year + 1, 4));
    const std::ptrdiff_t v = Position("Vol", value);
    const std::ptrdiff_t p = Position('(', value);
    const std::ptrdiff_t q = Position(')', value);
    StoreField(reference.Volume, Substring(value, v + 4, p - (v + 4)));
    StoreField(reference.Issue, Substring(value, p + 1, q - p - 1));
    StoreField(reference.Pages, TextFrom(value, q + 2));
}

void PsycLitRules::EndTitle(ImportPipeline& pipeline) {
    StoreField(pipeline.Reference().Title, titleText);
    titleCollecting = false;
}

void PsycLitRules::WriteWaiting(ImportPipeline& pipeline) {
    if (!pipeline.Waiting())
        return;
    // A title still being collected exists only in titleText and must be stored before the write.
    // This matters for a TI line, which Line does not let end the title, and for End.
    if (titleCollecting)
        EndTitle(pipeline);
    pipeline.Write();
    pipeline.ShowWaitCursor();
}

void PsycLitRules::Line(ImportPipeline& pipeline, std::string_view raw, std::string_view text) {
    ReferenceRecord& reference = pipeline.Reference();
    const std::string_view tag = text.substr(0, 3);
    const std::string_view value = TextFrom(text, 5);

    if (IsTagLine(text)) {
        // Every tag line ends the collections; a title gathered so far is the reference's title.
        if (titleCollecting && tag != "TI:")
            EndTitle(pipeline);
        if (tag != "AB:")
            abstractCollecting = false;
    }
    if (tag == "AU:") {
        // Writing comes first, or the new authors would replace those of the waiting reference.
        WriteWaiting(pipeline);
        if (pipeline.Ended())
            return;
        StoreField(reference.Authors, AuthorList(value));
    }
    if (tag == "TI:") {
        WriteWaiting(pipeline);
        if (pipeline.Ended())
            return;
        titleCollecting = true;
        titleText.assign(Cut(value, WorkingTextLimit));
    }
    if (tag == "JN:") {
        pipeline.SetWaiting();
        SplitJournal(value, journalName, reference);
    }
    if (tag == "AB:") {
        abstractCollecting = true;
        abstractFull = false;
        EndTitle(pipeline);
        // Taken from raw because text holds only the first 150 characters of the line.
        StoreField(reference.Abstract, TextFrom(raw, 5));
    }
    if (!IsTagLine(text)) {
        // One space between the lines, as the other formats join them; glued, the last word of a
        // line and the first of the next would become one.
        continued = ' ';
        continued.append(text);
        if (titleCollecting)
            AppendCut(titleText, continued, WorkingTextLimit);
        // One line that does not fit closes the abstract until the next AB line, so no later,
        // shorter line is joined after a gap.
        if (abstractCollecting && !abstractFull && !AppendIfFits(reference.Abstract, continued))
            abstractFull = true;
    }
}

void PsycLitRules::End(ImportPipeline& pipeline) {
    // No further AU or TI line will come to write the last reference.
    WriteWaiting(pipeline);
}
