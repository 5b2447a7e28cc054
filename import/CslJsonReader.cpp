#include "import/CslJsonReader.h"

#include "import/ImportSource.h"

#include <nlohmann/json.hpp>

#include <istream>
#include <memory>
#include <streambuf>
#include <string>

namespace {

using Json = nlohmann::json;

// A text or number value as text; anything else is empty.
std::string Text(const Json& value) {
    if (value.is_string())
        return value.get<std::string>();
    // CSL allows volume, issue and year as numbers as well as strings, so 12 and "12" must give
    // the same text.
    if (value.is_number_integer())
        return std::to_string(value.get<std::int64_t>());
    if (value.is_number())
        return value.dump();
    return {};
}

std::vector<ExchangeName> Names(const Json& list) {
    std::vector<ExchangeName> names;
    if (!list.is_array())
        return names;
    for (const Json& name : list) {
        if (!name.is_object())
            continue;
        ExchangeName parsed;
        // A literal name, such as an institution's, is kept whole as the surname, and the other
        // name parts are not looked at.
        if (const auto literal = name.find("literal"); literal != name.end()) {
            parsed.surname = Text(*literal);
        } else {
            if (const auto family = name.find("family"); family != name.end())
                parsed.surname = Text(*family);
            // The particles ("van der") belong to the surname.
            for (const char* particle : {"non-dropping-particle", "dropping-particle"}) {
                // Each particle goes in front of what is there, so the order of the list matters:
                // family "Berg" with non-dropping "den" becomes "den Berg", then with dropping
                // "van" becomes "van den Berg".
                if (const auto found = name.find(particle); found != name.end() && !Text(*found).empty())
                    parsed.surname = Text(*found) + " " + parsed.surname;
            }
            if (const auto given = name.find("given"); given != name.end())
                parsed.given = Text(*given);
        }
        // A name with only a given part is left out, as is one whose values are neither text nor
        // numbers.
        if (!parsed.surname.empty())
            names.push_back(std::move(parsed));
    }
    return names;
}

// "issued": {"date-parts": [[2019, 5]]}, or {"raw": "2019-05"}, or {"literal": "2019"}.
std::string Year(const Json& issued) {
    if (!issued.is_object())
        return Text(issued);
    // The checks run from the outside in, since indexing an empty array would be undefined. For
    // [[2019, 5]] the result is "2019"; an empty [] or [[]] falls through to the other forms.
    if (const auto parts = issued.find("date-parts"); parts != issued.end() && parts->is_array() &&
                                                      !parts->empty() && (*parts)[0].is_array() &&
                                                      !(*parts)[0].empty())
        return Text((*parts)[0][0]);
    // These are returned whole, so "2019-05" keeps its month here.
    for (const char* form : {"raw", "literal"})
        if (const auto found = issued.find(form); found != issued.end())
            return Text(*found);
    return {};
}

ExchangeType TypeOf(const std::string& type) {
    if (type == "book")
        return ExchangeType::Book;
    if (type == "chapter" || type == "paper-conference" || type == "entry-encyclopedia" ||
        type == "entry-dictionary" || type == "entry")
        return ExchangeType::Chapter;
    return ExchangeType::Article;
}

ExchangeRecord Item(const Json& item, std::int32_t& dropped) {
    ExchangeRecord record;
    std::string pageFirst;
    // The library's default object keeps its keys sorted, so "container-author" comes before
    // "editor" and the editors win when an item has both. It also means "type" is seen after the
    // names, so checks that depend on the type wait until the loop is done.
    for (const auto& [key, value] : item.items()) {
        if (key == "type")
            record.type = TypeOf(Text(value));
        else if (key == "author")
            record.authors = Names(value);
        else if (key == "editor" || key == "container-author")
            record.editors = Names(value);
        else if (key == "title")
            record.title = Text(value);
        else if (key == "container-title")
            record.container = Text(value);
        else if (key == "publisher")
            record.publisher = Text(value);
        else if (key == "publisher-place")
            record.city = Text(value);
        else if (key == "issued")
            record.year = Year(value);
        else if (key == "volume")
            record.volume = Text(value);
        else if (key == "issue")
            record.issue = Text(value);
        else if (key == "page")
            record.pages = ParseExchangePages(Text(value));
        else if (key == "page-first")
            pageFirst = Text(value);
        else if (key == "abstract")
            record.abstract = Text(value);
        else if (key == "keyword") {
            const std::string keywords = Text(value);
            std::string_view rest = keywords;
            while (!rest.empty()) {
                // Commas and semicolons both separate: "heart; lung,,liver" gives heart, lung and
                // liver. Blanks around a term are trimmed and empty terms skipped.
                const std::size_t end = rest.find_first_of(",;");
                std::string_view term = rest.substr(0, end);
                const std::size_t begin = term.find_first_not_of(' ');
                if (begin != std::string_view::npos)
                    record.keywords.emplace_back(term.substr(begin, term.find_last_not_of(' ') - begin + 1));
                rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
            }
        } else if (key != "id")
            ++dropped; // the id is the item's key, which records have no use for
    }
    // "page-first" is a fallback, used only if "page" gave no first page.
    if (record.pages.first.empty())
        record.pages.first = pageFirst;
    // In these records a non-empty Editor is what makes a book, so an article that kept its
    // editors would change type. They count as one dropped field however many names there were.
    if (record.type == ExchangeType::Article && !record.editors.empty()) {
        record.editors.clear();
        ++dropped;
    }
    return record;
}

// The source as a stream for the parser, read in blocks.
class SourceBuffer final : public std::streambuf {
public:
    explicit SourceBuffer(ImportSource& source)
        : source(source), block(std::make_unique<char[]>(BlockSize)) {}

protected:
    int_type underflow() override {
        const std::size_t got = source.Read(offset, block.get(), BlockSize);
        if (got == 0)
            return traits_type::eof();
        offset += got;
        setg(block.get(), block.get(), block.get() + got);
        return traits_type::to_int_type(block[0]);
    }

private:
    static constexpr std::size_t BlockSize = std::size_t{64} << 10;
    ImportSource& source;
    std::uint64_t offset = 0;
    std::unique_ptr<char[]> block;
};

// "[json.exception.parse_error.101] parse error at line 1, ..." without its prefix.
std::string NotCslJson(const nlohmann::detail::exception& error) {
    std::string reason = error.what();
    if (const std::size_t bracket = reason.find("] ");
        reason.starts_with("[json") && bracket != std::string::npos)
        reason = reason.substr(bracket + 2);
    // The parser quotes the bytes it last read, which may be anything (invalid UTF-8, a terminal's
    // control sequences); the line and column already say where.
    if (const std::size_t quoted = reason.find("; last read: "); quoted != std::string::npos)
        reason.erase(quoted);
    return "The file is not CSL-JSON: " + reason;
}

// The first reading: the text is JSON in UTF-8, nested no deeper than MaxCslJsonDepth, and an array
// or an object. Nothing is kept of it.
class TextCheck final : public Json::json_sax_t {
public:
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(Json::number_integer_t) override { return Value(); }
    bool number_unsigned(Json::number_unsigned_t) override { return Value(); }
    bool number_float(Json::number_float_t, const Json::string_t&) override { return Value(); }
    bool string(Json::string_t&) override { return Value(); }
    bool binary(Json::binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(); }
    bool key(Json::string_t&) override { return true; }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        this->error = NotCslJson(error);
        return false;
    }

