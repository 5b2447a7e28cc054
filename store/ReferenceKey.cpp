#include "store/ReferenceKey.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t MaxSurnameLength = 10;
constexpr std::string_view NoSurname = "anon";

// What each Windows-1252 byte contributes to a folded text: ASCII letters lower-cased, digits as
// they are, letters with marks as their base letters, ligatures spelt out. Empty for everything
// else, which separates words.
constexpr std::array<std::string_view, 256> MakeFoldTable() {
    std::array<std::string_view, 256> table{};
    constexpr std::string_view lower = "abcdefghijklmnopqrstuvwxyz";
    constexpr std::string_view digits = "0123456789";
    for (std::size_t i = 0; i < 26; ++i) {
        table['a' + i] = lower.substr(i, 1);
        table['A' + i] = lower.substr(i, 1);
    }
    for (std::size_t i = 0; i < 10; ++i)
        table['0' + i] = digits.substr(i, 1);
    table[0x83] = "f";  // ƒ
    table[0x8A] = "s";  // Š
    table[0x8C] = "oe"; // Œ
    table[0x8E] = "z";  // Ž
    table[0x9A] = "s";  // š
    table[0x9C] = "oe"; // œ
    table[0x9E] = "z";  // ž
    table[0x9F] = "y";  // Ÿ
    // 0xC0-0xFF: À-Þ, ß, à-ÿ; × and ÷ are signs.
    constexpr std::array<std::string_view, 64> latin{
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
        "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss",
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
        "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y"};
    for (std::size_t i = 0; i < latin.size(); ++i)
        table[0xC0 + i] = latin[i];
    return table;
}

constexpr std::array<std::string_view, 256> FoldTable = MakeFoldTable();

std::string_view Folded(char c) {
    return FoldTable[static_cast<unsigned char>(c)];
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// The first author's surname as the citation formats find it: the first name of the list, without
// the full-name marker, up to its last blank.
std::string_view FirstSurname(std::string_view authors) {
    if (!authors.empty() && authors.front() == '*')
        authors.remove_prefix(1);
    const std::string_view name = Trimmed(authors.substr(0, authors.find(',')));
    const std::size_t blank = name.rfind(' ');
    return blank == std::string_view::npos ? name : name.substr(0, blank);
}

std::string FoldedSurname(std::string_view surname) {
    std::string out;
    for (char c : surname)
        out += Folded(c);
    if (out.size() > MaxSurnameLength)
        out.resize(MaxSurnameLength);
    return out.empty() ? std::string(NoSurname) : out;
}

// The title's words, folded, one blank between them.
std::string FoldedWords(std::string_view text) {
    std::string out;
    bool gap = false;
    for (char c : text) {
        const std::string_view piece = Folded(c);
        if (piece.empty()) {
            gap = !out.empty();
            continue;
        }
        if (gap)
            out += ' ';
        gap = false;
        out += piece;
    }
    return out;
}

// FNV-1a, 32 bits, xor-folded to 24 as its authors advise for shorter hashes.
std::uint32_t Hash24(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return (hash >> 24) ^ (hash & 0xFFFFFFu);
}

bool IsKeyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The edit distance of two texts, or more than `most` when it is more than that.
std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t most) {
    if (a.size() > b.size())
        std::swap(a, b);
    if (b.size() - a.size() > most)
        return most + 1;
    std::vector<std::size_t> row(a.size() + 1);
    for (std::size_t i = 0; i <= a.size(); ++i)
        row[i] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
        std::size_t diagonal = row[0];
        row[0] = j;
        std::size_t least = row[0];
        for (std::size_t i = 1; i <= a.size(); ++i) {
            const std::size_t above = row[i];
            row[i] = std::min({row[i] + 1, row[i - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
            least = std::min(least, row[i]);
        }
        if (least > most)
            return most + 1;
    }
    return row[a.size()];
}

} // namespace

ReferenceKeyParts KeyParts(const ReferenceRecord& record) {
    ReferenceKeyParts parts;
    parts.surname = FoldedSurname(FirstSurname(FieldText(record.Authors)));
    for (char c : FieldText(record.Year))
        if (c >= '0' && c <= '9')
            parts.year += c;
    parts.title = FoldedWords(FieldText(record.Title));
    parts.titleHash = Hash24(parts.title);
    return parts;
}

std::string ReferenceKey(const ReferenceKeyParts& parts) {
    std::string key = parts.surname + parts.year;
    constexpr char hex[] = "0123456789abcdef";
    key += '-';
    for (int shift = 20; shift >= 0; shift -= 4)
        key += hex[(parts.titleHash >> shift) & 0xF];
    return key;
}

std::string ReferenceKey(const ReferenceRecord& record) {
    return ReferenceKey(KeyParts(record));
}

bool IsCorrectedReference(const ReferenceKeyParts& then, const ReferenceKeyParts& now) {
    const bool surname = then.surname == now.surname, year = then.year == now.year,
               title = then.title == now.title;
    if (surname + year + title != 2)
        return false;
    if (title)
        return true;
    // A title corrected: a few letters apart, not another title of the same author and year.
    const std::size_t most = std::max<std::size_t>(2, std::max(then.title.size(), now.title.size()) / 10);
    return EditDistance(then.title, now.title, most) <= most;
}

bool LooksLikeReferenceKey(std::string_view text) {
    if (text.size() < 8 || text.size() > MaxReferenceKeyLength)
        return false;
    const std::string_view stem = text.substr(0, text.size() - 7);
    const std::string_view hash = text.substr(text.size() - 6);
    if (text[text.size() - 7] != '-')
        return false;
    for (char c : stem)
        if (!IsKeyCharacter(c))
            return false;
    for (char c : hash)
        if (!IsHexDigit(c))
            return false;
    return true;
}
