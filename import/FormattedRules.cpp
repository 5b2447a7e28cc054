/*
 * Turns each citation line into a reference by the position of its separators. Begin settles the
 * target file, then Line hands the raw text to Parse, which fills the pipeline's shared reference,
 * and writes it at once. Nothing is held back between lines, so the end of the input has nothing
 * left to write.
 */
#include "import/FormattedRules.h"

#include "store/YearSearch.h"

bool FormattedRules::Begin(ImportPipeline& pipeline) {
    if (!pipeline.EnsureTarget()) {
        // Ending with this outcome also keeps the pipeline from showing the first record of a
        // file.
        pipeline.End(ImportOutcome::TargetCancelled);
        return false;
    }
    return true;
}

void FormattedRules::Line(ImportPipeline& pipeline, std::string_view raw, std::string_view) {
    if (Parse(raw, pipeline.Reference())) {
        pipeline.ShowWaitCursor();
        pipeline.Write();
    } else {
        pipeline.SkipLine();
    }
}

bool FormattedRules::Parse(std::string_view raw, ReferenceRecord& reference) {
    constexpr auto npos = std::string_view::npos;
    const std::size_t first = raw.find('.');
    const std::size_t second = first == npos ? npos : raw.find('.', first + 1);
    const std::size_t third = second == npos ? npos : raw.find('.', second + 1);
    if (third == npos)
        return false;
    const std::size_t yearAt = FindYear(raw.substr(third + 1));
    if (yearAt == npos)
        return false;
    // FindYear counts from the text after the third ".", so its result is moved back to a position
    // in the whole line.
    const std::size_t year = third + 1 + yearAt;
    const std::size_t semicolon = raw.find(';', year);
    if (semicolon == npos)
        return false;

    // Walk to the first "." after the ";" or the end of the line; the last "(" and ":" count.
    const std::size_t end = std::min(raw.find('.', semicolon + 1), raw.size());
    std::size_t paren = npos, colon = npos;
    std::string_view volume, issue;
    bool hasVolume = false, hasIssue = false;
    for (std::size_t i = semicolon + 1; i < end; ++i) {
        if (raw[i] == '(') {
            // In "2019;12(3):45-9." the volume is "12", the issue "3" and the pages "45-9".
            volume = raw.substr(semicolon + 1, i - semicolon - 1);
            hasVolume = true;
            paren = i;
        } else if (raw[i] == ')') {
            // A ")" with no "(" before it has no start for the issue, so the line is refused.
            if (paren == npos)
                return false;
            issue = raw.substr(paren + 1, i - paren - 1);
            hasIssue = true;
        } else if (raw[i] == ':') {
            colon = i;
        }
    }
    if (colon == npos)
        return false;

    // Storing begins only after the last check, which is what leaves the reference unchanged on
    // failure.
    StoreField(reference.Authors, raw.substr(0, first));
    StoreField(reference.Title, raw.substr(first + 1, second - first));
    StoreSource(reference, raw.substr(second + 1, third - second - 1));
    StoreField(reference.Year, raw.substr(year, 4));
    if (hasVolume)
        StoreField(reference.Volume, volume);
    if (hasIssue)
        StoreField(reference.Issue, issue);
    StoreField(reference.Pages, raw.substr(colon + 1, end - colon - 1));
    return true;
}
