/*
 * Turns reference records into BibTeX text. BibtexExport gets a key for each record and passes
 * both to BibtexEntry, which converts the record to an ExchangeRecord and appends its fields in a
 * fixed order, leaving out the empty ones. Values are escaped exactly once on the way: Field does
 * it for plain text, Names for each part of a name. BibtexKeyStem makes the readable base of a key
 * from the first author and the year.
 */
#include "cli/BibtexExport.h"

#include "cli/BibtexKeys.h"
#include "import/ExchangeRecord.h"
#include "styles/AuthorNames.h"

namespace {

// Order counts as well as number: "{a}{b}" pairs up, but "}{" fails at its first character, where
// the depth falls below zero.
bool BracesPairUp(std::string_view text) {
    int depth = 0;
    for (char c : text) {
        if (c == '{')
            ++depth;
        else if (c == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

// The base letters of Windows-1252's letters 0xC0-0xFF, for keys; "x" stands for the two signs
// among them, which are dropped.
constexpr std::string_view FoldedLetters = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnoooooxouuuuyty";

// The comma comes before each field, not after it, so the last one needs no special case.
void Field(std::string& out, std::string_view name, std::string_view value) {
    if (value.empty())
        return;
    out += ",\n  ";
    out += name;
    out += " = {";
    out += BibtexEscaped(value);
    out += '}';
}

std::string Names(const std::vector<ExchangeName>& names) {
    std::string out;
    for (const ExchangeName& name : names) {
        if (!out.empty())
            out += " and ";
        // A name without initials is a corporate author: braced, so that BibTeX takes it whole.
        if (name.given.empty())
            out += "{" + BibtexEscaped(name.surname) + "}";
        else
            out += BibtexEscaped(name.surname) + ", " + BibtexEscaped(name.given);
    }
    return out;
}

// Separate from Field because Names has already escaped its text; a second pass would also escape
// the braces around corporate authors.
void NameField(std::string& out, std::string_view name, const std::vector<ExchangeName>& list) {
    const std::string names = Names(list);
    if (names.empty())
        return;
    out += ",\n  ";
    out += name;
    out += " = {";
    out += names;
    out += '}';
}

} // namespace

// BibTeX counts braces even after a backslash, so \{ is used only if all braces in the text pair
// up. Otherwise every brace becomes a command whose own {} is balanced: "a{b" gives
// "a\textbraceleft{}b". The {} also keeps the command name apart from a letter that follows.
std::string BibtexEscaped(std::string_view text) {
    const bool pairs = BracesPairUp(text);
    std::string out;
    for (char c : text) {
        switch (c) {
        case '{':
            out += pairs ? "\\{" : "\\textbraceleft{}";
            break;
        case '}':
            out += pairs ? "\\}" : "\\textbraceright{}";
            break;
        case '\\':
            out += "\\textbackslash{}";
            break;
        case '~':
            out += "\\textasciitilde{}";
            break;
        case '^':
            out += "\\textasciicircum{}";
            break;
        case '#':
        case '$':
        case '%':
        case '&':
        case '_':
            out += '\\';
            out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string BibtexKeyStem(const ReferenceRecord& record) {
    std::string_view authors = FieldText(record.Authors);
    if (!authors.empty() && authors.front() == '*')
        authors.remove_prefix(1);
    // Without a comma, find returns npos and substr takes the whole text.
    std::string_view item = authors.substr(0, authors.find(','));
    const std::size_t begin = item.find_first_not_of(' ');
    // An item that is blank or empty has no first character to start from, and substr would throw
    // on npos.
    item = begin == std::string_view::npos ? std::string_view{}
                                           : item.substr(begin, item.find_last_not_of(' ') - begin + 1);
    const std::string first = Surname(item);
    std::string key;
    for (char c : first) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            key += c;
        else if (byte >= 0xC0 && FoldedLetters[byte - 0xC0] != 'x')
            key += FoldedLetters[byte - 0xC0];
    }
    // Comes before the year is added, so a record without a usable author still gets a key like
    // "ref1998".
    if (key.empty())
        key = "ref";
    for (char c : FieldText(record.Year))
        if (c >= '0' && c <= '9')
            key += c;
    return key;
}

std::string BibtexEntry(const ReferenceRecord& record, std::string_view key) {
    const ExchangeRecord exchange = ExchangeRecordOf(record);
    const ExchangeType type = exchange.type;
    // Any type other than article or book becomes @incollection.
    std::string out = type == ExchangeType::Article ? "@article{"
                      : type == ExchangeType::Book  ? "@book{"
                                                    : "@incollection{";
    out += key;
    NameField(out, "author", exchange.authors);
    Field(out, "title", exchange.title);
    Field(out, type == ExchangeType::Article ? "journal" : "booktitle", exchange.container);
    NameField(out, "editor", exchange.editors);
    Field(out, "publisher", exchange.publisher);
    Field(out, "address", exchange.city);
    Field(out, "year", exchange.year);
    Field(out, "volume", exchange.volume);
    Field(out, "number", exchange.issue);
    const PageRange& pages = exchange.pages;
    // A range gets BibTeX's double hyphen, as in "101--109"; a single page stands alone.
    Field(out, "pages", pages.last.empty() ? pages.first : pages.first + "--" + pages.last);
    Field(out, "abstract", exchange.abstract);
    // Joined unescaped, since Field escapes the whole list; whether braces pair up is thus judged
    // across all keywords together.
    std::string keywords;
    for (const std::string& keyword : exchange.keywords)
        keywords += (keywords.empty() ? "" : ", ") + keyword;
    Field(out, "keywords", keywords);
    out += "\n}\n";
    return out;
}

std::string BibtexExport(std::span<const ReferenceRecord> records) {
    std::string out;
    // One key source serves the whole export, so it must stay outside the loop.
    BibtexKeys keys;
    for (const ReferenceRecord& record : records) {
        // Puts a blank line between entries and none before the first; no records give an empty
        // string.
        if (!out.empty())
            out += '\n';
        out += BibtexEntry(record, keys.Next(record));
    }
    return out;
}
