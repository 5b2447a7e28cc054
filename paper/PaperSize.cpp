/*
 * Works out which of four paper sizes to print on when several sources may each name one.
 * ChoosePaperSize asks the sources in order of strength and ends with the locale, which gives an
 * answer for every text. The names go through PaperSizeNamed, which looks them up in one table
 * that also holds the dimensions. SystemPaperSources supplies the environment's part of the
 * sources, and QueueMediaOption extracts a name from a print queue's options.
 */
#include "paper/PaperSize.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace printing {

namespace {

struct KnownPaper {
    PaperSize size;
    std::string_view name;
    PaperPoints points;
};
// The first entry is also the fallback of PointsOf and PaperSizeName, so the order matters.
// Dimensions are rounded to whole points: A4's 210 by 297 mm are 595.3 by 841.9, kept as 595 by
// 842.
constexpr std::array<KnownPaper, 4> Papers{{
    {PaperSize::Letter, "Letter", {612, 792}},
    {PaperSize::A4, "A4", {595, 842}},
    {PaperSize::Legal, "Legal", {612, 1008}},
    {PaperSize::A5, "A5", {420, 595}},
}};

// The territories of the C library's locales whose LC_PAPER is Letter.
constexpr std::array<std::string_view, 14> LetterTerritories{"BO", "CA", "CL", "CO", "CR", "GT", "MX",
                                                             "NI", "PA", "PH", "PR", "SV", "US", "VE"};

// The sizes are compared first, so std::equal cannot run past the end of b. The casts are needed
// because std::tolower is undefined for negative char values.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Returns a view into the same text, so it lives no longer than the caller's characters. Stripping
// '\r' lets lines with CRLF endings work.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<PaperSize> OneName(std::string_view name) {
    name = Trimmed(name);
    // IPP's self-describing names: class, size name, dimensions ("iso_a4_210x297mm").
    if (const std::size_t first = name.find('_'); first != std::string_view::npos) {
        // For "na_letter_8.5x11in" the underscores are at 2 and 9, so the six characters from 3
        // on, "letter", are looked up. A name with just one underscore is refused.
        const std::size_t second = name.find('_', first + 1);
        if (second == std::string_view::npos)
            return std::nullopt;
        name = name.substr(first + 1, second - first - 1);
    }
    for (const KnownPaper& paper : Papers)
        if (SameText(name, paper.name))
            return paper.size;
    return std::nullopt;
}

// An unset variable and an empty one look the same to the callers, which then go on to the next
// source.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A papersize file is a line or two; more is not one.
std::string ReadSmallFile(const std::string& path) {
    // A file that cannot be opened reads zero bytes and gives an empty text, so no separate check
    // is needed. At most 4096 bytes are read.
    std::ifstream in(path, std::ios::binary);
    std::string text(4096, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

} // namespace

PaperPoints PointsOf(PaperSize size) {
    for (const KnownPaper& paper : Papers)
        if (paper.size == size)
            return paper.points;
    return Papers.front().points;
}

std::string_view PaperSizeName(PaperSize size) {
    for (const KnownPaper& paper : Papers)
        if (paper.size == size)
            return paper.name;
    return Papers.front().name;
}

std::optional<PaperSize> PaperSizeNamed(std::string_view name) {
    while (true) {
        const std::size_t comma = name.find(',');
        // Without a comma, substr takes all that is left. "Tray1,A4" fails on "Tray1" and gives A4
        // on the second round.
        if (const auto size = OneName(name.substr(0, comma)))
            return size;
        if (comma == std::string_view::npos)
            return std::nullopt;
        name.remove_prefix(comma + 1);
    }
}

std::optional<PaperSize> PapersizeFilePaper(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = Trimmed(text.substr(0, end));
        // Step past the line before judging it, so that the continue below cannot loop on the same
        // line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t blank = line.find_first_of(" \t#");
        // The first line with a word decides: "a4 # office" gives "a4", and an unknown word gives
        // nothing, without trying later lines.
        return PaperSizeNamed(line.substr(0, blank));
    }
    return std::nullopt;
}

PaperSize LocalePaper(std::string_view localeName) {
    const std::size_t underscore = localeName.find('_');
    if (underscore == std::string_view::npos)
        return PaperSize::A4; // C, POSIX, C.UTF-8 and a bare language
    std::string_view territory = localeName.substr(underscore + 1);
    // "fr_CA.UTF-8" is cut to "CA.UTF-8" and then to "CA", which is in the list.
    territory = territory.substr(0, territory.find_first_of(".@"));
    for (const std::string_view letter : LetterTerritories)
        if (SameText(territory, letter))
            return PaperSize::Letter;
    return PaperSize::A4;
}

// A media option wins wherever it stands, so PageSize is only remembered until the end:
// "PageSize=A4 media=Letter" gives "Letter". Of several PageSize options the first counts.
std::string QueueMediaOption(std::string_view options) {
    std::string pageSize;
    while (!options.empty()) {
        const std::size_t start = options.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        options.remove_prefix(start);
        // A value with blanks comes in quotes ('...'); media names have none, so a quoted value
        // only has to be stepped over whole.
        std::size_t end = 0;
        // A quote may open in the middle of an option, as in sheets='a b', and the blank inside it
        // does not end the option. An unclosed quote takes the rest of the text. The first
        // character is no blank, so each round moves on by at least one.
        while (end < options.size() && options[end] != ' ') {
            if (options[end] == '\'' || options[end] == '"') {
                const std::size_t close = options.find(options[end], end + 1);
                end = close == std::string_view::npos ? options.size() : close + 1;
            } else {
                ++end;
            }
        }
        const std::string_view option = options.substr(0, end);
        options.remove_prefix(end);
        if (option.starts_with("media="))
            return std::string(option.substr(6));
        if (option.starts_with("PageSize=") && pageSize.empty())
            pageSize = option.substr(9);
    }
    return pageSize;
}

PaperSize ChoosePaperSize(const PaperSources& sources) {
    // Empty and unknown names both give nothing and fall through. With no user setting, a queue
    // default of "Tabloid" and a papersize text of "a4", the result is A4 whatever the locale.
    if (const auto size = PaperSizeNamed(sources.userSetting))
        return *size;
    if (const auto size = PaperSizeNamed(sources.queueDefault))
        return *size;
    if (const auto size = PapersizeFilePaper(sources.papersizeText))
        return *size;
    return LocalePaper(sources.localeName);
}

// Fills only papersizeText and localeName; the user setting and the queue default are left empty
// for the caller.
PaperSources SystemPaperSources() {
    PaperSources sources;
    sources.papersizeText = Environment("PAPERSIZE");
    if (sources.papersizeText.empty()) {
        const std::string conf = Environment("PAPERCONF");
        sources.papersizeText = ReadSmallFile(conf.empty() ? "/etc/papersize" : conf);
    }
    // The first variable with a value wins even if it names no territory: LC_ALL=C gives A4
    // although LANG is en_US.UTF-8.
    for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
        sources.localeName = Environment(name);
        if (!sources.localeName.empty())
            break;
    }
    return sources;
}

} // namespace printing
