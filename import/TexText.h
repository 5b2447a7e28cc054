#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A BibTeX value's TeX as the text it prints, in UTF-8: braces dropped; accents and letter commands
// made characters; escaped specials unescaped; the ligatures -- --- `` '' ` ?` !` << >> made their
// dashes, quotes, marks and guillemets; logos (\TeX, \LaTeX, \BibTeX, \AmS...) their names; text commands
// (\emph, \textbf, \url, \mkbibquote...) their argument, with the quotes or parentheses some of
// them add; symbols their character; math its letters, operators and symbols; sort commands
// (\noopsort{x}) nothing; blanks run together. A command it does not know keeps its argument's text
// and is counted in `notUnderstood`.
std::string TexText(std::string_view tex, std::int32_t* notUnderstood = nullptr);

// The end of the brace group that opens at text[at], or npos. BibTeX counts braces behind a
// backslash too.
std::size_t GroupEnd(std::string_view text, std::size_t at);

// Only TeX's quotes, as RIS written from TeX holds them: each `` with a '' after it, “ and ”. Either
// one alone stays as it is.
std::string TexQuotes(std::string_view text);
