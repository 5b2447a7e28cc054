#include "store/ReferenceKey.h"

#include <array>
#include <cstdint>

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

} // namespace

std::string ReferenceKey(const ReferenceRecord& record) {
    std::string key = FoldedSurname(FirstSurname(FieldText(record.Authors)));
    for (char c : FieldText(record.Year))
        if (c >= '0' && c <= '9')
            key += c;
    constexpr char hex[] = "0123456789abcdef";
    const std::uint32_t hash = Hash24(FoldedWords(FieldText(record.Title)));
    key += '-';
    for (int shift = 20; shift >= 0; shift -= 4)
        key += hex[(hash >> shift) & 0xF];
    return key;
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
