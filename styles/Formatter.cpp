#include "styles/Formatter.h"

#include "store/YearSearch.h"
#include "styles/AuthorNames.h"

#include <vector>

namespace {

constexpr std::size_t MaxDescriptor = 80;
constexpr std::size_t MaxJournalSource = 60;

constexpr char HexDigits[] = "0123456789abcdef";

// One character as an RTF unit: itself, or its escape.
std::string RtfUnit(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '{' || c == '}')
        return std::string{'\\', c};
    if (byte > 127)
        return std::string{'\\', '\'', HexDigits[byte >> 4], HexDigits[byte & 0xF]};
    return std::string(1, c);
}

bool EndsWith(const std::string& text, char c) {
    return !text.empty() && text.back() == c;
}

// Builds the two texts side by side, each capped at MaxCitationLength. The RTF text only ever
// takes whole units (a code, an escape, a character), and once a unit has not fitted it takes no
// more, so a cut never leaves half a control word or skips a piece in the middle.
//
// The period and parenthesis rules look at the RTF text's last visible character, not at a code
// that follows it, so that "\T|." after a title ending in "." shows one period as the plain text does.
class CitationBuilder {
public:
    void Field(std::string_view text) {
        Plain(text);
        for (char c : text)
            Visible(c, RtfUnit(c));
    }
    void Character(char c) { Field(std::string_view(&c, 1)); }
    void Code(std::string_view rtfCode) { Rtf(rtfCode); }
    void LineBreak() {
        Plain("\r\n");
        Visible('\n', "\\par ");
    }
    void Period() {
        if (!EndsWith(citation.PlainText, '.'))
            Plain(".");
        if (visible.empty() || visible.back().character != '.')
            Visible('.', ".");
    }
    void DropOpenParenthesis() {
        if (EndsWith(citation.PlainText, '('))
            citation.PlainText.pop_back();
        if (!visible.empty() && visible.back().character == '(') {
            citation.RtfText.erase(visible.back().position, 1);
            visible.pop_back();
        }
    }
    Citation Take() { return std::move(citation); }

private:
    struct VisibleUnit {
        std::size_t position; // in RtfText
        char character;       // as the plain text shows it
    };

    void Plain(std::string_view text) {
        if (plainFull)
            return;
        const std::size_t room = MaxCitationLength - citation.PlainText.size();
        if (text.size() > room) {
            text = text.substr(0, room);
            plainFull = true;
        }
        citation.PlainText += text;
    }
    void Visible(char character, std::string_view unit) {
        const std::size_t position = citation.RtfText.size();
        if (Rtf(unit))
            visible.push_back({position, character});
    }
    bool Rtf(std::string_view unit) {
        if (rtfFull)
            return false;
        if (unit.size() > MaxCitationLength - citation.RtfText.size()) {
            rtfFull = true;
            return false;
        }
        citation.RtfText += unit;
        return true;
    }

    Citation citation;
    std::vector<VisibleUnit> visible;
    bool plainFull = false;
    bool rtfFull = false;
};

bool IsEmptyOrBlank(std::string_view text) {
    return text.empty() || text == " ";
}

// Whether "@X" opens a section that is written.
bool SectionIsOn(char x, const ReferenceRecord& record) {
    switch (x) {
    case 'E':
        return !IsEmptyOrBlank(FieldText(record.Editor));
    case 'C':
        return !FieldText(record.City).empty();
    case 'U':
        return !FieldText(record.Publisher).empty();
    default:
        return true;
    }
}

} // namespace

std::string RtfEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
        escaped += RtfUnit(c);
    return escaped;
}

std::string RtfDocument(std::string_view rtfText) {
    return "{\\rtf1\\ansi \\pard\\plain " + std::string(rtfText) + "}";
}

