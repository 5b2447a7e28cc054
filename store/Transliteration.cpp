/*
 * Finds replacement text for code points that have no Windows-1252 byte, and counts those for
 * which it has none. A lookup goes through two stages: ranges of combining marks, which give empty
 * text, then a binary search of one sorted table. Transliteration reports a miss as no value;
 * Windows1252Substitute builds on it, turns the miss into "?" and adds one to a process-wide
 * counter, which UnconvertedCharacters reads. The tables are constant and the counter is atomic,
 * so calls need no lock or set-up. Callers try the direct byte first, as AppendWindows1252Form
 * does.
 */
#include "store/Transliteration.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>

namespace {

// One row of the table below. The binary search relies on the rows being in ascending order of
// codePoint, so a new row goes in at its sorted place; one added at the end out of order could
// hide itself and others from the search. Each code point has one row, since the search stops at
// the first match and a second would never be read.
struct Form {
    // The search key, a full code point and not a UTF-16 unit. A key inside one of the
    // CombiningMarks ranges would have no effect, because those are tested before the table.
    char32_t codePoint;
    // Views a string literal, so it stays valid for the whole run and costs no allocation. It must
    // hold ASCII only: AppendWindows1252Form adds these bytes to Windows-1252 text without
    // converting them again. It may be longer than one character, as "degrees C" is for U+2103, so
    // output can outgrow a count of code points.
    std::string_view text;
};

// Sorted by code point. Latin letters with marks lose them; Greek letters are named; signs are
// written out as MEDLINE writes them in its ASCII forms.
constexpr Form Forms[] = {
    {0x0100, "A"},         {0x0101, "a"},        {0x0102, "A"},       {0x0103, "a"},
    {0x0104, "A"},         {0x0105, "a"},        {0x0106, "C"},       {0x0107, "c"},
    {0x0108, "C"},         {0x0109, "c"},        {0x010A, "C"},       {0x010B, "c"},
    {0x010C, "C"},         {0x010D, "c"},        {0x010E, "D"},       {0x010F, "d"},
    {0x0110, "D"},         {0x0111, "d"},        {0x0112, "E"},       {0x0113, "e"},
    {0x0114, "E"},         {0x0115, "e"},        {0x0116, "E"},       {0x0117, "e"},
    {0x0118, "E"},         {0x0119, "e"},        {0x011A, "E"},       {0x011B, "e"},
    {0x011C, "G"},         {0x011D, "g"},        {0x011E, "G"},       {0x011F, "g"},
    {0x0120, "G"},         {0x0121, "g"},        {0x0122, "G"},       {0x0123, "g"},
    {0x0124, "H"},         {0x0125, "h"},        {0x0126, "H"},       {0x0127, "h"},
    {0x0128, "I"},         {0x0129, "i"},        {0x012A, "I"},       {0x012B, "i"},
    {0x012C, "I"},         {0x012D, "i"},        {0x012E, "I"},       {0x012F, "i"},
    {0x0130, "I"},         {0x0131, "i"},        {0x0132, "IJ"},      {0x0133, "ij"},
    {0x0134, "J"},         {0x0135, "j"},        {0x0136, "K"},       {0x0137, "k"},
    {0x0138, "q"},         {0x0139, "L"},        {0x013A, "l"},       {0x013B, "L"},
    {0x013C, "l"},         {0x013D, "L"},        {0x013E, "l"},       {0x013F, "L"},
    {0x0140, "l"},         {0x0141, "L"},        {0x0142, "l"},       {0x0143, "N"},
    {0x0144, "n"},         {0x0145, "N"},        {0x0146, "n"},       {0x0147, "N"},
    {0x0148, "n"},         {0x0149, "n"},        {0x014A, "N"},       {0x014B, "n"},
    {0x014C, "O"},         {0x014D, "o"},        {0x014E, "O"},       {0x014F, "o"},
    {0x0150, "O"},         {0x0151, "o"},        {0x0154, "R"},       {0x0155, "r"},
    {0x0156, "R"},         {0x0157, "r"},        {0x0158, "R"},       {0x0159, "r"},
    {0x015A, "S"},         {0x015B, "s"},        {0x015C, "S"},       {0x015D, "s"},
    {0x015E, "S"},         {0x015F, "s"},        {0x0162, "T"},       {0x0163, "t"},
    {0x0164, "T"},         {0x0165, "t"},        {0x0166, "T"},       {0x0167, "t"},
    {0x0168, "U"},         {0x0169, "u"},        {0x016A, "U"},       {0x016B, "u"},
    {0x016C, "U"},         {0x016D, "u"},        {0x016E, "U"},       {0x016F, "u"},
    {0x0170, "U"},         {0x0171, "u"},        {0x0172, "U"},       {0x0173, "u"},
    {0x0174, "W"},         {0x0175, "w"},        {0x0176, "Y"},       {0x0177, "y"},
    {0x0179, "Z"},         {0x017A, "z"},        {0x017B, "Z"},       {0x017C, "z"},
    {0x017F, "s"},         {0x0180, "b"},        {0x0181, "B"},       {0x0187, "C"},
    {0x0188, "c"},         {0x0189, "D"},        {0x018A, "D"},       {0x018F, "E"},
    {0x0191, "F"},         {0x0193, "G"},        {0x0197, "I"},       {0x0198, "K"},
    {0x0199, "k"},         {0x019A, "l"},        {0x019D, "N"},       {0x019E, "n"},
    {0x01A0, "O"},         {0x01A1, "o"},        {0x01A4, "P"},       {0x01A5, "p"},
    {0x01AB, "t"},         {0x01AC, "T"},        {0x01AD, "t"},       {0x01AE, "T"},
    {0x01AF, "U"},         {0x01B0, "u"},        {0x01B2, "V"},       {0x01B3, "Y"},
    {0x01B4, "y"},         {0x01B5, "Z"},        {0x01B6, "z"},       {0x01C4, "DZ"},
    {0x01C5, "Dz"},        {0x01C6, "dz"},       {0x01C7, "LJ"},      {0x01C8, "Lj"},
    {0x01C9, "lj"},        {0x01CA, "NJ"},       {0x01CB, "Nj"},      {0x01CC, "nj"},
    {0x01CD, "A"},         {0x01CE, "a"},        {0x01CF, "I"},       {0x01D0, "i"},
    {0x01D1, "O"},         {0x01D2, "o"},        {0x01D3, "U"},       {0x01D4, "u"},
    {0x01D5, "U"},         {0x01D6, "u"},        {0x01D7, "U"},       {0x01D8, "u"},
    {0x01D9, "U"},         {0x01DA, "u"},        {0x01DB, "U"},       {0x01DC, "u"},
    {0x01DE, "A"},         {0x01DF, "a"},        {0x01E0, "A"},       {0x01E1, "a"},
    {0x01E4, "G"},         {0x01E5, "g"},        {0x01E6, "G"},       {0x01E7, "g"},
    {0x01E8, "K"},         {0x01E9, "k"},        {0x01EA, "O"},       {0x01EB, "o"},
    {0x01EC, "O"},         {0x01ED, "o"},        {0x01F0, "j"},       {0x01F1, "DZ"},
    {0x01F2, "Dz"},        {0x01F3, "dz"},       {0x01F4, "G"},       {0x01F5, "g"},
    {0x01F8, "N"},         {0x01F9, "n"},        {0x01FA, "A"},       {0x01FB, "a"},
    {0x0200, "A"},         {0x0201, "a"},        {0x0202, "A"},       {0x0203, "a"},
    {0x0204, "E"},         {0x0205, "e"},        {0x0206, "E"},       {0x0207, "e"},
    {0x0208, "I"},         {0x0209, "i"},        {0x020A, "I"},       {0x020B, "i"},
    {0x020C, "O"},         {0x020D, "o"},        {0x020E, "O"},       {0x020F, "o"},
    {0x0210, "R"},         {0x0211, "r"},        {0x0212, "R"},       {0x0213, "r"},
    {0x0214, "U"},         {0x0215, "u"},        {0x0216, "U"},       {0x0217, "u"},
    {0x0218, "S"},         {0x0219, "s"},        {0x021A, "T"},       {0x021B, "t"},
    {0x021E, "H"},         {0x021F, "h"},        {0x0221, "d"},       {0x0226, "A"},
    {0x0227, "a"},         {0x0228, "E"},        {0x0229, "e"},       {0x022A, "O"},
    {0x022B, "o"},         {0x022C, "O"},        {0x022D, "o"},       {0x022E, "O"},
    {0x022F, "o"},         {0x0230, "O"},        {0x0231, "o"},       {0x0232, "Y"},
    {0x0233, "y"},         {0x0234, "l"},        {0x0235, "n"},       {0x0236, "t"},
    {0x0237, "j"},         {0x023A, "A"},        {0x023B, "C"},       {0x023C, "c"},
    {0x023D, "L"},         {0x023E, "T"},        {0x0243, "B"},       {0x0246, "E"},
    {0x0247, "e"},         {0x0248, "J"},        {0x0249, "j"},       {0x024C, "R"},
    {0x024D, "r"},         {0x024E, "Y"},        {0x024F, "y"},       {0x02B9, "'"},
    {0x02BA, "\""},        {0x02BC, "'"},        {0x02C7, ""},        {0x02D8, ""},
    {0x02D9, ""},          {0x02DA, ""},         {0x02DB, ""},        {0x02DD, ""},
    {0x0386, "Alpha"},     {0x0388, "Epsilon"},  {0x0389, "Eta"},     {0x038A, "Iota"},
    {0x038C, "Omicron"},   {0x038E, "Upsilon"},  {0x038F, "Omega"},   {0x0391, "Alpha"},
    {0x0392, "Beta"},      {0x0393, "Gamma"},    {0x0394, "Delta"},   {0x0395, "Epsilon"},
    {0x0396, "Zeta"},      {0x0397, "Eta"},      {0x0398, "Theta"},   {0x0399, "Iota"},
    {0x039A, "Kappa"},     {0x039B, "Lambda"},   {0x039C, "Mu"},      {0x039D, "Nu"},
    {0x039E, "Xi"},        {0x039F, "Omicron"},  {0x03A0, "Pi"},      {0x03A1, "Rho"},
    {0x03A3, "Sigma"},     {0x03A4, "Tau"},      {0x03A5, "Upsilon"}, {0x03A6, "Phi"},
    {0x03A7, "Chi"},       {0x03A8, "Psi"},      {0x03A9, "Omega"},   {0x03AC, "alpha"},
    {0x03AD, "epsilon"},   {0x03AE, "eta"},      {0x03AF, "iota"},    {0x03B1, "alpha"},
    {0x03B2, "beta"},      {0x03B3, "gamma"},    {0x03B4, "delta"},   {0x03B5, "epsilon"},
    {0x03B6, "zeta"},      {0x03B7, "eta"},      {0x03B8, "theta"},   {0x03B9, "iota"},
    {0x03BA, "kappa"},     {0x03BB, "lambda"},   {0x03BC, "mu"},      {0x03BD, "nu"},
    {0x03BE, "xi"},        {0x03BF, "omicron"},  {0x03C0, "pi"},      {0x03C1, "rho"},
    {0x03C2, "sigma"},     {0x03C3, "sigma"},    {0x03C4, "tau"},     {0x03C5, "upsilon"},
    {0x03C6, "phi"},       {0x03C7, "chi"},      {0x03C8, "psi"},     {0x03C9, "omega"},
    {0x03CC, "omicron"},   {0x03CD, "upsilon"},  {0x03CE, "omega"},   {0x03D1, "theta"},
    {0x03D5, "phi"},       {0x03D6, "pi"},       {0x03F0, "kappa"},   {0x03F1, "rho"},
    {0x03F5, "epsilon"},   {0x1E00, "A"},        {0x1E01, "a"},       {0x1E02, "B"},
    {0x1E03, "b"},         {0x1E04, "B"},        {0x1E05, "b"},       {0x1E06, "B"},
    {0x1E07, "b"},         {0x1E08, "C"},        {0x1E09, "c"},       {0x1E0A, "D"},
    {0x1E0B, "d"},         {0x1E0C, "D"},        {0x1E0D, "d"},       {0x1E0E, "D"},
    {0x1E0F, "d"},         {0x1E10, "D"},        {0x1E11, "d"},       {0x1E12, "D"},
    {0x1E13, "d"},         {0x1E14, "E"},        {0x1E15, "e"},       {0x1E16, "E"},
    {0x1E17, "e"},         {0x1E18, "E"},        {0x1E19, "e"},       {0x1E1A, "E"},
    {0x1E1B, "e"},         {0x1E1C, "E"},        {0x1E1D, "e"},       {0x1E1E, "F"},
    {0x1E1F, "f"},         {0x1E20, "G"},        {0x1E21, "g"},       {0x1E22, "H"},
    {0x1E23, "h"},         {0x1E24, "H"},        {0x1E25, "h"},       {0x1E26, "H"},
    {0x1E27, "h"},         {0x1E28, "H"},        {0x1E29, "h"},       {0x1E2A, "H"},
    {0x1E2B, "h"},         {0x1E2C, "I"},        {0x1E2D, "i"},       {0x1E2E, "I"},
    {0x1E2F, "i"},         {0x1E30, "K"},        {0x1E31, "k"},       {0x1E32, "K"},
    {0x1E33, "k"},         {0x1E34, "K"},        {0x1E35, "k"},       {0x1E36, "L"},
    {0x1E37, "l"},         {0x1E38, "L"},        {0x1E39, "l"},       {0x1E3A, "L"},
    {0x1E3B, "l"},         {0x1E3C, "L"},        {0x1E3D, "l"},       {0x1E3E, "M"},
    {0x1E3F, "m"},         {0x1E40, "M"},        {0x1E41, "m"},       {0x1E42, "M"},
    {0x1E43, "m"},         {0x1E44, "N"},        {0x1E45, "n"},       {0x1E46, "N"},
    {0x1E47, "n"},         {0x1E48, "N"},        {0x1E49, "n"},       {0x1E4A, "N"},
    {0x1E4B, "n"},         {0x1E4C, "O"},        {0x1E4D, "o"},       {0x1E4E, "O"},
    {0x1E4F, "o"},         {0x1E50, "O"},        {0x1E51, "o"},       {0x1E52, "O"},
    {0x1E53, "o"},         {0x1E54, "P"},        {0x1E55, "p"},       {0x1E56, "P"},
    {0x1E57, "p"},         {0x1E58, "R"},        {0x1E59, "r"},       {0x1E5A, "R"},
    {0x1E5B, "r"},         {0x1E5C, "R"},        {0x1E5D, "r"},       {0x1E5E, "R"},
    {0x1E5F, "r"},         {0x1E60, "S"},        {0x1E61, "s"},       {0x1E62, "S"},
    {0x1E63, "s"},         {0x1E64, "S"},        {0x1E65, "s"},       {0x1E66, "S"},
    {0x1E67, "s"},         {0x1E68, "S"},        {0x1E69, "s"},       {0x1E6A, "T"},
    {0x1E6B, "t"},         {0x1E6C, "T"},        {0x1E6D, "t"},       {0x1E6E, "T"},
    {0x1E6F, "t"},         {0x1E70, "T"},        {0x1E71, "t"},       {0x1E72, "U"},
    {0x1E73, "u"},         {0x1E74, "U"},        {0x1E75, "u"},       {0x1E76, "U"},
    {0x1E77, "u"},         {0x1E78, "U"},        {0x1E79, "u"},       {0x1E7A, "U"},
    {0x1E7B, "u"},         {0x1E7C, "V"},        {0x1E7D, "v"},       {0x1E7E, "V"},
    {0x1E7F, "v"},         {0x1E80, "W"},        {0x1E81, "w"},       {0x1E82, "W"},
    {0x1E83, "w"},         {0x1E84, "W"},        {0x1E85, "w"},       {0x1E86, "W"},
    {0x1E87, "w"},         {0x1E88, "W"},        {0x1E89, "w"},       {0x1E8A, "X"},
    {0x1E8B, "x"},         {0x1E8C, "X"},        {0x1E8D, "x"},       {0x1E8E, "Y"},
    {0x1E8F, "y"},         {0x1E90, "Z"},        {0x1E91, "z"},       {0x1E92, "Z"},
    {0x1E93, "z"},         {0x1E94, "Z"},        {0x1E95, "z"},       {0x1E96, "h"},
    {0x1E97, "t"},         {0x1E98, "w"},        {0x1E99, "y"},       {0x1EA0, "A"},
    {0x1EA1, "a"},         {0x1EA2, "A"},        {0x1EA3, "a"},       {0x1EA4, "A"},
    {0x1EA5, "a"},         {0x1EA6, "A"},        {0x1EA7, "a"},       {0x1EA8, "A"},
    {0x1EA9, "a"},         {0x1EAA, "A"},        {0x1EAB, "a"},       {0x1EAC, "A"},
    {0x1EAD, "a"},         {0x1EAE, "A"},        {0x1EAF, "a"},       {0x1EB0, "A"},
    {0x1EB1, "a"},         {0x1EB2, "A"},        {0x1EB3, "a"},       {0x1EB4, "A"},
    {0x1EB5, "a"},         {0x1EB6, "A"},        {0x1EB7, "a"},       {0x1EB8, "E"},
    {0x1EB9, "e"},         {0x1EBA, "E"},        {0x1EBB, "e"},       {0x1EBC, "E"},
    {0x1EBD, "e"},         {0x1EBE, "E"},        {0x1EBF, "e"},       {0x1EC0, "E"},
    {0x1EC1, "e"},         {0x1EC2, "E"},        {0x1EC3, "e"},       {0x1EC4, "E"},
    {0x1EC5, "e"},         {0x1EC6, "E"},        {0x1EC7, "e"},       {0x1EC8, "I"},
    {0x1EC9, "i"},         {0x1ECA, "I"},        {0x1ECB, "i"},       {0x1ECC, "O"},
    {0x1ECD, "o"},         {0x1ECE, "O"},        {0x1ECF, "o"},       {0x1ED0, "O"},
    {0x1ED1, "o"},         {0x1ED2, "O"},        {0x1ED3, "o"},       {0x1ED4, "O"},
    {0x1ED5, "o"},         {0x1ED6, "O"},        {0x1ED7, "o"},       {0x1ED8, "O"},
    {0x1ED9, "o"},         {0x1EDA, "O"},        {0x1EDB, "o"},       {0x1EDC, "O"},
    {0x1EDD, "o"},         {0x1EDE, "O"},        {0x1EDF, "o"},       {0x1EE0, "O"},
    {0x1EE1, "o"},         {0x1EE2, "O"},        {0x1EE3, "o"},       {0x1EE4, "U"},
    {0x1EE5, "u"},         {0x1EE6, "U"},        {0x1EE7, "u"},       {0x1EE8, "U"},
    {0x1EE9, "u"},         {0x1EEA, "U"},        {0x1EEB, "u"},       {0x1EEC, "U"},
    {0x1EED, "u"},         {0x1EEE, "U"},        {0x1EEF, "u"},       {0x1EF0, "U"},
    {0x1EF1, "u"},         {0x1EF2, "Y"},        {0x1EF3, "y"},       {0x1EF4, "Y"},
    {0x1EF5, "y"},         {0x1EF6, "Y"},        {0x1EF7, "y"},       {0x1EF8, "Y"},
    {0x1EF9, "y"},         {0x2002, " "},        {0x2003, " "},       {0x2004, " "},
    {0x2005, " "},         {0x2006, " "},        {0x2007, " "},       {0x2008, " "},
    {0x2009, " "},         {0x200A, " "},        {0x200B, ""},        {0x200C, ""},
    {0x200D, ""},          {0x2010, "-"},        {0x2011, "-"},       {0x2012, "-"},
    {0x2015, "-"},         {0x201B, "'"},        {0x201F, "\""},      {0x2024, "."},
    {0x2025, ".."},        {0x2027, "."},        {0x202F, " "},       {0x2032, "'"},
    {0x2033, "''"},        {0x2035, "'"},        {0x2043, "-"},       {0x2044, "/"},
    {0x205F, " "},         {0x2060, ""},         {0x2070, "0"},       {0x2071, "i"},
    {0x2074, "4"},         {0x2075, "5"},        {0x2076, "6"},       {0x2077, "7"},
    {0x2078, "8"},         {0x2079, "9"},        {0x207A, "+"},       {0x207B, "-"},
    {0x207C, "="},         {0x207D, "("},        {0x207E, ")"},       {0x207F, "n"},
    {0x2080, "0"},         {0x2081, "1"},        {0x2082, "2"},       {0x2083, "3"},
    {0x2084, "4"},         {0x2085, "5"},        {0x2086, "6"},       {0x2087, "7"},
    {0x2088, "8"},         {0x2089, "9"},        {0x208A, "+"},       {0x208B, "-"},
    {0x208C, "="},         {0x208D, "("},        {0x208E, ")"},       {0x2103, "degrees C"},
    {0x2109, "degrees F"}, {0x2111, "I"},        {0x2113, "l"},       {0x2116, "No."},
    {0x2118, "P"},         {0x211C, "R"},        {0x2126, "Omega"},   {0x212B, "A"},
    {0x2135, "aleph"},     {0x2153, "1/3"},      {0x2154, "2/3"},     {0x215B, "1/8"},
    {0x215C, "3/8"},       {0x215D, "5/8"},      {0x215E, "7/8"},     {0x2160, "I"},
    {0x2161, "II"},        {0x2162, "III"},      {0x2163, "IV"},      {0x2164, "V"},
    {0x2165, "VI"},        {0x2166, "VII"},      {0x2167, "VIII"},    {0x2168, "IX"},
    {0x2169, "X"},         {0x2190, "<-"},       {0x2191, "^"},       {0x2192, "->"},
    {0x2193, "v"},         {0x2194, "<->"},      {0x21D0, "<="},      {0x21D2, "=>"},
    {0x2202, "d"},         {0x2206, "Delta"},    {0x2207, "nabla"},   {0x2208, "in"},
    {0x220F, "product"},   {0x2211, "sum"},      {0x2212, "-"},       {0x2213, "-/+"},
    {0x2215, "/"},         {0x2217, "*"},        {0x2218, "o"},       {0x2219, "."},
    {0x221A, "sqrt"},      {0x221E, "infinity"}, {0x2227, "and"},     {0x2228, "or"},
    {0x2229, "and"},       {0x222A, "or"},       {0x2236, ":"},       {0x223C, "~"},
    {0x2243, "~"},         {0x2245, "~"},        {0x2248, "~"},       {0x2260, "!="},
    {0x2261, "="},         {0x2264, "<="},       {0x2265, ">="},      {0x2266, "<="},
    {0x2267, ">="},        {0x226A, "<<"},       {0x226B, ">>"},      {0x22C5, "."},
    {0x25B3, "triangle"},  {0x2A7D, "<="},       {0x2A7E, ">="},      {0x3000, " "},
    {0xFB00, "ff"},        {0xFB01, "fi"},       {0xFB02, "fl"},      {0xFB03, "ffi"},
    {0xFB04, "ffl"},       {0xFEFF, ""},
};

// Combining marks: the letter before them stays, without its mark.
constexpr std::array<std::pair<char32_t, char32_t>, 5> CombiningMarks{
    {{0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0xFE20, 0xFE2F}}};

// Shared by all threads and never reset here, so one reading means little alone; the difference
// between two readings tells how many were added in between. Atomic, because conversions on
// several threads may add at once and a plain integer would be a data race.
std::atomic<std::uint64_t> unconverted{0};

} // namespace

