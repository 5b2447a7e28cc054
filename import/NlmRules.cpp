/*
 * Takes tagged lines one at a time; the first tag line decides whether they go to PubMedReader or
 * to NlmLine. NlmLine fills the pipeline's reference in place, while authors and title gather in
 * working texts, since either may run over several lines. A TI line marks the reference as
 * waiting; it is written at the next AU or TI line or at End, so tags after TI still reach it.
 */
#include "import/NlmRules.h"

#include "import/Substrings.h"
#include "store/YearSearch.h"

#include <utility>

namespace {

constexpr std::size_t WorkingTextLimit = 255;

bool IsTagLine(std::string_view text) {
    return text.size() >= 5 && text[4] == '-';
}

// The tag ends before the first blank and has at most six characters: "AU  - Smith J" gives "AU".
// Text without a blank has no tag.
std::string_view TagOf(std::string_view text) {
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos)
        return {};
    return text.substr(0, space < 6 ? space : 6);
}

} // namespace

// Positions count from 1. "J Biol Chem 1997 May 2;272(18):11850-5" gives the journal "J Biol Chem"
// and a rest from "1997" on, with ";" at 11, "(" at 15, ")" at 18 and ":" at 19: volume "272",
// issue "18", pages "11850-5". Without a year the journal is empty and the whole value is split.
void NlmRules::SplitSource(std::string_view value, ReferenceRecord& reference) {
    const std::size_t year = FindYear(value);
    std::string_view journal;
    std::string_view rest = value;
    if (year != std::string_view::npos) {
        journal = value.substr(0, year);
        // Drops the separator before the year; a value that begins with the year has none, and an
        // empty view must not be shortened.
        if (!journal.empty())
            journal.remove_suffix(1);
        rest = value.substr(year);
    }
    const std::ptrdiff_t semicolon = Position(';', rest);
    const std::ptrdiff_t paren = Position('(', rest);
    const std::ptrdiff_t closing = Position(')', rest);
    const std::ptrdiff_t colon = Position(':', rest);
    std::string_view pages = TextFrom(rest, colon + 1);
    pages = pages.substr(0, pages.find(' '));
    StoreSource(reference, journal);
    StoreField(reference.Year, Cut(rest, 4));
    StoreField(reference.Volume, Substring(rest, semicolon + 1, paren - semicolon - 1));
    StoreField(reference.Issue, Substring(rest, paren + 1, closing - paren - 1));
    StoreField(reference.Pages, pages);
}

void NlmRules::AddHeading(std::string_view raw, ReferenceRecord& reference) {
    std::string keywords(FieldText(reference.Keywords));
    if (!keywords.starts_with("MH:"))
        keywords = "MH:";
    raw = raw.substr(0, raw.find('/'));
    const std::size_t dash = raw.find('-');
    if (dash != std::string_view::npos && dash + 2 < raw.size()) {
        const std::string_view heading = raw.substr(dash + 2);
        // Counts the semicolon and leaves one byte of the field free. A heading that does not fit
        // is left out whole, and a shorter one after it may still go in.
        if (keywords.size() + heading.size() + 1 <= sizeof(reference.Keywords) - 1) {
            keywords += heading;
            keywords += ';';
        }
    }
    StoreField(reference.Keywords, keywords);
}

void NlmRules::Line(ImportPipeline& pipeline, std::string_view raw, std::string_view text) {
    if (mode == Mode::Undecided && IsTagLine(text))
        mode = text.starts_with("PMID- ") ? Mode::PubMed : Mode::Nlm;
    // PubMedReader needs the raw line: it knows continuation lines by their leading blanks, which
    // text has lost.
    if (mode == Mode::PubMed)
        pubMed.Line(pipeline, raw);
    else
        NlmLine(pipeline, raw, text);
}

void NlmRules::NlmLine(ImportPipeline& pipeline, std::string_view raw, std::string_view text) {
    ReferenceRecord& reference = pipeline.Reference();
    const std::string_view tag = TagOf(text);
    const std::string_view value = TextFrom(text, 7);

    if (tag == "AU") {
        // The waiting reference must go out before this line changes anything; once the pipeline
        // has ended, the line is dropped.
        WriteWaiting(pipeline);
        if (pipeline.Ended())
            return;
        pipeline.ShowWaitCursor();
        if (firstAuthor) {
            authorList.assign(Cut(value, WorkingTextLimit));
            firstAuthor = false;
        } else {
            AppendCut(authorList, ", ", WorkingTextLimit);
            AppendCut(authorList, value, WorkingTextLimit);
        }
    }
    if (tag == "TI") {
        WriteWaiting(pipeline);
        if (pipeline.Ended())
            return;
        // Emptied here because a reference may have no AB or MH line; the title line must
        // therefore come before both.
        StoreField(reference.Abstract, "");
        StoreField(reference.Keywords, "");
        if (!firstAuthor) {
            StoreField(reference.Authors, authorList);
            firstAuthor = true;
        }
        titleCollecting = true;
        titleText.assign(Cut(value, WorkingTextLimit));
        pipeline.SetWaiting();
    }
    if (tag == "MH")
        AddHeading(raw, reference);
    if (tag == "SO")
        SplitSource(value, reference);
    if (tag == "AB") {
        abstractCollecting = true;
        abstractFull = false;
        StoreTitle(pipeline);
        StoreField(reference.Abstract, value);
    }

    std::string_view line = text;
    if (!IsTagLine(text)) {
        continued = ' ';
        continued.append(Cut(text, 149));
        line = continued;
        if (titleCollecting)
            AppendCut(titleText, line, WorkingTextLimit);
        // After the first line that does not fit, later ones are dropped too, so the abstract has
        // no gap.
        if (abstractCollecting && !abstractFull && !AppendIfFits(reference.Abstract, line))
            abstractFull = true;
    }
    if (IsTagLine(line)) {
        // A TI line has only just begun its own title, so it must not end it here.
        if (titleCollecting && tag != "TI")
            StoreTitle(pipeline);
        if (abstractCollecting && tag != "AB")
            abstractCollecting = false;
    }
    if (tag == "UI") {
        if (titleCollecting)
            StoreTitle(pipeline);
        abstractCollecting = false;
    }
}

std::unique_ptr<PieceReader> NlmRules::FirstPiece() {
    // Hands over the record already begun, with its state, and leaves an empty reader behind, so
    // that End does not write that record again.
    return std::make_unique<PubMedReader>(std::exchange(pubMed, {}));
}

std::unique_ptr<PieceReader> NlmRules::NextPiece() const {
    return std::make_unique<PubMedReader>();
}

void NlmRules::End(ImportPipeline& pipeline) {
    if (mode == Mode::PubMed)
        pubMed.End(pipeline);
    else
        WriteWaiting(pipeline);
}
