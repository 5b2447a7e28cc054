#include "import/RisReader.h"

#include "import/TexText.h"
#include "store/ExchangeText.h"

#include <string>
#include <vector>

namespace {

bool IsTagChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "AU  - Smith, J." gives "AU"; nothing for a line that carries no tag. Readers differ on the blanks
// around the dash, so one or two are taken, and the value may be missing.
bool SplitTag(std::string_view line, std::string_view& tag, std::string_view& value) {
    if (line.size() < 5 || !IsTagChar(line[0]) || !IsTagChar(line[1]))
        return false;
    std::size_t at = 2;
    while (at < line.size() && at < 4 && line[at] == ' ')
        ++at;
    if (at >= line.size() || line[at] != '-' || at == 2)
        return false;
    tag = line.substr(0, 2);
    value = Trimmed(line.substr(at + 1));
    return true;
}

// RIS writes a person "Surname, Given"; a name without a comma is one that has no such parts, such
// as a corporate author ("World Health Organization"), and is kept whole, as is one in braces
// ("{MathSoft, Inc.}", as BibTeX protects it).
ExchangeName RisName(std::string_view value) {
    value = Trimmed(value);
    if (value.size() >= 2 && value.front() == '{' && value.back() == '}')
        return {std::string(Trimmed(value.substr(1, value.size() - 2))), {}};
    if (value.find(',') == std::string_view::npos)
        return {std::string(value), {}};
    return ParseExchangeName(value);
}

// "alpha; beta": the terms of a KW line.
void AddKeywords(std::vector<std::string>& keywords, std::string_view terms) {
    while (true) {
        const std::size_t end = terms.find(';');
        if (const std::string_view term = Trimmed(terms.substr(0, end)); !term.empty())
            keywords.emplace_back(term);
        if (end == std::string_view::npos)
            return;
        terms.remove_prefix(end + 1);
    }
}

class RisRecord {
public:
    void Tag(std::string_view tag, std::string_view raw, ExchangeReading& reading) {
        last = nullptr;
        inKeywords = false;
        // Files written from TeX keep its quotes: ``x'' is “x”.
        const std::string quoted = TexQuotes(raw);
        const std::string_view value = quoted;
        ExchangeRecord& r = record;
        if (tag == "AU" || tag == "A1") {
            r.authors.push_back(RisName(value));
        } else if (tag == "A2" || tag == "ED" || tag == "A3") {
            r.editors.push_back(RisName(value));
        } else if (tag == "TI" || tag == "T1" || tag == "CT") {
            Set(r.title, value);
        } else if (tag == "BT") {
            // A book's own title, or the book of a chapter.
            Set(r.type == ExchangeType::Chapter ? r.container : r.title, value);
        } else if (tag == "T2" || tag == "JO" || tag == "JF" || tag == "JA" || tag == "J1" || tag == "J2") {
            // The full journal name wins over an abbreviation given as well.
            if (r.container.empty() || tag == "JF" || tag == "T2")
                Set(r.container, value);
            else
                ++reading.droppedFields;
        } else if (tag == "PB") {
            Set(r.publisher, value);
        } else if (tag == "CY" || tag == "PP") {
            Set(r.city, value);
        } else if (tag == "PY" || tag == "Y1" || tag == "DA") {
            if (r.year.empty())
                Set(r.year, value);
        } else if (tag == "VL") {
            Set(r.volume, value);
        } else if (tag == "IS" || tag == "CP") {
            Set(r.issue, value);
        } else if (tag == "SP") {
            // Some writers put the whole range into SP.
            const PageRange range = ParseExchangePages(value);
            r.pages.first = range.first;
            if (!range.last.empty())
                r.pages.last = range.last;
        } else if (tag == "EP") {
            r.pages.last = std::string(value);
        } else if (tag == "AB" || tag == "N2") {
            if (r.abstract.empty())
                Set(r.abstract, value);
            else
                ++reading.droppedFields;
        } else if (tag == "KW") {
            AddKeywords(r.keywords, value);
            inKeywords = true;
        } else if (tag != "ER" && tag != "TY" && tag != "ID") {
            ++reading.droppedFields;
        }
    }
    void Continue(std::string_view line) {
        if (line.empty())
            return;
        const std::string text = TexQuotes(line);
        if (inKeywords) {
            // "; gamma" goes on with more terms; any other text goes on with the last term.
            std::string_view rest = text;
            if (rest.front() != ';' && !record.keywords.empty()) {
                const std::size_t end = rest.find(';');
                record.keywords.back() += " " + std::string(Trimmed(rest.substr(0, end)));
                rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
            }
            AddKeywords(record.keywords, rest);
        } else if (last) {
            *last += " " + text;
        }
    }
    void Type(std::string_view type) {
        record = {};
        last = nullptr;
        inKeywords = false;
        if (type == "BOOK" || type == "EBOOK" || type == "EDBOOK")
            record.type = ExchangeType::Book;
        else if (type == "CHAP" || type == "ECHAP" || type == "CONF" || type == "CPAPER")
            record.type = ExchangeType::Chapter; // conference papers are chapters of their proceedings
    }

    ExchangeRecord record;

private:
    void Set(std::string& field, std::string_view value) {
        field = std::string(value);
        last = &field;
    }
    std::string* last = nullptr; // the value a line without a tag goes on with
    bool inKeywords = false;     // a line without a tag goes on with the keywords
};

} // namespace

ExchangeReading ReadRis(std::string_view text, ExchangeReading reading) {
    RisRecord record;
    bool inRecord = false;
    std::string cleaned; // a line without its zero bytes
    while (!text.empty() && !reading.Full()) {
        // A line ends at LF, CR LF or a CR alone (files of old Macintosh programs).
        const std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        const std::size_t next = end == std::string_view::npos                                 ? text.size()
                                 : text[end] == '\r' && text.substr(end + 1).starts_with('\n') ? end + 2
                                                                                               : end + 1;
        text.remove_prefix(next);
        if (line.find('\0') != std::string_view::npos) {
            cleaned = line;
            reading.droppedZeroBytes += static_cast<std::int32_t>(std::erase(cleaned, '\0'));
            line = cleaned;
        }
        // Files put one after another keep the byte-order mark of each (as UTF-8, or as the
        // Windows-1252 text that UTF-8 makes of it).
        for (std::string_view mark : {"\xEF\xBB\xBF", "\xC3\xAF\xC2\xBB\xC2\xBF"})
            if (line.starts_with(mark))
                line.remove_prefix(mark.size());
        std::string_view tag, value;
        if (!SplitTag(line, tag, value)) {
            if (inRecord)
                record.Continue(Trimmed(line));
            else if (!Trimmed(line).empty())
                ++reading.skippedLines;
            continue;
        }
        if (tag == "TY") {
            if (inRecord)
                reading.Add(record.record);
            record.Type(value);
            inRecord = true;
        } else if (tag == "ER") {
            if (inRecord)
                reading.Add(record.record);
            inRecord = false;
        } else if (inRecord) {
            record.Tag(tag, value, reading);
        } else {
            ++reading.skippedLines;
        }
    }
    if (inRecord && !reading.Full())
        reading.Add(record.record);
    return reading;
}