std::string JournalElement(const ReferenceRecord& record, const StyleRecord& style) {
    if (IsBook(record))
        return std::string(FieldText(record.Journal));
    std::string_view name = FieldText(record.Source).substr(0, MaxJournalSource);
    if (const std::size_t year = FindYear(name); year != std::string_view::npos)
        name = name.substr(0, year);
    if (!JournalPeriods(style))
        return std::string(name);
    std::string dotted;
    for (char c : name) {
        if (c == ' ')
            dotted += '.';
        dotted += c;
    }
    dotted += '.';
    return dotted;
}

Citation FormatWithDescriptor(const ReferenceRecord& record, const StyleRecord& style,
                              std::string_view descriptor) {
    descriptor = descriptor.substr(0, MaxDescriptor);
    CitationBuilder out;
    bool section = true;
    bool conditional = false;
    bool quoted = false;
    for (std::size_t i = 0; i < descriptor.size(); ++i) {
        const char c = descriptor[i];
        if (c == '@') {
            if (conditional) {
                conditional = false;
                section = true;
            } else if (i + 1 < descriptor.size()) {
                section = SectionIsOn(descriptor[++i], record);
                conditional = true;
            }
            continue;
        }
        if (!section)
            continue;
        if (c == '\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted) {
            out.Character(c);
            continue;
        }
        switch (c) {
        case 'A':
            out.Field(AuthorList(FieldText(record.Authors), style));
            break;
        case 'T':
            out.Field(FieldText(record.Title));
            break;
        case 'J':
            out.Field(JournalElement(record, style));
            break;
        case 'Y':
            if (style.YearForm.Get() == 1)
                out.Field(FieldText(record.Year));
            else
                out.Field("(" + std::string(FieldText(record.Year)) + ")");
            break;
        case 'V':
            out.Field(FieldText(record.Volume));
            break;
        case 'I':
            if (const std::string_view issue = FieldText(record.Issue); !issue.empty()) {
                out.Field(issue);
            } else {
                out.DropOpenParenthesis();
                if (i + 1 < descriptor.size() && descriptor[i + 1] == ')')
                    ++i;
            }
            break;
        case 'P': {
            const std::string_view pages = FieldText(record.Pages);
            out.Field(style.PagesForm.Get() == 1 ? pages.substr(0, pages.find('-')) : pages);
            break;
        }
        case 'E':
            out.Field(FieldText(record.Editor));
            break;
        case 'C':
            out.Field(FieldText(record.City));
            break;
        case 'U':
            out.Field(FieldText(record.Publisher));
            break;
        case '>':
            out.LineBreak();
            break;
        case '\\':
            out.Code("\\i ");
            break;
        case '!':
            out.Code("\\b ");
            break;
        case '_':
            out.Code("\\ul ");
            break;
        case '|':
            out.Code("\\plain ");
            break;
        case '.':
            out.Period();
            break;
        default:
            out.Character(c);
            break;
        }
    }
    return out.Take();
}

Citation FormatCitation(const ReferenceRecord& record, const StyleRecord& style) {
    return FormatWithDescriptor(
        record, style, IsBook(record) ? FieldText(style.BookDescriptor) : FieldText(style.Descriptor));
}

FormatOutcome FormatReference(const ReferenceRecord& record, bool newItemPending, std::int32_t currentStyle,
                              const FormatterFlags& flags, const StyleFile& styleFile,
                              StyleRecord& styleBuffer, FormatterResults& results) {
    FormatOutcome outcome;
    if (newItemPending && !flags.ProjectExporting) {
        outcome.status = FormatStatus::ItemMustBeSaved;
        return outcome;
    }
    if (!IsStyleRecordNumber(currentStyle)) {
        outcome.status = FormatStatus::NoStyle;
        return outcome;
    }
    styleBuffer = styleFile.Read(currentStyle);
    Citation citation = FormatCitation(record, styleBuffer);
    results.PlainText = std::move(citation.PlainText);
    results.RtfText = std::move(citation.RtfText);
    outcome.appendToProject = flags.ProjectOpen && !flags.ProjectExporting;
    if (flags.SuppressClipboard)
        return outcome;
    results.LastPlainText = results.PlainText;
    outcome.putOnClipboard = true;
    outcome.showStatusText = !flags.QuietFormat;
    return outcome;
}
