#include "import/ExchangeRecord.h"

#include "import/TexAccents.h"
#include "store/ExchangeText.h"
#include "store/Utf8Sequence.h"
#include "store/Windows1252.h"

#include <algorithm>

namespace {

constexpr std::string_view Blanks = " \t\r\n";

// TeX's accent for a combining mark of Unicode (U+0300-U+0328), as TexAccented takes it.
char AccentOfMark(char32_t mark) {
    switch (mark) {
    case 0x300:
        return '`';
    case 0x301:
        return '\'';
    case 0x302:
        return '^';
    case 0x303:
        return '~';
    case 0x304:
        return '=';
    case 0x306:
        return 'u';
    case 0x307:
        return '.';
    case 0x308:
        return '"';
    case 0x30A:
        return 'r';
    case 0x30B:
        return 'H';
    case 0x30C:
        return 'v';
    case 0x327:
        return 'c';
    case 0x328:
        return 'k';
    default:
        return 0;
    }
}

// An accented letter that Windows-1252 lacks becomes its base letter ("Dvořák" is stored as
// "Dvorák", not "Dvo?ák"), and a letter followed by a combining mark ("e" and U+0302, as some
// files decompose "ê") the letter they make together; everything else is left to the conversion.
std::string FoldedLetters(std::string_view utf8) {
    // Most texts are ASCII, which has nothing to fold.
    const auto ascii =
        std::ranges::find_if(utf8, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (ascii == utf8.end())
        return std::string(utf8);
    // The letter before the first byte beyond ASCII may take a combining mark.
    const std::size_t start = std::max<std::ptrdiff_t>(ascii - utf8.begin() - 1, 0);
    std::string out(utf8.substr(0, start));
    for (std::size_t i = start; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (i + 2 < utf8.size() &&
            ((utf8[i] >= 'a' && utf8[i] <= 'z') || (utf8[i] >= 'A' && utf8[i] <= 'Z')) &&
            (static_cast<unsigned char>(utf8[i + 1]) & 0xFE) == 0xCC &&
            (static_cast<unsigned char>(utf8[i + 2]) & 0xC0) == 0x80) {
            const char32_t mark = (char32_t{static_cast<unsigned char>(utf8[i + 1])} & 0x1F) << 6 |
                                  (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
            if (const char accent = AccentOfMark(mark)) {
                const std::optional<char32_t> letter = TexAccented(accent, utf8[i]);
                if (letter && Windows1252FromCodePoint(*letter))
                    AppendUtf8(out, *letter);
                else
                    out += utf8[i];
                i += 2;
                continue;
            }
        }
        if (lead >= 0xC4 && lead <= 0xDF && i + 1 < utf8.size() &&
            (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            const char32_t letter =
                (char32_t{lead} & 0x1F) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            if (const std::optional<char> base = TexAccentBase(letter);
                base && !Windows1252FromCodePoint(letter)) {
                out += *base;
                ++i;
                continue;
            }
        }
        out += utf8[i];
    }
    return out;
}

// Windows-1252 for a field: line breaks and tabs are blanks, and commas would split a name.
std::string RecordText(std::string_view utf8) {
    // Folding reads UTF-8 sequences, so it must come before the conversion.
    std::string text = Utf8ToWindows1252(FoldedLetters(Trimmed(utf8)));
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    return text;
}

// Letters of Windows-1252, the accented ones included.
bool IsLetter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (byte >= 0xC0 && byte != 0xD7 && byte != 0xF7) || byte == 0x8A || byte == 0x8C || byte == 0x8E ||
           byte == 0x9A || byte == 0x9C || byte == 0x9E || byte == 0x9F || byte == 0x83;
}

// Expects a Windows-1252 byte. Small letters lie 0x20 above their capitals in E0 to FE, save F7,
// the division sign; "š", "œ" and "ž" lie only 0x10 above theirs, so 9A becomes 8A.
char Capital(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - 'a' + 'A');
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)
        return static_cast<char>(byte - 0x20);
    if (byte == 0x9A || byte == 0x9C || byte == 0x9E)
        return static_cast<char>(byte - 0x10);
    return c;
}

enum class CutAt {
    Word, // a blank
    Name, // the ", " between names
    Term, // the ";" after a keyword
};

constexpr std::size_t MinHardCut = 40;

// The text as it fits in `room` bytes: a longer one is cut where a word, name or term ends, never
// inside one (a number, a page range), and counted.
std::string Fitted(std::string_view text, std::size_t room, CutAt unit, std::int32_t* cutFields) {
    if (text.size() <= room)
        return std::string(text);
    if (cutFields)
        ++*cutFields;
    // The byte after the room tells whether a word ends right at its end.
    const std::string_view reach = text.substr(0, room + 1);
    std::size_t end = 0;
    if (unit == CutAt::Name) {
        const std::size_t comma = reach.rfind(", ");
        end = comma == std::string_view::npos ? 0 : comma;
    } else if (unit == CutAt::Term) {
        const std::size_t semicolon = reach.substr(0, room).rfind(';');
        end = semicolon == std::string_view::npos ? 0 : semicolon + 1;
    } else {
        const std::size_t blank = reach.rfind(' ');
        end = blank == std::string_view::npos ? 0 : blank;
    }
    // A long text with no blank to cut at (a URL, a run of one character) is cut at the field's
    // end; a short field (a volume, an issue, pages) then keeps nothing rather than half a number.
    if (end == 0 && unit != CutAt::Term && room >= MinHardCut)
        end = room;
    std::string_view kept = text.substr(0, end);
    // "431-456, 791-823" keeps "431-456", not "431-456,".
    while (unit != CutAt::Term && !kept.empty() &&
           std::string_view(" ,;:-\x96\x97").find(kept.back()) != std::string_view::npos)
        kept.remove_suffix(1);
    return std::string(kept);
}

template <std::size_t N>
void StoreFitted(char (&field)[N], std::string_view text, std::int32_t* cutFields, CutAt unit = CutAt::Word) {
    StoreField(field, Fitted(text, N - 1, unit, cutFields));
}

// Commas separate the names, so those inside a surname are removed first. A name whose surname is
// then empty is left out whole, its given name included.
std::string NameList(const std::vector<ExchangeName>& names) {
    std::string list;
    for (const ExchangeName& name : names) {
        std::string surname = RecordText(name.surname);
        std::erase(surname, ',');
        if (surname.empty())
            continue;
        if (!list.empty())
            list += ", ";
        list += surname;
        const std::string initials = ExchangeInitials(name.given);
        if (!initials.empty())
            list += " " + initials;
    }
    return list;
}

// The byte at the position is read unchecked, so it must lie within the text. The length is set
// only when the result is true, and lets the caller step over a whole three-byte dash.
bool IsDash(std::string_view text, std::size_t at, std::size_t& length) {
    if (text[at] == '-') {
        length = 1;
        return true;
    }
    // En dash, em dash and the minus sign in UTF-8.
    for (std::string_view dash : {"\xE2\x80\x93", "\xE2\x80\x94", "\xE2\x88\x92"}) {
        if (text.substr(at).starts_with(dash)) {
            length = dash.size();
            return true;
        }
    }
    return false;
}

std::string PagesText(const PageRange& pages) {
    const std::string first = RecordText(pages.first);
    const std::string last = RecordText(pages.last);
    if (last.empty() || last == first)
        return first;
    const std::string whole = first + "-" + last;
    // Shared digits are matched by position, so only an end as long as the start can be shortened:
    // "998-1002" stays whole even when it does not fit.
    if (whole.size() < sizeof(ReferenceRecord::Pages) || first.size() != last.size())
        return whole;
    // "3642-9": the end without the digits it shares with the start.
    std::size_t same = 0;
    // Stops before the last character, so that the end keeps at least one. For 3642 and 3649 three
    // digits match and "9" remains.
    while (same + 1 < last.size() && first[same] == last[same])
        ++same;
    return first + "-" + last.substr(same);
}

} // namespace

