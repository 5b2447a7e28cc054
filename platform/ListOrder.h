#pragma once

#include <QCollator>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace platform {

// The order of sorted lists and combo boxes: names sort as the desktop sorts them, by the locale's
// collation without regard to case (Å, Ž, Ó beside A, Z, O). The C and POSIX locales collate by code
// point, which would put every accented letter after Z; there letters go by their base letter first
// (marks dropped; Ø, Æ, Œ, ß, Ð, Þ as O, AE, OE, ss, D, TH), then by the text without regard to case.
// Texts that still tie keep the order they came in.
class ListOrder {
public:
    ListOrder(); // for the locale in use now

    // Negative when a goes before b, 0 when they tie.
    int Compare(const QString& a, const QString& b) const;
    // The positions of the texts in their sorted order; ties in the order given.
    std::vector<std::size_t> Sorted(const std::vector<QString>& texts) const;

    // The C and POSIX locales' primary key: the base letters, folded.
    static QString BaseLetters(const QString& text);

private:
    std::optional<QCollator> collator; // none under the C or POSIX locale
};

} // namespace platform
