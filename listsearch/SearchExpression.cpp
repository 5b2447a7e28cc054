#include "listsearch/SearchExpression.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsDelimiter(char c) {
    return c == '&' || c == '|' || c == '(' || c == ')';
}

// Roughly how common each byte is in the searchable text of a reference (English words, names and
// numbers), upper- and lower-case letters alike; the higher, the more common. Bytes not listed are
// rare.
constexpr std::array<std::uint8_t, 256> ByteCommonness = [] {
    constexpr std::string_view mostCommonFirst = " ETAOINSRHLDCUMFPGWYB,.VK0123456789-;:()XJQZ";
    std::array<std::uint8_t, 256> commonness{};
    for (std::size_t i = 0; i < mostCommonFirst.size(); ++i) {
        const auto c = static_cast<unsigned char>(mostCommonFirst[i]);
        const auto level = static_cast<std::uint8_t>(mostCommonFirst.size() - i);
        commonness[c] = level;
        if (c >= 'A' && c <= 'Z')
            commonness[c | 0x20] = level;
    }
    return commonness;
}();

// The two positions of the term whose bytes are the least common: the search looks for texts that
// have both bytes in place and compares the whole term only there. Of equally rare bytes the first
// is taken first and the last second, so that the two lie apart.
SearchExpression::Probe ProbeFor(std::string_view term) {
    SearchExpression::Probe probe;
    if (term.size() < 2)
        return probe;
    const auto commonness = [&](std::size_t i) {
        return ByteCommonness[static_cast<unsigned char>(term[i])];
    };
    for (std::size_t i = 1; i < term.size(); ++i) {
        if (commonness(i) < commonness(probe.First))
            probe.First = static_cast<std::uint8_t>(i);
    }
    probe.Second = probe.First == 0 ? 1 : 0;
    for (std::size_t i = 0; i < term.size(); ++i) {
        if (i != probe.First && commonness(i) <= commonness(probe.Second))
            probe.Second = static_cast<std::uint8_t>(i);
    }
    return probe;
}

#if defined(__SSE2__)
// One bit for each of the sixteen start positions from at where both probe bytes are in place.
__m128i ProbesMatch(const char* text, std::size_t at, const SearchExpression::Probe& probe, __m128i first,
                    __m128i second) {
    const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + probe.First));
    const __m128i atSecond = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + probe.Second));
    return _mm_and_si128(_mm_cmpeq_epi8(atFirst, first), _mm_cmpeq_epi8(atSecond, second));
}

std::uint64_t Bits(__m128i mask) {
    return static_cast<unsigned>(_mm_movemask_epi8(mask));
}
#endif

// Whether the term starts at base + i for any bit i set in candidates.
bool StartsAtAny(const char* text, std::size_t base, std::uint64_t candidates, std::string_view term) {
    for (; candidates != 0; candidates &= candidates - 1) {
        const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(candidates));
        if (std::memcmp(text + at, term.data(), term.size()) == 0)
            return true;
    }
    return false;
}

// The same bytes, contiguous, anywhere in the text; an empty term never occurs. Only the start
// positions where both of the term's probe bytes are in place are compared whole, and those are
// picked out 64 at a time: over the searchable text of a reference this is twice as fast as the C
// library's memmem.
bool Occurs(std::string_view term, const SearchExpression::Probe& probe, std::string_view text) {
    // An empty text may be a view without data, which the C library must not be given.
    if (term.empty() || term.size() > text.size())
        return false;
    const char* const data = text.data();
    if (term.size() == 1)
        return std::memchr(data, term.front(), text.size()) != nullptr;
    const std::size_t starts = text.size() - term.size() + 1; // the term can start at 0 to starts - 1
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(term[probe.First]);
    const __m128i second = _mm_set1_epi8(term[probe.Second]);
    for (; at + 64 <= starts; at += 64) {
        const __m128i a = ProbesMatch(data, at, probe, first, second);
        const __m128i b = ProbesMatch(data, at + 16, probe, first, second);
        const __m128i c = ProbesMatch(data, at + 32, probe, first, second);
        const __m128i d = ProbesMatch(data, at + 48, probe, first, second);
        if (Bits(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0 &&
            StartsAtAny(data, at, Bits(a) | Bits(b) << 16 | Bits(c) << 32 | Bits(d) << 48, term))
            return true;
    }
    for (; at + 16 <= starts; at += 16) {
        if (StartsAtAny(data, at, Bits(ProbesMatch(data, at, probe, first, second)), term))
            return true;
    }
#endif
    for (; at < starts; ++at) {
        if (data[at + probe.First] == term[probe.First] && data[at + probe.Second] == term[probe.Second] &&
            StartsAtAny(data, at, 1, term))
            return true;
    }
    return false;
}

std::string_view CutTerm(std::string_view pending) {
    const std::string_view trimmed = TrimTerm(pending);
    return trimmed.substr(0, std::min(trimmed.size(), SearchExpression::MaxTerm));
}

constexpr std::int16_t Marker = 0;
constexpr std::int16_t And = 1;
constexpr std::int16_t Or = 2;

// The evaluation stacks, bounded by the stores they stand for. A push that does not fit fails; a pop
// or a reduction that finds too few values reads them as 0 and marks the evaluation broken, so that a
// query such as 'a &' or '(a |)' gives no match while the scan still goes on to find an unbalanced
// parenthesis further on.
class Stacks {
public:
    bool PushOperand(std::int16_t value) {
        if (operandCount == operands.size())
            return false;
        operands[operandCount++] = value;
        return true;
    }
    bool PushOperator(std::int16_t code) {
        if (operatorCount == operators.size())
            return false;
        operators[operatorCount++] = code;
        return true;
    }
    std::int16_t PopOperand() {
        if (operandCount == 0) {
            broken = true;
            return 0;
        }
        return operands[--operandCount];
    }
    std::int16_t PopOperator() {
        if (operatorCount == 0) {
            broken = true;
            return Marker;
        }
        return operators[--operatorCount];
    }
    bool HasOperands() const { return operandCount != 0; }
    bool HasOperators() const { return operatorCount != 0; }
    bool OperatorOnTop() const { return operatorCount != 0 && operators[operatorCount - 1] != Marker; }

    // Pops two operands and an operator and pushes the result; never grows the operand stack.
    void Reduce() {
        const std::int16_t right = PopOperand();
        const std::int16_t left = PopOperand();
        const std::int16_t code = PopOperator();
        std::int16_t result = 0;
        if (code == And) {
            result = (left != 0 && right != 0) ? 1 : 0;
        } else if (code == Or) {
            result = (left != 0 || right != 0) ? 1 : 0;
        } else {
            broken = true;
        }
        operands[operandCount++] = result;
    }

    bool broken = false;

private:
    std::array<std::int16_t, SearchExpression::MaxOperands> operands{};
    std::array<std::int16_t, SearchExpression::MaxOperators> operators{};
    std::size_t operandCount = 0;
    std::size_t operatorCount = 0;
};

} // namespace