ExchangeRecord ExchangeRecordOf(const ReferenceRecord& record) {
    ExchangeRecord exchange;
    exchange.type = ExchangeTypeOf(record);
    exchange.authors = ExchangeNames(FieldText(record.Authors));
    exchange.title = ExchangeText(FieldText(record.Title));
    const std::string source = ExchangeText(FieldText(record.Source));
    // A book's Source goes out only here, in place of an empty title; otherwise it is left out,
    // since a book gets no container.
    if (exchange.type == ExchangeType::Book && exchange.title.empty())
        exchange.title = source;
    if (exchange.type != ExchangeType::Book)
        exchange.container = source;
    if (exchange.type != ExchangeType::Article) {
        exchange.editors = ExchangeNames(FieldText(record.Editor));
        exchange.publisher = ExchangeText(FieldText(record.Publisher));
        exchange.city = ExchangeText(FieldText(record.City));
    }
    exchange.year = ExchangeText(FieldText(record.Year));
    exchange.volume = ExchangeText(FieldText(record.Volume));
    exchange.issue = ExchangeText(FieldText(record.Issue));
    exchange.pages = ExchangePages(FieldText(record.Pages));
    exchange.abstract = ExchangeText(FieldText(record.Abstract));
    exchange.keywords = ExchangeKeywords(FieldText(record.Keywords));
    return exchange;
}