// Keeps two results apart that are easily confused: an empty text means the character is known and
// is to be dropped, while no value means it has no form here. U+0301 gives the first, U+4E00 the
// second. A miss leaves the counter alone, so this can be called just to ask. Characters that
// Windows-1252 does hold, such as the euro sign U+20AC, have no row either and also give no value,
// so a caller must rule them out first.
std::optional<std::string_view> Transliteration(char32_t codePoint) {
    // A plain scan does for five ranges. Handling the marks as ranges keeps hundreds of rows with
    // empty text out of the sorted table.
    for (const auto& [first, last] : CombiningMarks) {
        // Both ends belong to the range: U+0300 and U+036F are marks, while U+0370 passes on to
        // the table.
        if (codePoint >= first && codePoint <= last) {
            // A present but empty value, not nullopt, which would turn each mark into "?". The
            // letter before the mark has already been converted as a code point of its own: "e"
            // followed by U+0301 yields "e" and then nothing, so "e" remains.
            return std::string_view();
        }
    }
    // Finds the first row whose code point is not below the wanted one. For U+0394 that is the row
    // of "Delta" itself; for U+0152, which has no row, it is the next one, U+0154. The comparison
    // takes a row on the left and a bare code point on the right, the order in which lower_bound
    // passes them, so no Form has to be built for the search.
    const auto found =
        std::lower_bound(std::begin(Forms), std::end(Forms), codePoint,
                         [](const Form& form, char32_t wanted) { return form.codePoint < wanted; });
    // lower_bound gives a place, not a match, so the row found must still be compared. The test
    // for the end comes first, because there is no row to read there: U+FFFD lies above the last
    // key, U+FEFF, and the search runs off the table.
    if (found == std::end(Forms) || found->codePoint != codePoint) {
        return std::nullopt;
    }
    // The view points at the literal and not into a temporary, so it outlives this call.
    return found->text;
}