std::string_view TrimTerm(std::string_view term) {
    if (!term.empty() && term.back() == ' ')
        term.remove_suffix(1);
    if (!term.empty() && term.front() == ' ')
        term.remove_prefix(1);
    return term;
}

void SearchExpression::Build(std::string_view query) {
    query = query.substr(0, std::min(query.size(), MaxQuery));
    terms = {};
    probes = {};
    tooManyTerms = false;
    std::size_t next = 0;
    const auto store = [&](std::string_view pending) {
        if (next == MaxTerms) {
            tooManyTerms = true;
            return;
        }
        const std::string_view text = CutTerm(pending);
        TermEntry& entry = terms[next];
        std::copy(text.begin(), text.end(), entry.Text.begin());
        entry.Length = static_cast<std::uint8_t>(text.size());
        probes[next] = ProbeFor(SearchedText(entry));
        ++next;
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < query.size(); ++i) {
        if (!IsDelimiter(query[i]))
            continue;
        const std::string_view pending = query.substr(start, i - start);
        if (pending != " ")
            store(pending);
        start = i + 1;
    }
    store(query.substr(start));
    lastTerm = static_cast<std::int16_t>(next - 1);
}

void SearchExpression::MarkTerms(std::string_view text) {
    for (std::size_t i = 0; i <= static_cast<std::size_t>(lastTerm); ++i) {
        TermEntry& entry = terms[i];
        const bool occurs = Occurs(SearchedText(entry), probes[i], text);
        entry.Value = static_cast<std::int16_t>(IsNegated(entry) ? !occurs : occurs);
    }
}

std::int16_t SearchExpression::TermValue(std::string_view term) const {
    const std::string_view wanted = CutTerm(term);
    for (std::size_t i = 0; i <= static_cast<std::size_t>(lastTerm); ++i) {
        if (terms[i].View() == wanted)
            return terms[i].Value;
    }
    return 0;
}

SearchResult SearchExpression::Evaluate(std::string_view query) const {
    if (tooManyTerms)
        return SearchResult::TooComplex;
    query = query.substr(0, std::min(query.size(), MaxQuery));
    Stacks stacks;
    int depth = 0;
    bool groupClosed = false;
    std::size_t start = 0; // Pending is query[start, i)
    for (std::size_t i = 0; i < query.size(); ++i) {
        const char c = query[i];
        const std::string_view pending = query.substr(start, i - start);
        if (c == '(') {
            if (!stacks.PushOperator(Marker))
                return SearchResult::TooComplex;
            ++depth;
        } else if (c == ')') {
            if (--depth < 0)
                return SearchResult::Unbalanced;
            if (!groupClosed && !pending.empty() && !stacks.PushOperand(TermValue(pending)))
                return SearchResult::TooComplex;
            while (stacks.OperatorOnTop())
                stacks.Reduce();
            stacks.PopOperator();
            groupClosed = true;
        } else if (c == '&' || c == '|') {
            std::int16_t value = 0;
            if (groupClosed) {
                value = stacks.PopOperand();
                groupClosed = false;
            } else {
                value = TermValue(pending);
            }
            const bool reduce = stacks.HasOperands() && stacks.OperatorOnTop();
            if (!stacks.PushOperand(value))
                return SearchResult::TooComplex;
            if (reduce)
                stacks.Reduce();
            if (!stacks.PushOperator(c == '&' ? And : Or))
                return SearchResult::TooComplex;
        } else {
            continue; // part of Pending
        }
        start = i + 1;
    }
    const std::string_view pending = query.substr(start);
    if (!groupClosed && !pending.empty() && !stacks.PushOperand(TermValue(pending)))
        return SearchResult::TooComplex;
    if (depth != 0)
        return SearchResult::Unbalanced;
    if (!stacks.HasOperands())
        return SearchResult::NoMatch;
    while (stacks.HasOperators())
        stacks.Reduce();
    const std::int16_t result = stacks.PopOperand();
    return (!stacks.broken && result != 0) ? SearchResult::Match : SearchResult::NoMatch;
}

std::string_view SearchExpression::SearchTextView() const {
    const char* end = static_cast<const char*>(std::memchr(SearchText.data(), 0, SearchText.size()));
    return {SearchText.data(), end ? static_cast<std::size_t>(end - SearchText.data()) : SearchText.size()};
}
