#pragma once

#include "store/ReferenceRecord.h"

#include <span>
#include <string>
#include <string_view>

// BibTeX in UTF-8, with no text between the entries (parsers warn of it): @article for journal articles,
// @book and @incollection for books, keys such as "Smith1990", "Smith1990a" for the next of the same
// (BibtexKeys hands them out).

// Escapes BibTeX's special characters in UTF-8 text. Braces become "\{" and "\}" when they pair up,
// since BibTeX counts braces even behind a backslash; otherwise "\textbraceleft{}" and
// "\textbraceright{}", which keep the field's own braces balanced. TeX's ligatures are broken up
// ("-{}-", "'{}'", "\textasciigrave{}") so that the text reads back as typed.
std::string BibtexEscaped(std::string_view text);

// A title escaped, each word that holds a capital other than the title's first letter braced
// ("{SCOP}: a {PDB} of {mRNA} in {Boston}") so that a style's case change keeps it; a word already
// inside the text's own braces is left as it is. Punctuation around a word stays outside its braces.
std::string BibtexTitle(std::string_view text);

// The key's stem: the first author's surname in ASCII letters and digits, and the year's digits;
// "ref" when there is no surname.
std::string BibtexKeyStem(const ReferenceRecord& record);

// One entry, ending in a line break; entries are written with a blank line between them. The words
// "and" of a name, a publisher or a place are braced, so that no reader splits the text there.
std::string BibtexEntry(const ReferenceRecord& record, std::string_view key);
// The entries of the records, keyed in turn by one BibtexKeys.
std::string BibtexExport(std::span<const ReferenceRecord> records);
