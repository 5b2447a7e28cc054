#pragma once

#include "store/ReferenceRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A reference's key: a name for it that stays while record numbers move (Delete, a re-sorted or
// re-imported file), made from the reference's content alone, such as "smith1990-3fa9c2":
//
// - the first author's surname (the first name of Authors, a leading "*" dropped, the text before
//   its last blank), folded: letters lower-cased and stripped of their marks ("Müller" "muller",
//   "Æ" "ae", "ß" "ss"), digits kept, everything else dropped; cut to 10 characters; "anon" when
//   nothing is left;
// - the digits of Year (none for an empty year);
// - "-" and six hexadecimal digits: a hash of the title folded the same way, its words (runs of
//   letters and digits) joined by single blanks, so that case, accents, punctuation and spacing do
//   not change it.
//
// A key is 8 to 21 ASCII characters, lower-case letters and digits with one "-", never all digits,
// so that it cannot be taken for a record number. Two records of the same reference give the same
// key; a record whose surname, year or title is corrected gets a new one.
std::string ReferenceKey(const ReferenceRecord& record);

// The parts a key is made of: the folded surname (as the key holds it), the year's digits, and the
// title's folded words with one blank between them, which the key holds as their hash.
struct ReferenceKeyParts {
    std::string surname, year, title;
    std::uint32_t titleHash = 0;
};
ReferenceKeyParts KeyParts(const ReferenceRecord& record);
std::string ReferenceKey(const ReferenceKeyParts& parts);

// Whether `now` is the reference `then` was, corrected since in one part of its key: the same in
// the other two, and a corrected title only a few letters apart from the old one (at most a tenth
// of it, or two), so that another paper of the same author and year is not taken for it.
bool IsCorrectedReference(const ReferenceKeyParts& then, const ReferenceKeyParts& now);

// Whether text has the form of a key (not whether any record has it). Letter case does not count.
bool LooksLikeReferenceKey(std::string_view text);

inline constexpr std::size_t MaxReferenceKeyLength = 21;
