/*
 * Builds the short citation placed in running text by walking the style's pattern one character at
 * a time. MakeInTextCitation loads the style and hands it to BuildInTextCitation, which returns a
 * status with an empty citation as soon as a check fails.
 */
#include "styles/InTextCitation.h"

#include "store/PersonNames.h"

#include <algorithm>

namespace {

constexpr std::size_t MaxAuthorsText = 255;
constexpr std::size_t MaxCitation = 255;

// The inner min keeps the unsigned subtraction from wrapping; once 255 characters are held,
// further text is dropped.
void Append(std::string& citation, std::string_view text) {
    citation += text.substr(0, MaxCitation - std::min(citation.size(), MaxCitation));
}

// One author gives "Smith", two give "Smith and Jones"; three or more give the first surname
// alone, leaving the rest to the pattern's "e".
std::string Surnames(std::string_view authors, int count) {
    if (count < 1)
        return {};
    std::string names = Surname(AuthorItem(authors, 1));
    if (count == 2)
        names += " and " + Surname(AuthorItem(authors, 2));
    return names;
}

} // namespace

InTextResult BuildInTextCitation(const ReferenceRecord& record, const StyleRecord& style, InTextMode mode,
                                 bool fileOpen) {
    const std::string_view pattern = FieldText(style.InTextStyle);
    if (pattern.empty())
        return {InTextStatus::NotSupported, {}};
    if (!fileOpen)
        return {InTextStatus::FileNotOpen, {}};
    const bool parenthesised = mode == InTextMode::Parenthesised;
    const std::string_view authors = FieldText(record.Authors).substr(0, MaxAuthorsText);
    const std::string_view year = FieldText(record.Year);
    std::string citation;
    bool authorsSeen = false;
    int count = 0;
    for (char c : pattern) {
        switch (c) {
        case 'A':
            authorsSeen = true;
            count = AuthorCount(authors);
            citation.clear();
            Append(citation, Surnames(authors, count));
            break;
        case 'e':
            // An "A" that found no author at all ("**") still counts as met.
            if (!authorsSeen)
                return {InTextStatus::PatternError, {}};
            if (count > 2)
                Append(citation, FieldText(style.EtAlText));
            break;
        case 'Y':
            // The year brings its own parentheses only when the whole citation gets none. The
            // pattern "A, Y" thus gives "(Smith, 1987) " in one mode and "Smith (1987)" in the
            // other.
            Append(citation, parenthesised ? std::string(year) : "(" + std::string(year) + ")");
            break;
        case ',':
            if (parenthesised)
                Append(citation, ",");
            break;
        default:
            Append(citation, std::string_view(&c, 1));
            break;
        }
    }
    // Added after the cap, so the result can reach 258 characters and the closing parenthesis is
    // not cut off.
    if (parenthesised)
        citation = "(" + citation + ") ";
    return {InTextStatus::Made, citation};
}

InTextResult MakeInTextCitation(const ReferenceRecord& record, bool fileOpen, std::int32_t currentStyle,
                                InTextMode mode, const StyleFile& styleFile, StyleRecord& styleBuffer) {
    // Checked before the read, so a refusal here leaves the style buffer as it was; the later
    // refusals come after it has been overwritten.
    if (!IsStyleRecordNumber(currentStyle))
        return {InTextStatus::NoStyle, {}};
    styleBuffer = styleFile.Read(currentStyle);
    return BuildInTextCitation(record, styleBuffer, mode, fileOpen);
}
