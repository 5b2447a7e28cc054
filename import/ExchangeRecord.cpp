/*
 * Maps a reference between the record's fixed-size Windows-1252 fields and the UTF-8 form of the
 * exchange formats. Towards the record, RecordFromExchange sends its texts through RecordText,
 * which trims, folds letters and converts, and builds the name, page and keyword notations from
 * the converted pieces. ExchangeRecordOf goes the other way. The Parse functions split a raw name
 * or page text into the parts that RecordFromExchange later joins.
 */
#include "import/ExchangeRecord.h"

#include "import/TexAccents.h"
#include "import/TrimmedText.h"
#include "store/Windows1252.h"

namespace {

constexpr std::string_view Blanks = " \t\r\n";

// An accented letter that Windows-1252 lacks becomes its base letter ("Dvořák" is stored as
// "Dvorák", not "Dvo?ák"); everything else is left to the conversion.
std::string FoldedLetters(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // Lead bytes C4 to DF open the two-byte sequences for U+0100 to U+07FF; the accented
        // letters below that range are all in Windows-1252. The test on the second byte keeps a
        // cut-off pair from being read as a letter.
        if (lead >= 0xC4 && lead <= 0xDF && i + 1 < utf8.size() &&
            (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            // "ř" is C5 99: 0x05 shifted by six gives 0x140, and 0x19 from the second byte makes
            // it U+0159.
            const char32_t letter =
                (char32_t{lead} & 0x1F) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            // The second test keeps letters such as "š", which Windows-1252 holds, from losing
            // their accent.
            if (const std::optional<char> base = TexAccentBase(letter);
                base && !Windows1252FromCodePoint(letter)) {
                out += *base;
                // Skips the continuation byte, which would otherwise be copied out alone after the
                // base letter.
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

ReferenceRecord RecordFromExchange(const ExchangeRecord& exchange) {
    // Zeroed, so that the Editor, Publisher and City of an article, which are not stored below,
    // stay empty.
    ReferenceRecord record{};
    StoreField(record.Authors, NameList(exchange.authors));
    const std::string title = RecordText(exchange.title);
    StoreField(record.Title, title);
    ExchangeType type = exchange.type;
    // Without the title of its book a chapter would get an empty Source; as a book it gets its own
    // title there.
    if (type == ExchangeType::Chapter && Trimmed(exchange.container).empty())
        type = ExchangeType::Book;
    if (type == ExchangeType::Article) {
        StoreSource(record, RecordText(exchange.container));
    } else {
        StoreSource(record, type == ExchangeType::Book ? title : RecordText(exchange.container));
        const std::string editors = NameList(exchange.editors);
        StoreField(record.Editor, editors.empty() ? " " : editors);
        StoreField(record.Publisher, RecordText(exchange.publisher));
        StoreField(record.City, RecordText(exchange.city));
    }
    // Converted first, so that the four-character fallback of ExchangeYear cannot cut through a
    // UTF-8 sequence.
    StoreField(record.Year, ExchangeYear(RecordText(exchange.year)));
    StoreField(record.Volume, RecordText(exchange.volume));
    StoreField(record.Issue, RecordText(exchange.issue));
    StoreField(record.Pages, PagesText(exchange.pages));
    StoreField(record.Abstract, RecordText(exchange.abstract));
    std::string keywords;
    for (const std::string& keyword : exchange.keywords) {
        std::string term = RecordText(keyword);
        // A semicolon ends each term, so one inside a keyword would split it. "Asthma" and "Child"
        // give "MH:Asthma;Child;"; with no term left the field stays empty, without a bare "MH:".
        std::erase(term, ';');
        if (!term.empty())
            keywords += term + ";";
    }
    if (!keywords.empty())
        StoreField(record.Keywords, "MH:" + keywords);
    return record;
}

// A comma decides the form: the surname is what stands before it. Without one the text is split
// into words and the start of the surname is searched for. Blank text gives two empty parts.
ExchangeName ParseExchangeName(std::string_view name) {
    name = Trimmed(name);
    ExchangeName parsed;
    const std::size_t comma = name.find(',');
    if (comma != std::string_view::npos) {
        parsed.surname = std::string(Trimmed(name.substr(0, comma)));
        std::string_view given = Trimmed(name.substr(comma + 1));
        // "Smith, Jr., John": the given name is the last part.
        if (const std::size_t second = given.find(','); second != std::string_view::npos)
            given = Trimmed(given.substr(second + 1));
        parsed.given = std::string(given);
        return parsed;
    }
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < name.size();) {
        // The last word has no blank after it, hence the limit to the size. Neighbouring blanks
        // make no empty word, which the call of front() below relies on.
        const std::size_t end = std::min(name.find_first_of(Blanks, at), name.size());
        if (end > at)
            words.push_back(name.substr(at, end - at));
        at = end + 1;
    }
    if (words.empty())
        return parsed;
    // The surname begins at the first lower-case word before the last ("van der Berg"), or is the
    // last word.
    std::size_t surnameAt = words.size() - 1;
    // The first word is passed over so that a given name remains. In "Jan van der Berg" the search
    // stops at word 1, giving "van der Berg" and "Jan".
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
        if (words[i].front() >= 'a' && words[i].front() <= 'z') {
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

// Converting first makes each letter one byte, so a capital can be taken from a single char. In
// "J.-M." the dot and the hyphen both just set atStart, so the pair adds no empty initial.
std::string ExchangeInitials(std::string_view given) {
    const std::string text = Utf8ToWindows1252(given);
    std::string initials;
    bool atStart = true;
    for (char c : text) {
        if (c == ' ' || c == '.' || c == '-' || c == '\t') {
            atStart = true;
        } else if (atStart) {
            initials += Capital(c);
            atStart = false;
        }
    }
    return initials;
}

PageRange ParseExchangePages(std::string_view pages) {
    pages = Trimmed(pages);
    // Starts at 1, so a leading dash belongs to the first page instead of leaving it empty.
    for (std::size_t at = 1; at < pages.size(); ++at) {
        std::size_t length = 0;
        if (!IsDash(pages, at, length))
            continue;
        std::size_t end = at + length;
        // A run of dashes is one separator: in "3642--3649" the first is at 4, and end moves from
        // 5 to 6.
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
        // The digit after the run is checked so that a longer number does not match. "20190501"
        // therefore falls through to the first four characters, "2019".
        if (run == 4 && (i + 1 == date.size() || date[i + 1] < '0' || date[i + 1] > '9'))
            return std::string(date.substr(i - 3, 4));
    }
    return std::string(date.substr(0, 4));
}
