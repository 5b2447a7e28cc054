#include "platform/ListOrder.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <string>
#include <system_error>
#include <thread>

#include "store/Transliteration.h"

namespace platform {

namespace {

// Letters without a decomposition that still stand for a base letter or two.
QString SpecialBase(char32_t c) {
    switch (c) {
    case 0xD8:
    case 0xF8:
        return QStringLiteral("o");
    case 0xC6:
    case 0xE6:
        return QStringLiteral("ae");
    case 0x152:
    case 0x153:
        return QStringLiteral("oe");
    case 0xDF:
        return QStringLiteral("ss");
    case 0xD0:
    case 0xF0:
        return QStringLiteral("d");
    case 0xDE:
    case 0xFE:
        return QStringLiteral("th");
    default:
        return {};
    }
}

QString ComputeBase(char16_t unit) {
    const QChar c(unit);
    if (unit < 0x80 || c.isSurrogate()) {
        return QString(c).toCaseFolded();
    }
    if (QString special = SpecialBase(unit); !special.isEmpty()) {
        return special;
    }
    QString base;
    for (const QChar part : QString(c).normalized(QString::NormalizationForm_D)) {
        if (!part.isMark()) {
            base += part;
        }
    }
    // Latin letters that do not decompose (Ł, Đ, Ħ): their closest plain text.
    if (base == QString(c) && unit >= 0x100 && unit < 0x250) {
        if (const auto plain = Transliteration(unit)) {
            base = QString::fromLatin1(plain->data(), static_cast<qsizetype>(plain->size()));
        }
    }
    return base.toCaseFolded();
}

// Bases of the Latin, Greek and Cyrillic letters, made once; every list text of the records falls
// within the table.
constexpr std::size_t TableSize = 0x530;

const std::array<std::u16string, TableSize>& BaseTable() {
    static const std::array<std::u16string, TableSize> table = [] {
        std::array<std::u16string, TableSize> bases;
        for (std::size_t u = 0; u < TableSize; ++u) {
            bases[u] = ComputeBase(static_cast<char16_t>(u)).toStdU16String();
        }
        return bases;
    }();
    return table;
}

void AppendBase(std::u16string& key, char16_t unit, const std::array<std::u16string, TableSize>& table) {
    if (unit < 0x80) {
        key += unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 0x20) : unit;
    } else if (unit < TableSize) {
        key += table[unit];
    } else {
        key += ComputeBase(unit).toStdU16String();
    }
}

std::u16string BaseKey(const QString& text) {
    const auto& table = BaseTable();
    std::u16string key;
    key.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        AppendBase(key, c.unicode(), table);
    }
    return key;
}

// The base keys of two texts compared as BaseKey's would be, without making them: a list of
// tens of thousands of lines sorts without a second copy of its texts.
int CompareBases(const QString& a, const QString& b) {
    const auto& table = BaseTable();
    // A cursor over the base units of one text.
    struct Cursor {
        const QString& text;
        const std::array<std::u16string, TableSize>& table;
        qsizetype at = 0;
        std::u16string pending; // the base of a character beyond the table
        std::u16string_view unit;
        bool Next(char16_t& out) {
            while (unit.empty()) {
                if (at == text.size()) {
                    return false;
                }
                const char16_t c = text[at++].unicode();
                if (c < 0x80) {
                    out = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c;
                    return true;
                }
                if (c < TableSize) {
                    unit = table[c];
                } else {
                    std::u16string key;
                    AppendBase(key, c, table);
                    pending = std::move(key);
                    unit = pending;
                }
            }
            out = unit.front();
            unit.remove_prefix(1);
            return true;
        }
    } left{a, table, 0, {}, {}}, right{b, table, 0, {}, {}};
    for (;;) {
        char16_t l = 0;
        char16_t r = 0;
        const bool hasLeft = left.Next(l);
        const bool hasRight = right.Next(r);
        if (!hasLeft || !hasRight) {
            return hasLeft == hasRight ? 0 : hasLeft ? 1 : -1;
        }
        if (l != r) {
            return l < r ? -1 : 1;
        }
    }
}

bool CollatesByCodePoint(const QLocale& locale) {
    return locale.language() == QLocale::C;
}

// A stable sort of the positions 0 to n - 1 in parts side by side, each on a thread of its own with
// a comparison of its own (a collator serves one thread), then merged: a long list is sorted in the
// time of a few short ones.
template <class MakeLess> std::vector<std::size_t> SortInParts(std::size_t n, const MakeLess& makeLess) {
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    constexpr std::size_t SmallestPart = 4096;
    const std::size_t parts =
        std::clamp<std::size_t>(std::min<std::size_t>(std::thread::hardware_concurrency(), 4), 1,
                                std::max<std::size_t>(n / SmallestPart, 1));
    std::vector<std::size_t> bounds(parts + 1);
    for (std::size_t k = 0; k <= parts; ++k) {
        bounds[k] = n * k / parts;
    }
    const auto sortPart = [&](std::size_t k) {
        const auto less = makeLess();
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(bounds[k]),
                         order.begin() + static_cast<std::ptrdiff_t>(bounds[k + 1]), less);
    };
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < parts; ++k) {
        try {
            helpers.emplace_back(sortPart, k);
        } catch (const std::system_error&) {
            break; // no thread to be had: the parts left are sorted here
        }
    }
    sortPart(0);
    for (std::size_t k = helpers.size() + 1; k < parts; ++k) {
        sortPart(k);
    }
    for (std::thread& helper : helpers) {
        helper.join();
    }
    const auto less = makeLess();
    for (std::size_t width = 1; width < parts; width *= 2) {
        for (std::size_t k = 0; k + width < parts; k += 2 * width) {
            std::inplace_merge(
                order.begin() + static_cast<std::ptrdiff_t>(bounds[k]),
                order.begin() + static_cast<std::ptrdiff_t>(bounds[k + width]),
                order.begin() + static_cast<std::ptrdiff_t>(bounds[std::min(k + 2 * width, parts)]), less);
        }
    }
    return order;
}

} // namespace

QString ListOrder::BaseLetters(const QString& text) {
    return QString::fromStdU16String(BaseKey(text));
}

ListOrder::ListOrder() {
    const QLocale locale;
    if (!CollatesByCodePoint(locale)) {
        collator.emplace(locale);
        collator->setCaseSensitivity(Qt::CaseInsensitive);
    }
}

int ListOrder::Compare(const QString& a, const QString& b) const {
    if (collator) {
        return collator->compare(a, b);
    }
    if (const int base = CompareBases(a, b); base != 0) {
        return base;
    }
    return a.compare(b, Qt::CaseInsensitive);
}

std::vector<std::size_t> ListOrder::Sorted(const std::vector<QString>& texts) const {
    if (collator) {
        const QLocale locale = collator->locale();
        return SortInParts(texts.size(), [&texts, &locale] {
            auto collator = std::make_shared<QCollator>(locale);
            collator->setCaseSensitivity(Qt::CaseInsensitive);
            return [&texts, collator](std::size_t a, std::size_t b) {
                return collator->compare(texts[a], texts[b]) < 0;
            };
        });
    }
    return SortInParts(texts.size(), [&texts] {
        return [&texts](std::size_t a, std::size_t b) {
            if (const int base = CompareBases(texts[a], texts[b]); base != 0) {
                return base < 0;
            }
            return texts[a].compare(texts[b], Qt::CaseInsensitive) < 0;
        };
    });
}

} // namespace platform
