#include "listsearch/SearchExpression.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsDelimiter(char c) {
    return c == '&' || c == '|' || c == '(' || c == ')';
}

// The same bytes, contiguous, anywhere in the text; an empty term never occurs. The C library's
// memmem is clearly quicker here than std::string_view::find or a Horspool search of our own.
bool Occurs(std::string_view term, std::string_view text) {
    // An empty text may be a view without data, which memmem must not be given.
    if (term.empty() || term.size() > text.size())
        return false;
    return ::memmem(text.data(), text.size(), term.data(), term.size()) != nullptr;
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
        const std::string_view term = entry.View();
        if (!term.empty() && term.front() == '!')
            entry.Value = Occurs(term.substr(1), text) ? 0 : 1;
        else
            entry.Value = Occurs(term, text) ? 1 : 0;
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