ReferenceRecord RecordFromExchange(const ExchangeRecord& exchange, std::int32_t* cutFields) {
    ReferenceRecord record{};
    StoreFitted(record.Authors, NameList(exchange.authors), cutFields, CutAt::Name);
    const std::string title =
        Fitted(RecordText(exchange.title), sizeof(record.Title) - 1, CutAt::Word, cutFields);
    StoreField(record.Title, title);
    ExchangeType type = exchange.type;
    if (type == ExchangeType::Chapter && Trimmed(exchange.container).empty())
        type = ExchangeType::Book;
    // The Journal field is Source's first 40 characters by design: only Source counts as cut.
    const auto source = [cutFields](std::string_view text) {
        return Fitted(text, sizeof(ReferenceRecord::Source) - 1, CutAt::Word, cutFields);
    };
    if (type == ExchangeType::Article) {
        StoreSource(record, source(RecordText(exchange.container)));
    } else {
        // A book's Source is its title, whose cut is already counted.
        StoreSource(record, type == ExchangeType::Book
                                ? Fitted(title, sizeof(record.Source) - 1, CutAt::Word, nullptr)
                                : source(RecordText(exchange.container)));
        const std::string editors =
            Fitted(NameList(exchange.editors), sizeof(record.Editor) - 1, CutAt::Name, cutFields);
        StoreField(record.Editor, editors.empty() ? " " : editors);
        StoreFitted(record.Publisher, RecordText(exchange.publisher), cutFields);
        StoreFitted(record.City, RecordText(exchange.city), cutFields);
    }
    const std::string year = ExchangeYear(RecordText(exchange.year));
    if (year.empty() && !Trimmed(exchange.year).empty() && cutFields)
        ++*cutFields;
    StoreField(record.Year, year);
    StoreFitted(record.Volume, RecordText(exchange.volume), cutFields);
    StoreFitted(record.Issue, RecordText(exchange.issue), cutFields);
    StoreFitted(record.Pages, PagesText(exchange.pages), cutFields);
    StoreFitted(record.Abstract, RecordText(exchange.abstract), cutFields);
    std::string keywords;
    for (const std::string& keyword : exchange.keywords) {
        std::string term = RecordText(keyword);
        std::erase(term, ';');
        if (!term.empty())
            keywords += term + ";";
    }
    if (!keywords.empty())
        StoreFitted(record.Keywords, "MH:" + keywords, cutFields, CutAt::Term);
    return record;
}

