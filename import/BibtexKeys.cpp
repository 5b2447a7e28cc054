/*
 * Turns each record's stem into a key not yet given, comparing lower-cased forms but returning the
 * stem's own capitals.
 */
#include "import/BibtexKeys.h"

#include "import/BibtexExport.h"

namespace {

// The n-th suffix from 1: a ... z, aa ... az, ba ...
std::string Suffix(std::size_t n) {
    std::string suffix;
    // There is no zero digit, hence n - 1: 28 gives b, then 1 gives a, so "ab".
    for (; n > 0; n = (n - 1) / 26)
        suffix.insert(suffix.begin(), static_cast<char>('a' + (n - 1) % 26));
    return suffix;
}

// Keys are ASCII letters and digits.
std::string Lowered(std::string key) {
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

} // namespace

std::string BibtexKeys::Next(const ReferenceRecord& record) {
    const std::string stem = BibtexKeyStem(record);
    const std::string lowered = Lowered(stem);
    if (given.insert(lowered).second)
        return stem;
    std::size_t& tried = suffixesTried[lowered];
    for (;;) {
        const std::string suffix = Suffix(++tried);
        // Fails when an earlier plain stem equals this one, as "Lia" does for "Li" plus a.
        if (given.insert(lowered + suffix).second)
            return stem + suffix;
    }
}
