/*
 * Turns BRS Colleague lines into references, keeping state between calls because a title or
 * abstract may run over several lines. An AU or TI line first writes the reference still waiting;
 * TI then marks the new one as waiting, and later lines fill it in. Authors are held from AU until
 * TI, and the title gathers in titleText until another tag ends it. End must be called after the
 * last line, or the last reference stays unwritten.
 */
#include "import/BrsRules.h"

#include "import/Substrings.h"
#include "store/YearSearch.h"

#include <algorithm>

namespace {

constexpr std::size_t WorkingTextLimit = 255;

// The first word, cut to six characters. A line without a blank has no tag, so a bare "AU" starts
// nothing.
std::string_view TagOf(std::string_view text) {
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos)
        return {};
    return text.substr(0, space < 6 ? space : 6);
}

} // namespace

std::string BrsRules::AuthorList(std::string_view text) {
    std::string list;
    bool afterPeriod = true;
    // From the fourth character to the next-to-last: the last one is never looked at.
    const std::string_view names = text.size() > 4 ? text.substr(3, text.size() - 4) : std::string_view{};
    for (const char c : names) {
        switch (c) {
        case ' ':
        case '*':
            break;
        // Only the first hyphen after a period becomes a blank, parting surname from initials;
        // later ones are dropped. In "SMITH-J-A." the first gives "SMITH J", the second just lets
        // the A follow, and the period turns afterPeriod back on for the next name.
        case '-':
            if (afterPeriod)
                AppendCut(list, " ", WorkingTextLimit);
            afterPeriod = false;
            break;
        case '.':
            AppendCut(list, ", ", WorkingTextLimit);
            afterPeriod = true;
            break;
        default:
            AppendCut(list, std::string_view(&c, 1), WorkingTextLimit);
        }
    }
    // A period before the unread last character, as in "AU SMITH-J. " with its closing blank,
    // leaves a separator with no name after it.
    if (list.ends_with(", "))
        list.resize(list.size() - 2);
    return list;
}

void BrsRules::SplitSource(std::string_view text, ReferenceRecord& reference) {
    // Positions count from 1 here: in "SO LANCET. 1990" the period is at 10, so the journal is the
    // 6 characters from the fourth on.
    const std::ptrdiff_t dot = Position('.', text);
    std::string journal(Substring(text, 4, dot - 4));
    std::replace(journal.begin(), journal.end(), '-', ' ');
    StoreSource(reference, journal);

    std::string_view rest = TextFrom(text, dot + 1);
    const std::size_t year = FindYear(rest);
    // FindYear counts from 0, hence the + 1. Without a year found, the first four characters after
    // the journal are taken.
    StoreField(reference.Year, Substring(rest, year == std::string_view::npos ? 1 : year + 1, 4));

    if (const std::ptrdiff_t next = Position('.', rest); next > 0)
        rest = TextFrom(rest, next + 1);
    if (const std::ptrdiff_t pair = Position("  ", rest); pair > 0)
        rest = TextFrom(rest, pair + 1);
    const std::ptrdiff_t paren = Position('(', rest);
    StoreField(reference.Volume, Substring(rest, 1, paren - 1));
    rest = TextFrom(rest, paren + 1);
    StoreField(reference.Issue, Substring(rest, 1, Position(')', rest) - 1));
    const std::ptrdiff_t p = Position("P ", rest);
    const std::string_view pages = p > 0 ? TextFrom(rest, p + 2) : TextFrom(rest, 2);
    // The last character, the period that closes the line, is left out of the pages.
    StoreField(reference.Pages, pages.substr(0, pages.empty() ? 0 : pages.size() - 1));
}

void BrsRules::Line(ImportPipeline& pipeline, std::string_view raw, std::string_view text) {
    ReferenceRecord& reference = pipeline.Reference();
    const std::string_view tag = TagOf(text);
    const std::string_view value = TextFrom(text, 4);

    if (tag == "AU") {
        WriteWaiting(pipeline);
        if (pipeline.Ended())
            return;
        titleCollecting = false;
        abstractCollecting = false;
        // Emptied here because heading lines only append, and a record without an AB line would
        // not touch the abstract.
        StoreField(reference.Abstract, "");
        StoreField(reference.Keywords, "");
        authorList = AuthorList(text);
        firstAuthor = false;
    }
    if (tag == "TI") {
        WriteWaiting(pipeline);
        if (pipeline.Ended())
            return;
        pipeline.ShowWaitCursor();
        if (!firstAuthor) {
            StoreField(reference.Authors, authorList);
            firstAuthor = true;
        }
        titleCollecting = true;
        titleText.assign(Cut(value, WorkingTextLimit));
        pipeline.SetWaiting();
    }
    if (tag == "SO") {
        if (pipeline.Waiting())
            StoreField(reference.Title, titleText);
        titleCollecting = false;
        SplitSource(text, reference);
        abstractCollecting = false;
    }
    if (tag == "MJ" || tag == "MN") {
        if (reference.Keywords[0] == 0)
            StoreField(reference.Keywords, "MH:");
        // The heading ends at the first slash: "MJ HEART/PHYSIOLOGY" adds "HEART;". The "MH:"
        // start and the semicolons are what ExchangeKeywords looks for.
        std::string heading(TextFrom(raw.substr(0, raw.find('/')), 4));
        heading += ';';
        AppendIfFits(reference.Keywords, heading);
    }
    if (tag == "AB") {
        abstractCollecting = true;
        abstractFull = false;
        StoreTitle(pipeline);
        std::string abstract(value);
        abstract += ' ';
        StoreField(reference.Abstract, abstract);
    }
    if (raw.starts_with("  ")) {
        if (titleCollecting) {
            AppendCut(titleText, " ", WorkingTextLimit);
            AppendCut(titleText, text, WorkingTextLimit);
        }
        if (abstractCollecting && !abstractFull) {
            continued.assign(text);
            continued += ' ';
            // After one line is refused, later ones are not tried, even if shorter, so the
            // abstract is cut at its end and has no gap inside.
            if (!AppendIfFits(reference.Abstract, continued))
                abstractFull = true;
        }
    } else {
        if (titleCollecting && tag != "TI")
            StoreTitle(pipeline);
        if (abstractCollecting && tag != "AB")
            abstractCollecting = false;
    }
    if (tag == "UI" && titleCollecting)
        StoreTitle(pipeline);
}

void BrsRules::End(ImportPipeline& pipeline) {
    WriteWaiting(pipeline);
}