ExchangeName ParseExchangeName(std::string_view name) {
    name = Trimmed(name);
    ExchangeName parsed;
    const auto lowerCase = [](std::string_view word) { return word.front() >= 'a' && word.front() <= 'z'; };
    const std::size_t comma = name.find(',');
    if (comma != std::string_view::npos) {
        parsed.surname = std::string(Trimmed(name.substr(0, comma)));
        std::string_view given = Trimmed(name.substr(comma + 1));
        // "Smith, Jr., John": the given name is the last part.
        if (const std::size_t second = given.find(','); second != std::string_view::npos)
            given = Trimmed(given.substr(second + 1));
        // "Toorn, Penny van", "Fagih, Ahmed al-": particles after the given name go with the surname.
        std::string particles;
        while (true) {
            const std::size_t blank = given.find_last_of(Blanks);
            if (blank == std::string_view::npos || !lowerCase(given.substr(blank + 1)))
                break;
            particles.insert(0, std::string(given.substr(blank + 1)) + (particles.empty() ? "" : " "));
            given = Trimmed(given.substr(0, blank));
        }
        if (!particles.empty() && !parsed.surname.empty()) {
            const char last = particles.back();
            parsed.surname.insert(0, particles + (last == '-' || last == '\'' ? "" : " "));
        }
        parsed.given = std::string(given);
        return parsed;
    }
    // "Guillaume Apollinaire (Wilhelm de Kostrowitzky)": a name in parentheses is one the person goes
    // by, not a part of this one.
    std::vector<std::string_view> words;
    int parentheses = 0;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t end = std::min(name.find_first_of(Blanks, at), name.size());
        const std::string_view word = name.substr(at, end - at);
        at = end + 1;
        if (word.empty())
            continue;
        if (word.front() == '(')
            ++parentheses;
        if (parentheses == 0)
            words.push_back(word);
        if (word.back() == ')' && parentheses > 0)
            --parentheses;
    }
    if (words.empty())
        return parsed;
    // The surname begins at the first lower-case word before the last ("Jan van der Berg", "von und
    // zu Hohenstein"), or is the last word.
    std::size_t surnameAt = words.size() - 1;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (lowerCase(words[i])) {
            surnameAt = i;
            break;
        }
    }
    const auto join = [&words](std::size_t from, std::size_t to) {
        std::string text;
        for (std::size_t i = from; i < to; ++i)
            text += (text.empty() ? "" : " ") + std::string(words[i]);
        return text;
    };
    parsed.surname = join(surnameAt, words.size());
    parsed.given = join(0, surnameAt);
    return parsed;
}

std::string ExchangeInitials(std::string_view given) {
    const std::string text = Utf8ToWindows1252(given);
    std::string initials;
    bool atStart = true;
    int parentheses = 0;
    for (char c : text) {
        if (c == '(') {
            ++parentheses;
        } else if (c == ')') {
            parentheses = std::max(0, parentheses - 1);
            atStart = true;
        } else if (c == ' ' || c == '.' || c == '-' || c == '\t' || c == '~') {
            atStart = true;
        } else if (atStart && parentheses == 0 && IsLetter(c)) {
            // "L[eslie] A." gives LA: what is not a letter starts no initial.
            initials += Capital(c);
            atStart = false;
        }
    }
    return initials;
}

PageRange ParseExchangePages(std::string_view pages) {
    pages = Trimmed(pages);
    if (pages.find_first_of(",;") != std::string_view::npos) {
        // "431--456, 791--823": a list of ranges, kept whole with plain dashes.
        std::string list;
        for (std::size_t at = 0; at < pages.size();) {
            std::size_t length = 0;
            if (IsDash(pages, at, length)) {
                list += '-';
                while (at < pages.size() && IsDash(pages, at, length))
                    at += length;
            } else {
                list += pages[at++];
            }
        }
        return {list, {}};
    }
    for (std::size_t at = 1; at < pages.size(); ++at) {
        std::size_t length = 0;
        if (!IsDash(pages, at, length))
            continue;
        std::size_t end = at + length;
        while (end < pages.size() && IsDash(pages, end, length))
            end += length;
        return {std::string(Trimmed(pages.substr(0, at))), std::string(Trimmed(pages.substr(end)))};
    }
    return {std::string(pages), {}};
}

std::string ExchangeYear(std::string_view date) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < date.size(); ++i) {
        run = date[i] >= '0' && date[i] <= '9' ? run + 1 : 0;
        if (run == 4 && (i + 1 == date.size() || date[i + 1] < '0' || date[i + 1] > '9'))
            return std::string(date.substr(i - 3, 4));
    }
    // "19xx" stands; "Forthcoming" or "in press" holds no year.
    return date.size() <= 4 ? std::string(date) : std::string();
}