// Gives a usable text for every code point, so a conversion can append the result without a check
// of its own. It does not test whether Windows-1252 has a byte for the character: given U+20AC it
// would answer "?" and count it, though the byte 0x80 exists. Each call that ends in "?" counts,
// so asking twice about one character adds two.
std::string_view Windows1252Substitute(char32_t codePoint) {
    // Tests whether there is a value, not whether the text has any length. Testing for an empty
    // text instead would write "?" for each combining mark and count it as lost.
    if (const auto form = Transliteration(codePoint)) {
        return *form;
    }
    // Relaxed order is enough: the addition itself is atomic, so no count is lost between threads,
    // and no other data is published through this number.
    unconverted.fetch_add(1, std::memory_order_relaxed);
    // Has to stay the same character as Windows1252Replacement, which Utf8ToWindows1252 writes for
    // malformed bytes. Windows1252.h includes this module's header, so the two are kept in step by
    // hand.
    return "?";
}

// To measure one piece of work, read this before and after and subtract: 12 before and 15 after
// means three more characters became "?". Characters that got a transliteration or were dropped do
// not show in it.
std::uint64_t UnconvertedCharacters() {
    // A snapshot: other threads may raise the number as soon as it is read. Relaxed order matches
    // the addition and promises nothing about the text those threads have written.
    return unconverted.load(std::memory_order_relaxed);
}