    std::string error;
    bool structured = false; // the text is an array or an object

private:
    bool Value() { return true; }
    bool Open() {
        structured = true;
        // A parser that built a value nested 10,000 deep would recurse as deep when it is freed.
        if (++depth > MaxCslJsonDepth) {
            error = "The file is not CSL-JSON: it is nested deeper than " + std::to_string(MaxCslJsonDepth) +
                    " levels.";
            return false;
        }
        return true;
    }
    bool Close() {
        --depth;
        return true;
    }

    int depth = 0;
};

void TakeItem(const Json& item, ExchangeReading& reading) {
    if (item.is_object())
        reading.Add(Item(item, reading.droppedFields));
    else
        ++reading.skippedEntries;
}

// Thrown out of the parser once the reading wants no more items.
struct EnoughRead {};

} // namespace

ExchangeReading ReadCslJson(std::string_view text, ExchangeReading reading) {
    ImportBytes source(text);
    return ReadCslJson(source, std::move(reading));
}

ExchangeReading ReadCslJson(ImportSource& source, ExchangeReading reading) {
    {
        SourceBuffer buffer(source);
        std::istream stream(&buffer);
        TextCheck check;
        Json::sax_parse(stream, &check);
        if (!check.error.empty()) {
            reading.error = check.error;
            return reading;
        }
        if (!check.structured) {
            reading.error = "The file is not CSL-JSON: it holds no array of items.";
            return reading;
        }
    }
    // The second reading takes the items of the array one at a time, each dropped from the array
    // once it is read; a text that is one object is one item.
    SourceBuffer buffer(source);
    std::istream stream(&buffer);
    bool array = false;
    const auto eachItem = [&array, &reading](int depth, Json::parse_event_t event, Json& parsed) {
        if (depth == 0) {
            array = array || event == Json::parse_event_t::array_start;
            return true;
        }
        if (!array || depth != 1 ||
            (event != Json::parse_event_t::object_end && event != Json::parse_event_t::array_end &&
             event != Json::parse_event_t::value))
            return true;
        TakeItem(parsed, reading);
        if (reading.Full())
            throw EnoughRead{};
        return false;
    };
    try {
        const Json document = Json::parse(stream, eachItem);
        if (document.is_object() && !reading.Full())
            TakeItem(document, reading);
    } catch (const EnoughRead&) {
    } catch (const Json::exception& error) {
        // The file changed between the readings.
        reading.error = NotCslJson(error);
    }
    return reading;
}
