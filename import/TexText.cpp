/*
 * Turns the TeX markup in bibliographic values into plain UTF-8 text. TexText copies a value that
 * holds nothing to decode and hands the others to a TexDecoder, which walks its input once from
 * left to right. Run handles single characters; at a backslash, ControlSequence reads a name,
 * looks it up in the Commands table and acts by its Kind. Arguments that need separate handling go
 * to nested decoders, which share the counter of unknown commands but keep their own position,
 * math state and open quotes. TexQuotes stands apart from the decoder and converts paired double
 * quotes alone.
 */
#include "import/TexText.h"

#include "import/TexAccents.h"
#include "store/Utf8Sequence.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

namespace {

// Line ends count as blanks, so a value broken over several lines reads as one line with single
// blanks.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// ASCII letters alone, because they make up a command word. A digit, a mark or a byte of a UTF-8
// sequence ends the word: "\ss1" is the command "ss" followed by "1".
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Selects the branch of ControlSequence that carries a command out. The kinds differ mainly in how
// much of the following text the branch consumes itself and how much it leaves for Run to read on.
enum class Kind : std::uint8_t {
    Text,        // stands for `text`
    Argument,    // a command whose argument is text: the command prints nothing of its own
    Declaration, // a switch of font or size, or a mark that prints nothing
    Gobble,      // its argument prints nothing (\noopsort{1973c}, \hspace{1em})
    GobbleFirst, // its first argument prints nothing, the second is text (\href{url}{text})
    Wrap,        // its argument between `text` and `close` (\mkbibquote{x} gives “x”)
    Verbatim,    // its argument as it stands (\url{a_b~c})
    Fraction,    // \frac{a}{b} gives a/b
    Swap,        // \switchargs{a}{b} gives b then a
    Join,        // `arguments` arguments with a blank between (\sortname{John}{Smith})
    LanguageIf,  // \iflanguage{lang}{yes}{no}: the first branch
    // Upper and Lower change the ASCII letters of the decoded argument; other letters keep their
    // case.
    Upper,
    Lower,
    Math,   // its argument is math (\ensuremath)
    Char,   // \char92, \char'134, \char"5C
    Skip,   // a dimension or number follows, which prints nothing (\kern-.25em, \penalty100)
    Root,   // \sqrt{x}
    Accent, // TeX's accents over the next letter
    String, // biblatex's \bibstring{key}: the English words the key stands for
    Roman,  // \RN{17} gives XVII; `text` "i" for lower case
};

// One row of the table below. What text, close and arguments mean depends on the kind, and a kind
// that does not use them leaves them at their defaults.
struct Command {
    std::string_view name;
    Kind kind;
    // The output of a Text command or the opening mark of a Wrap. A single blank here is treated
    // as spacing and merges with a blank already written.
    std::string_view text = {};
    // The closing mark of a Wrap; it may be empty, as for \cs, where "\cs{foo}" gives "\foo".
    std::string_view close = {};
    // Read for Join and Gobble. Join takes exactly this many arguments, so its rows must set it;
    // Gobble takes 0 as one argument.
    int arguments = 0;
};

// Every command this reader knows: what LaTeX and biblatex define for text, the logos of the TeX
// world, the symbols of text and math, and the sort and spacing commands reference files use.
constexpr Command Commands[] = {
    // Letters.
    {"ss", Kind::Text, "ß"},
    {"SS", Kind::Text, "SS"},
    {"o", Kind::Text, "ø"},
    {"O", Kind::Text, "Ø"},
    {"aa", Kind::Text, "å"},
    {"AA", Kind::Text, "Å"},
    {"ae", Kind::Text, "æ"},
    {"AE", Kind::Text, "Æ"},
    {"oe", Kind::Text, "œ"},
    {"OE", Kind::Text, "Œ"},
    {"l", Kind::Text, "ł"},
    {"L", Kind::Text, "Ł"},
    {"i", Kind::Text, "i"},
    {"j", Kind::Text, "j"},
    {"ij", Kind::Text, "ij"},
    {"IJ", Kind::Text, "IJ"},
    {"dh", Kind::Text, "ð"},
    {"DH", Kind::Text, "Ð"},
    {"th", Kind::Text, "þ"},
    {"TH", Kind::Text, "Þ"},
    {"dj", Kind::Text, "đ"},
    {"DJ", Kind::Text, "Đ"},
    {"ng", Kind::Text, "ŋ"},
    {"NG", Kind::Text, "Ŋ"},
    {"cprime", Kind::Text, "'"},
    {"cdprime", Kind::Text, "\""},
    // Text symbols.
    {"textendash", Kind::Text, "–"},
    {"textemdash", Kind::Text, "—"},
    {"endash", Kind::Text, "–"},
    {"emdash", Kind::Text, "—"},
    {"Dash", Kind::Text, "—"},
    {"dash", Kind::Text, "—"},
    {"bibrangedash", Kind::Text, "–"},
    {"bibdatedash", Kind::Text, "–"},
    {"slash", Kind::Text, "/"},
    {"hyphen", Kind::Text, "-"},
    {"textbackslash", Kind::Text, "\\"},
    {"bs", Kind::Text, "\\"},
    {"textasciitilde", Kind::Text, "~"},
    {"textasciicircum", Kind::Text, "^"},
    {"textasciigrave", Kind::Text, "`"},
    {"textbraceleft", Kind::Text, "{"},
    {"textbraceright", Kind::Text, "}"},
    {"lbrace", Kind::Text, "{"},
    {"rbrace", Kind::Text, "}"},
    {"textquoteleft", Kind::Text, "‘"},
    {"textquoteright", Kind::Text, "’"},
    {"textquotedblleft", Kind::Text, "“"},
    {"textquotedblright", Kind::Text, "”"},
    {"textquotesingle", Kind::Text, "'"},
    {"textquotedbl", Kind::Text, "\""},
    {"quotedblbase", Kind::Text, "„"},
    {"quotesinglbase", Kind::Text, "‚"},
    {"glqq", Kind::Text, "„"},
    {"grqq", Kind::Text, "“"},
    {"glq", Kind::Text, "‚"},
    {"grq", Kind::Text, "‘"},
    {"flqq", Kind::Text, "«"},
    {"frqq", Kind::Text, "»"},
    {"flq", Kind::Text, "‹"},
    {"frq", Kind::Text, "›"},
    {"guillemotleft", Kind::Text, "«"},
    {"guillemotright", Kind::Text, "»"},
    {"guillemetleft", Kind::Text, "«"},
    {"guillemetright", Kind::Text, "»"},
    {"guilsinglleft", Kind::Text, "‹"},
    {"guilsinglright", Kind::Text, "›"},
    {"textregistered", Kind::Text, "®"},
    {"registered", Kind::Text, "®"},
    {"reg", Kind::Text, "®"},
    {"texttrademark", Kind::Text, "™"},
    {"trademark", Kind::Text, "™"},
    {"TM", Kind::Text, "™"},
    {"textcopyright", Kind::Text, "©"},
    {"copyright", Kind::Text, "©"},
    {"textdegree", Kind::Text, "°"},
    {"degree", Kind::Text, "°"},
    {"S", Kind::Text, "§"},
    {"textsection", Kind::Text, "§"},
    {"P", Kind::Text, "¶"},
    {"textparagraph", Kind::Text, "¶"},
    {"pounds", Kind::Text, "£"},
    {"textsterling", Kind::Text, "£"},
    {"euro", Kind::Text, "€"},
    {"texteuro", Kind::Text, "€"},
    {"textyen", Kind::Text, "¥"},
    {"textcent", Kind::Text, "¢"},
    {"textdollar", Kind::Text, "$"},
    {"dots", Kind::Text, "…"},
    {"ldots", Kind::Text, "…"},
    {"textellipsis", Kind::Text, "…"},
    {"cdots", Kind::Text, "⋯"},
    {"vdots", Kind::Text, "⋮"},
    {"ddots", Kind::Text, "⋱"},
    {"textunderscore", Kind::Text, "_"},
    {"textbar", Kind::Text, "|"},
    {"textless", Kind::Text, "<"},
    {"textgreater", Kind::Text, ">"},
    {"textperiodcentered", Kind::Text, "·"},
    {"textbullet", Kind::Text, "•"},
    {"textdagger", Kind::Text, "†"},
    {"textdaggerdbl", Kind::Text, "‡"},
    {"dag", Kind::Text, "†"},
    {"ddag", Kind::Text, "‡"},
    {"dagger", Kind::Text, "†"},
    {"ddagger", Kind::Text, "‡"},
    {"textordfeminine", Kind::Text, "ª"},
    {"textordmasculine", Kind::Text, "º"},
    {"textonehalf", Kind::Text, "½"},
    {"textonequarter", Kind::Text, "¼"},
    {"textthreequarters", Kind::Text, "¾"},
    {"textexclamdown", Kind::Text, "¡"},
    {"textquestiondown", Kind::Text, "¿"},
    {"textperthousand", Kind::Text, "‰"},
    {"textasteriskcentered", Kind::Text, "*"},
    {"texttimes", Kind::Text, "×"},
    {"textdiv", Kind::Text, "÷"},
    {"textminus", Kind::Text, "−"},
    {"textpm", Kind::Text, "±"},
    {"textmu", Kind::Text, "µ"},
    {"textnumero", Kind::Text, "№"},
    {"textvisiblespace", Kind::Text, "␣"},
    // biblatex's punctuation.
    {"adddot", Kind::Text, "."},
    {"addperiod", Kind::Text, "."},
    {"addcomma", Kind::Text, ","},
    {"addcolon", Kind::Text, ":"},
    {"addsemicolon", Kind::Text, ";"},
    {"addslash", Kind::Text, "/"},
    {"adddotspace", Kind::Text, ". "},
    {"addspace", Kind::Text, " "},
    {"addnbspace", Kind::Text, " "},
    {"addthinspace", Kind::Text, " "},
    {"addnbthinspace", Kind::Text, " "},
    {"addabbrvspace", Kind::Text, " "},
    {"addlowpenspace", Kind::Text, " "},
    {"addhighpenspace", Kind::Text, " "},
    {"isdot", Kind::Declaration},
    {"nopunct", Kind::Declaration},
    {"unspace", Kind::Declaration},
    // Spacing and breaks.
    {"space", Kind::Text, " "},
    {"quad", Kind::Text, " "},
    {"qquad", Kind::Text, " "},
    {"enspace", Kind::Text, " "},
    {"enskip", Kind::Text, " "},
    {"thinspace", Kind::Text, " "},
    {"nobreakspace", Kind::Text, " "},
    {"hfill", Kind::Text, " "},
    {"hfil", Kind::Text, " "},
    {"par", Kind::Text, " "},
    {"newline", Kind::Text, " "},
    {"linebreak", Kind::Text, " "},
    {"break", Kind::Text, " "},
    {"negthinspace", Kind::Declaration},
    {"nobreak", Kind::Declaration},
    {"allowbreak", Kind::Declaration},
    {"unskip", Kind::Declaration},
    {"ignorespaces", Kind::Declaration},
    {"xspace", Kind::Declaration},
    {"relax", Kind::Declaration},
    {"protect", Kind::Declaration},
    {"null", Kind::Declaration},
    {"leavevmode", Kind::Declaration},
    {"noindent", Kind::Declaration},
    {"strut", Kind::Declaration},
    {"mathstrut", Kind::Declaration},
    {"nocorr", Kind::Declaration},
    {"noexpand", Kind::Declaration},
    {"frenchspacing", Kind::Declaration},
    {"smallskip", Kind::Declaration},
    {"medskip", Kind::Declaration},
    {"bigskip", Kind::Declaration},
    {"kern", Kind::Skip},
    {"mkern", Kind::Skip},
    {"hskip", Kind::Skip},
    {"vskip", Kind::Skip},
    {"raise", Kind::Skip},
    {"lower", Kind::Skip},
    {"penalty", Kind::Skip},
    {"spacefactor", Kind::Skip},
    {"hspace", Kind::Gobble},
    {"vspace", Kind::Gobble},
    {"hphantom", Kind::Gobble},
    {"vphantom", Kind::Gobble},
    {"phantom", Kind::Gobble},
    // Fonts and sizes.
    {"em", Kind::Declaration},
    {"it", Kind::Declaration},
    {"bf", Kind::Declaration},
    {"sc", Kind::Declaration},
    {"rm", Kind::Declaration},
    {"sf", Kind::Declaration},
    {"tt", Kind::Declaration},
    {"sl", Kind::Declaration},
    {"cal", Kind::Declaration},
    {"smc", Kind::Declaration},
    {"SMC", Kind::Declaration},
    {"ssf", Kind::Declaration},
    {"manfnt", Kind::Declaration},
    {"slnine", Kind::Declaration},
    {"ninesmc", Kind::Declaration},
    {"eightrm", Kind::Declaration},
    {"normalfont", Kind::Declaration},
    {"itshape", Kind::Declaration},
    {"bfseries", Kind::Declaration},
    {"scshape", Kind::Declaration},
    {"upshape", Kind::Declaration},
    {"mdseries", Kind::Declaration},
    {"slshape", Kind::Declaration},
    {"rmfamily", Kind::Declaration},
    {"sffamily", Kind::Declaration},
    {"ttfamily", Kind::Declaration},
    {"boldmath", Kind::Declaration},
    {"unboldmath", Kind::Declaration},
    {"tiny", Kind::Declaration},
    {"scriptsize", Kind::Declaration},
    {"footnotesize", Kind::Declaration},
    {"small", Kind::Declaration},
    {"normalsize", Kind::Declaration},
    {"large", Kind::Declaration},
    {"Large", Kind::Declaration},
    {"LARGE", Kind::Declaration},
    {"huge", Kind::Declaration},
    {"Huge", Kind::Declaration},
    {"displaystyle", Kind::Declaration},
    {"textstyle", Kind::Declaration},
    {"scriptstyle", Kind::Declaration},
    {"left", Kind::Declaration},
    {"right", Kind::Declaration},
    {"big", Kind::Declaration},
    {"Big", Kind::Declaration},
    {"bigg", Kind::Declaration},
    {"Bigg", Kind::Declaration},
    {"bigl", Kind::Declaration},
    {"bigr", Kind::Declaration},
    {"Bigl", Kind::Declaration},
    {"Bigr", Kind::Declaration},
    {"biggl", Kind::Declaration},
    {"biggr", Kind::Declaration},
    // Text commands, whose argument is the text.
    {"emph", Kind::Argument},
    {"textit", Kind::Argument},
    {"textbf", Kind::Argument},
    {"textsc", Kind::Argument},
    {"textrm", Kind::Argument},
    {"textsf", Kind::Argument},
    {"texttt", Kind::Argument},
    {"textup", Kind::Argument},
    {"textsl", Kind::Argument},
    {"textmd", Kind::Argument},
    {"textnormal", Kind::Argument},
    {"textsuperscript", Kind::Argument},
    {"textsubscript", Kind::Argument},
    {"underline", Kind::Argument},
    {"uline", Kind::Argument},
    {"sout", Kind::Argument},
    {"mbox", Kind::Argument},
    {"hbox", Kind::Argument},
    {"vbox", Kind::Argument},
    {"fbox", Kind::Argument},
    {"makebox", Kind::Argument},
    {"framebox", Kind::Argument},
    {"smash", Kind::Argument},
    {"rlap", Kind::Argument},
    {"llap", Kind::Argument},
    {"text", Kind::Argument},
    {"NoCaseChange", Kind::Argument},
    {"nocase", Kind::Argument},
    {"mkbibemph", Kind::Argument},
    {"mkbibitalic", Kind::Argument},
    {"mkbibbold", Kind::Argument},
    {"mkbibsuperscript", Kind::Argument},
    {"mkbibacro", Kind::Argument},
    {"bibstring", Kind::String},
    {"biblstring", Kind::String},
    {"bibsstring", Kind::String},
    {"printtext", Kind::Argument},
    {"printfield", Kind::Gobble},
    {"APACredefineOnce", Kind::Gobble, {}, {}, 2},
    {"bibcorporate", Kind::Argument},
    {"bibliteral", Kind::Argument},
    {"hologo", Kind::Argument},
    {"acro", Kind::Argument},
    {"acronym", Kind::Argument},
    {"pkg", Kind::Argument},
    {"cls", Kind::Argument},
    {"file", Kind::Argument},
    {"pgm", Kind::Argument},
    {"booktitle", Kind::Argument},
    {"titleref", Kind::Argument},
    {"textenglish", Kind::Argument},
    {"textgerman", Kind::Argument},
    {"textfrench", Kind::Argument},
    {"textgreek", Kind::Argument},
    {"textlatin", Kind::Argument},
    {"textrussian", Kind::Argument},
    {"textarabic", Kind::Argument},
    {"textzh", Kind::Argument},
    {"abbrvtag", Kind::Argument},
    // Math fonts and accents keep their argument.
    {"mathrm", Kind::Argument},
    {"mathbf", Kind::Argument},
    {"mathit", Kind::Argument},
    {"mathsf", Kind::Argument},
    {"mathtt", Kind::Argument},
    {"mathcal", Kind::Argument},
    {"mathbb", Kind::Argument},
    {"mathfrak", Kind::Argument},
    {"mathscr", Kind::Argument},
    {"mathnormal", Kind::Argument},
    {"boldsymbol", Kind::Argument},
    {"bm", Kind::Argument},
    {"operatorname", Kind::Argument},
    {"mathop", Kind::Argument},
    {"mathord", Kind::Argument},
    {"mathbin", Kind::Argument},
    {"mathrel", Kind::Argument},
    {"overline", Kind::Argument},
    {"underbrace", Kind::Argument},
    {"overbrace", Kind::Argument},
    {"bar", Kind::Argument},
    {"hat", Kind::Argument},
    {"widehat", Kind::Argument},
    {"tilde", Kind::Argument},
    {"widetilde", Kind::Argument},
    {"vec", Kind::Argument},
    {"dot", Kind::Argument},
    {"ddot", Kind::Argument},
    {"check", Kind::Argument},
    {"breve", Kind::Argument},
    {"acute", Kind::Argument},
    {"grave", Kind::Argument},
    {"ensuremath", Kind::Math},
    // Commands that add marks around their argument.
    {"mkbibquote", Kind::Wrap, "“", "”"},
    {"enquote", Kind::Wrap, "“", "”"},
    {"textquote", Kind::Wrap, "“", "”"},
    {"titlefmt", Kind::Wrap, "‘", "’"},
    {"mkbibparens", Kind::Wrap, "(", ")"},
    {"parentext", Kind::Wrap, "(", ")"},
    {"circled", Kind::Wrap, "(", ")"},
    {"mkbibbrackets", Kind::Wrap, "[", "]"},
    {"brackettext", Kind::Wrap, "[", "]"},
    {"cs", Kind::Wrap, "\\", ""},
    // Arguments as they stand.
    {"url", Kind::Verbatim},
    {"nolinkurl", Kind::Verbatim},
    {"path", Kind::Verbatim},
    {"doi", Kind::Verbatim},
    {"cmd", Kind::Verbatim},
    {"macro", Kind::Verbatim},
    // Arguments that print nothing: sort keys, references, markup for other programs.
    {"noopsort", Kind::Gobble},
    {"SortNoop", Kind::Gobble},
    {"sortnoop", Kind::Gobble},
    {"APACSortNoop", Kind::Gobble},
    {"printfirst", Kind::GobbleFirst},
    {"hyphenation", Kind::Gobble},
    {"selectlanguage", Kind::Gobble},
    {"cite", Kind::Gobble},
    {"citeauthor", Kind::Gobble},
    {"textcite", Kind::Gobble},
    {"fullcite", Kind::Gobble},
    {"nocite", Kind::Gobble},
    {"label", Kind::Gobble},
    {"index", Kind::Gobble},
    {"ref", Kind::Gobble},
    {"pageref", Kind::Gobble},
    {"footnote", Kind::Gobble},
    {"thanks", Kind::Gobble},
    {"color", Kind::Gobble},
    {"begin", Kind::Gobble},
    {"end", Kind::Gobble},
    {"foreignlanguage", Kind::GobbleFirst},
    {"href", Kind::GobbleFirst},
    {"textcolor", Kind::GobbleFirst},
    {"raisebox", Kind::GobbleFirst},
    {"switchargs", Kind::Swap},
    {"sortart", Kind::Join, {}, {}, 2},
    {"sortname", Kind::Join, {}, {}, 2},
    {"sortmediacreator", Kind::Join, {}, {}, 2},
    {"sortvonname", Kind::Join, {}, {}, 3},
    {"iflanguage", Kind::LanguageIf},
    {"uppercase", Kind::Upper},
    {"MakeUppercase", Kind::Upper},
    {"MakeTextUppercase", Kind::Upper},
    {"lowercase", Kind::Lower},
    {"MakeLowercase", Kind::Lower},
    {"MakeTextLowercase", Kind::Lower},
    {"char", Kind::Char},
    {"frac", Kind::Fraction},
    {"dfrac", Kind::Fraction},
    {"tfrac", Kind::Fraction},
    {"nicefrac", Kind::Fraction},
    {"sqrt", Kind::Root},
    {"RN", Kind::Roman},
    {"Rmnum", Kind::Roman},
    {"rmnum", Kind::Roman, "i"},
    {"sb", Kind::Text, "_"},
    {"sp", Kind::Text, "^"},
    // Logos.
    {"TeX", Kind::Text, "TeX"},
    {"LaTeX", Kind::Text, "LaTeX"},
    {"LaTeXe", Kind::Text, "LaTeX2e"},
    {"AllTeX", Kind::Text, "(La)TeX"},
    {"BibTeX", Kind::Text, "BibTeX"},
    {"AmS", Kind::Text, "AMS"},
    {"AMS", Kind::Text, "AMS"},
    {"AmSTeX", Kind::Text, "AMS-TeX"},
    {"AMSTeX", Kind::Text, "AMS-TeX"},
    {"AMSTEX", Kind::Text, "AMS-TeX"},
    {"AmSLaTeX", Kind::Text, "AMS-LaTeX"},
    {"AMSLaTeX", Kind::Text, "AMS-LaTeX"},
    {"LAMSTeX", Kind::Text, "LAMS-TeX"},
    {"ConTeXt", Kind::Text, "ConTeXt"},
    {"CONTEXT", Kind::Text, "ConTeXt"},
    {"XeTeX", Kind::Text, "XeTeX"},
    {"XeLaTeX", Kind::Text, "XeLaTeX"},
    {"LuaTeX", Kind::Text, "LuaTeX"},
    {"LuaLaTeX", Kind::Text, "LuaLaTeX"},
    {"pdfTeX", Kind::Text, "pdfTeX"},
    {"pdfLaTeX", Kind::Text, "pdfLaTeX"},
    {"eTeX", Kind::Text, "e-TeX"},
    {"ExTeX", Kind::Text, "ExTeX"},
    {"NTS", Kind::Text, "NTS"},
    {"TeXXeT", Kind::Text, "TeX--XeT"},
    {"MF", Kind::Text, "Metafont"},
    {"METAFONT", Kind::Text, "METAFONT"},
    {"MP", Kind::Text, "MetaPost"},
    {"METAPOST", Kind::Text, "METAPOST"},
    {"FEATPOST", Kind::Text, "FEATPOST"},
    {"PiCTeX", Kind::Text, "PiCTeX"},
    {"PiC", Kind::Text, "PiC"},
    {"SliTeX", Kind::Text, "SliTeX"},
    {"SLiTeX", Kind::Text, "SLiTeX"},
    {"JTeX", Kind::Text, "JTeX"},
    {"VorTeX", Kind::Text, "VorTeX"},
    {"XyMTeX", Kind::Text, "XyMTeX"},
    {"XYMTeX", Kind::Text, "XyMTeX"},
    {"Xy", Kind::Text, "Xy"},
    {"Xypic", Kind::Text, "Xy-pic"},
    {"TeXLive", Kind::Text, "TeX Live"},
    {"TikZ", Kind::Text, "TikZ"},
    {"LyX", Kind::Text, "LyX"},
    {"OMEGA", Kind::Text, "Omega"},
    {"TUB", Kind::Text, "TUGboat"},
    {"TUG", Kind::Text, "TUG"},
    {"tug", Kind::Text, "TUG"},
    {"NTG", Kind::Text, "NTG"},
    {"CTAN", Kind::Text, "CTAN"},
    {"TPIC", Kind::Text, "tpic"},
    {"TEXTYL", Kind::Text, "TeXtyl"},
    {"TEXHAX", Kind::Text, "TeXhax"},
    {"GRAP", Kind::Text, "grap"},
    {"EPIC", Kind::Text, "epic"},
    {"PIC", Kind::Text, "PIC"},
    {"PS", Kind::Text, "PostScript"},
    {"POSTSCRIPT", Kind::Text, "PostScript"},
    {"DVI", Kind::Text, "DVI"},
    {"PDF", Kind::Text, "PDF"},
    {"HTML", Kind::Text, "HTML"},
    {"XML", Kind::Text, "XML"},
    {"SGML", Kind::Text, "SGML"},
    {"CSS", Kind::Text, "CSS"},
    {"UNIX", Kind::Text, "UNIX"},
    {"GNU", Kind::Text, "GNU"},
    {"VAX", Kind::Text, "VAX"},
    {"WEB", Kind::Text, "WEB"},
    {"Web", Kind::Text, "WEB"},
    {"CWEB", Kind::Text, "CWEB"},
    {"WYSIWYG", Kind::Text, "WYSIWYG"},
    {"Thanh", Kind::Text, "Hàn Thế Thành"},
    // Math: functions print their names.
    {"log", Kind::Text, "log"},
    {"ln", Kind::Text, "ln"},
    {"lg", Kind::Text, "lg"},
    {"exp", Kind::Text, "exp"},
    {"sin", Kind::Text, "sin"},
    {"cos", Kind::Text, "cos"},
    {"tan", Kind::Text, "tan"},
    {"cot", Kind::Text, "cot"},
    {"sec", Kind::Text, "sec"},
    {"csc", Kind::Text, "csc"},
    {"arcsin", Kind::Text, "arcsin"},
    {"arccos", Kind::Text, "arccos"},
    {"arctan", Kind::Text, "arctan"},
    {"sinh", Kind::Text, "sinh"},
    {"cosh", Kind::Text, "cosh"},
    {"tanh", Kind::Text, "tanh"},
    {"coth", Kind::Text, "coth"},
    {"lim", Kind::Text, "lim"},
    {"liminf", Kind::Text, "lim inf"},
    {"limsup", Kind::Text, "lim sup"},
    {"max", Kind::Text, "max"},
    {"min", Kind::Text, "min"},
    {"sup", Kind::Text, "sup"},
    {"inf", Kind::Text, "inf"},
    {"det", Kind::Text, "det"},
    {"dim", Kind::Text, "dim"},
    {"gcd", Kind::Text, "gcd"},
    {"deg", Kind::Text, "deg"},
    {"arg", Kind::Text, "arg"},
    {"ker", Kind::Text, "ker"},
    {"hom", Kind::Text, "hom"},
    {"Pr", Kind::Text, "Pr"},
    {"bmod", Kind::Text, "mod"},
    {"mod", Kind::Text, "mod"},
    // Math symbols.
    {"le", Kind::Text, "≤"},
    {"leq", Kind::Text, "≤"},
    {"ge", Kind::Text, "≥"},
    {"geq", Kind::Text, "≥"},
    {"ne", Kind::Text, "≠"},
    {"neq", Kind::Text, "≠"},
    {"ll", Kind::Text, "≪"},
    {"gg", Kind::Text, "≫"},
    {"times", Kind::Text, "×"},
    {"cdot", Kind::Text, "·"},
    {"pm", Kind::Text, "±"},
    {"mp", Kind::Text, "∓"},
    {"div", Kind::Text, "÷"},
    {"ast", Kind::Text, "*"},
    {"star", Kind::Text, "⋆"},
    {"circ", Kind::Text, "∘"},
    {"bullet", Kind::Text, "•"},
    {"oplus", Kind::Text, "⊕"},
    {"otimes", Kind::Text, "⊗"},
    {"odot", Kind::Text, "⊙"},
    {"infty", Kind::Text, "∞"},
    {"to", Kind::Text, "→"},
    {"rightarrow", Kind::Text, "→"},
    {"longrightarrow", Kind::Text, "→"},
    {"leftarrow", Kind::Text, "←"},
    {"gets", Kind::Text, "←"},
    {"leftrightarrow", Kind::Text, "↔"},
    {"Rightarrow", Kind::Text, "⇒"},
    {"Longrightarrow", Kind::Text, "⇒"},
    {"implies", Kind::Text, "⇒"},
    {"Leftarrow", Kind::Text, "⇐"},
    {"Leftrightarrow", Kind::Text, "⇔"},
    {"iff", Kind::Text, "⇔"},
    {"mapsto", Kind::Text, "↦"},
    {"hookrightarrow", Kind::Text, "↪"},
    {"uparrow", Kind::Text, "↑"},
    {"downarrow", Kind::Text, "↓"},
    {"approx", Kind::Text, "≈"},
    {"sim", Kind::Text, "∼"},
    {"simeq", Kind::Text, "≃"},
    {"cong", Kind::Text, "≅"},
    {"equiv", Kind::Text, "≡"},
    {"propto", Kind::Text, "∝"},
    {"prec", Kind::Text, "≺"},
    {"succ", Kind::Text, "≻"},
    {"subset", Kind::Text, "⊂"},
    {"supset", Kind::Text, "⊃"},
    {"subseteq", Kind::Text, "⊆"},
    {"supseteq", Kind::Text, "⊇"},
    {"in", Kind::Text, "∈"},
    {"ni", Kind::Text, "∋"},
    {"notin", Kind::Text, "∉"},
    {"cup", Kind::Text, "∪"},
    {"cap", Kind::Text, "∩"},
    {"setminus", Kind::Text, "∖"},
    {"emptyset", Kind::Text, "∅"},
    {"varnothing", Kind::Text, "∅"},
    {"forall", Kind::Text, "∀"},
    {"exists", Kind::Text, "∃"},
    {"neg", Kind::Text, "¬"},
    {"lnot", Kind::Text, "¬"},
    {"wedge", Kind::Text, "∧"},
    {"land", Kind::Text, "∧"},
    {"vee", Kind::Text, "∨"},
    {"lor", Kind::Text, "∨"},
    {"partial", Kind::Text, "∂"},
    {"nabla", Kind::Text, "∇"},
    {"sum", Kind::Text, "∑"},
    {"prod", Kind::Text, "∏"},
    {"coprod", Kind::Text, "∐"},
    {"int", Kind::Text, "∫"},
    {"iint", Kind::Text, "∬"},
    {"iiint", Kind::Text, "∭"},
    {"oint", Kind::Text, "∮"},
    {"bigcup", Kind::Text, "⋃"},
    {"bigcap", Kind::Text, "⋂"},
    {"bigoplus", Kind::Text, "⊕"},
    {"bigotimes", Kind::Text, "⊗"},
    {"bigwedge", Kind::Text, "∧"},
    {"bigvee", Kind::Text, "∨"},
    {"prime", Kind::Text, "′"},
    {"surd", Kind::Text, "√"},
    {"angle", Kind::Text, "∠"},
    {"perp", Kind::Text, "⊥"},
    {"bot", Kind::Text, "⊥"},
    {"top", Kind::Text, "⊤"},
    {"vdash", Kind::Text, "⊢"},
    {"models", Kind::Text, "⊨"},
    {"parallel", Kind::Text, "∥"},
    {"mid", Kind::Text, "|"},
    {"vert", Kind::Text, "|"},
    {"lvert", Kind::Text, "|"},
    {"rvert", Kind::Text, "|"},
    {"Vert", Kind::Text, "‖"},
    {"langle", Kind::Text, "⟨"},
    {"rangle", Kind::Text, "⟩"},
    {"lceil", Kind::Text, "⌈"},
    {"rceil", Kind::Text, "⌉"},
    {"lfloor", Kind::Text, "⌊"},
    {"rfloor", Kind::Text, "⌋"},
    {"backslash", Kind::Text, "\\"},
    {"colon", Kind::Text, ":"},
    {"ell", Kind::Text, "ℓ"},
    {"hbar", Kind::Text, "ħ"},
    {"aleph", Kind::Text, "ℵ"},
    {"Re", Kind::Text, "ℜ"},
    {"Im", Kind::Text, "ℑ"},
    {"wp", Kind::Text, "℘"},
    {"square", Kind::Text, "□"},
    {"Box", Kind::Text, "□"},
    {"diamond", Kind::Text, "⋄"},
    {"triangle", Kind::Text, "△"},
    // Greek.
    {"alpha", Kind::Text, "α"},
    {"beta", Kind::Text, "β"},
    {"gamma", Kind::Text, "γ"},
    {"delta", Kind::Text, "δ"},
    {"epsilon", Kind::Text, "ε"},
    {"varepsilon", Kind::Text, "ε"},
    {"zeta", Kind::Text, "ζ"},
    {"eta", Kind::Text, "η"},
    {"theta", Kind::Text, "θ"},
    {"vartheta", Kind::Text, "ϑ"},
    {"iota", Kind::Text, "ι"},
    {"kappa", Kind::Text, "κ"},
    {"varkappa", Kind::Text, "ϰ"},
    {"lambda", Kind::Text, "λ"},
    {"mu", Kind::Text, "μ"},
    {"nu", Kind::Text, "ν"},
    {"xi", Kind::Text, "ξ"},
    {"omicron", Kind::Text, "ο"},
    {"pi", Kind::Text, "π"},
    {"varpi", Kind::Text, "ϖ"},
    {"rho", Kind::Text, "ρ"},
    {"varrho", Kind::Text, "ϱ"},
    {"sigma", Kind::Text, "σ"},
    {"varsigma", Kind::Text, "ς"},
    {"tau", Kind::Text, "τ"},
    {"upsilon", Kind::Text, "υ"},
    {"phi", Kind::Text, "φ"},
    {"varphi", Kind::Text, "φ"},
    {"chi", Kind::Text, "χ"},
    {"psi", Kind::Text, "ψ"},
    {"omega", Kind::Text, "ω"},
    {"Gamma", Kind::Text, "Γ"},
    {"Delta", Kind::Text, "Δ"},
    {"Theta", Kind::Text, "Θ"},
    {"Lambda", Kind::Text, "Λ"},
    {"Xi", Kind::Text, "Ξ"},
    {"Pi", Kind::Text, "Π"},
    {"Sigma", Kind::Text, "Σ"},
    {"Upsilon", Kind::Text, "Υ"},
    {"Phi", Kind::Text, "Φ"},
    {"Psi", Kind::Text, "Ψ"},
    {"Omega", Kind::Text, "Ω"},
    {"upalpha", Kind::Text, "α"},
    {"upbeta", Kind::Text, "β"},
    {"upgamma", Kind::Text, "γ"},
    {"updelta", Kind::Text, "δ"},
    {"uplambda", Kind::Text, "λ"},
    {"upmu", Kind::Text, "µ"},
    {"uppi", Kind::Text, "π"},
    {"upphi", Kind::Text, "φ"},
    {"textalpha", Kind::Text, "α"},
    {"textbeta", Kind::Text, "β"},
    {"textgamma", Kind::Text, "γ"},
    {"textdelta", Kind::Text, "δ"},
    {"textpi", Kind::Text, "π"},
    // Accents.
    {"'", Kind::Accent},
    {"`", Kind::Accent},
    {"^", Kind::Accent},
    {"\"", Kind::Accent},
    {"~", Kind::Accent},
    {"=", Kind::Accent},
    {".", Kind::Accent},
    {"u", Kind::Accent},
    {"v", Kind::Accent},
    {"H", Kind::Accent},
    {"r", Kind::Accent},
    {"c", Kind::Accent},
    {"k", Kind::Accent},
    {"d", Kind::Accent},
    {"b", Kind::Accent},
    {"t", Kind::Accent},
    // Escaped specials, and the marks of spacing and hyphenation.
    {"#", Kind::Text, "#"},
    {"$", Kind::Text, "$"},
    {"%", Kind::Text, "%"},
    {"&", Kind::Text, "&"},
    {"_", Kind::Text, "_"},
    {"{", Kind::Text, "{"},
    {"}", Kind::Text, "}"},
    {"|", Kind::Text, "‖"},
    {" ", Kind::Text, " "},
    {"\t", Kind::Text, " "},
    {"\n", Kind::Text, " "},
    {"\r", Kind::Text, " "},
    {",", Kind::Text, " "},
    {";", Kind::Text, " "},
    {":", Kind::Text, " "},
    {">", Kind::Text, " "},
    {"\\", Kind::Text, " "},
    {"-", Kind::Declaration},
    {"@", Kind::Declaration},
    {"/", Kind::Declaration},
    {"!", Kind::Declaration},
    {"*", Kind::Declaration},
};

// The biblatex strings that reference files use, as its English strings print them.
constexpr std::pair<std::string_view, std::string_view> BibliographyStrings[] = {
    {"and", "and"},
    {"andothers", "et al."},
    {"by", "by"},
    {"edition", "edition"},
    {"editor", "editor"},
    {"editors", "editors"},
    {"introduction", "introduction"},
    {"jourser", "series"},
    {"newseries", "new series"},
    {"nodate", "n.d."},
    {"number", "number"},
    {"pseudonym", "pseudonym"},
    {"revisededition", "revised edition"},
    {"reviewof", "Review of"},
    {"selfpub", "self-published"},
    {"translator", "translator"},
    {"volume", "volume"},
};

// Looks a name up without its backslash and with its case as typed, since "large", "Large" and
// "LARGE" are separate rows. Returns null for an unknown name; a pointer returned stays valid for
// the whole run, because it points into the constant table.
const Command* FindCommand(std::string_view name) {
    // Built at the first call and kept from then on. The keys are views of string literals, so the
    // map owns no text and nothing in it can dangle.
    static const std::unordered_map<std::string_view, const Command*> table = [] {
        std::unordered_map<std::string_view, const Command*> commands;
        // emplace keeps the entry already present, so if a name is listed twice, the earlier row
        // counts.
        for (const Command& command : Commands)
            commands.emplace(command.name, &command);
        return commands;
    }();
    const auto found = table.find(name);
    return found == table.end() ? nullptr : found->second;
}

// Commands inside the arguments of commands inside arguments...: deeper than this, arguments are read
// on as text where they stand, so that no text nests the reader without bound.
constexpr int MaxNesting = 16;

// Decodes one stretch of TeX. The object is made for a single Run: its position starts at the
// front and is not set back. The methods share the position `at`, and whatever one of them
// consumes is gone for the next, so a branch that leaves an argument unread thereby hands it to
// Run.
class TexDecoder {
public:
    // The decoder keeps a view of tex and a reference to out, so both must outlive it. Output is
    // appended, never cleared, which lets a nested decoder go on in its caller's text. A null
    // notUnderstood means that unknown commands are not counted.
    TexDecoder(std::string_view tex, std::string& out, std::int32_t* notUnderstood, bool math, int nesting)
        : tex(tex), out(out), notUnderstood(notUnderstood), math(math), nesting(nesting) {}

    // The order of the tests matters: markup comes before the blanks, math blanks before ordinary
    // ones, and plain copying last. Each branch moves `at` forward by at least one byte, so the
    // loop ends on malformed input too.
    void Run() {
        while (at < tex.size()) {
            const char c = tex[at];
            // Braces print nothing, and an unmatched one does no harm to the rest. Dropping them
            // is also what makes the simple text commands work: after "\emph" has printed nothing,
            // "{x}" is read here and gives "x".
            if (c == '{' || c == '}') {
                ++at;
            } else if (c == '$') {
                ++at;
                // "$$" opens or closes display math as one mark. Counted as two, it would switch
                // math on and at once off again, and "$$a b$$" would be read as ordinary text.
                if (at < tex.size() && tex[at] == '$')
                    ++at;
                math = !math;
            } else if (c == '\\') {
                ControlSequence();
            } else if (math && IsBlank(c)) {
                // MathBlank looks ahead from the blank at `at`, so it must be called before the
                // position moves. In a run of blanks, the later ones find the blank already
                // written and add nothing.
                MathBlank();
                ++at;
            } else if (c == '~' || IsBlank(c)) {
                // TeX's tie "~" is an unbreakable blank; it becomes an ordinary one and merges
                // with blanks beside it, so "Vol.~ 3" gives "Vol. 3".
                Blank();
                ++at;
            } else if (c == '-' && !math) {
                // The whole run is counted before anything is written, because its length decides
                // the dashes: five hyphens give an em dash and, from the two left over, an en
                // dash. In math, hyphens skip this branch and are copied one by one.
                std::size_t run = 0;
                while (at < tex.size() && tex[at] == '-')
                    ++run, ++at;
                // TeX's ligatures, longest first: "----" is an em dash and a hyphen.
                for (; run >= 3; run -= 3)
                    out += "—";
                // After the loop at most two hyphens are left: "12--15" gets an en dash,
                // "well-known" keeps its hyphen, and a run of three leaves nothing more to write.
                out += run == 2 ? "–" : run == 1 ? "-" : "";
            } else if (math || !(c == '`' || c == '\'' || c == '?' || c == '!' || c == '<' || c == '>') ||
                       !Ligature()) {
                // Reached in math, for a character that begins no ligature, and when Ligature
                // declines, which leaves the position and the output as they were. Copying byte by
                // byte keeps UTF-8 sequences whole, since their bytes follow one another
                // unchanged.
                out += c;
                ++at;
            }
        }
    }

private:
    // `` '' ` ?` !` << >>: TeX's quotes, the Spanish marks and the guillemets. An apostrophe stays one, but
    // closes a quote that ` opened ("`Song of Myself'") when it ends a word.
    bool Ligature() {
        // On success the replacement has been written and the position moved past the source
        // characters; on false neither has changed and Run copies the character. Run calls this
        // outside math alone, where "<" or an apostrophe would mean something else.
        const std::string_view rest = tex.substr(at);
        if (rest.front() == '\'' && !rest.starts_with("''")) {
            // With no single quote open, as in "don't", the apostrophe stays as typed. With one
            // open it stays as well when a letter or digit follows: in "`it's late'" the first
            // mark belongs to the word and the second closes the quote.
            if (openQuotes == 0 || (rest.size() > 1 && (IsLetter(rest[1]) || IsDigit(rest[1]))))
                return false;
            // One closing mark uses up one opening mark, so an apostrophe after the quotation is
            // an apostrophe again.
            --openQuotes;
            out += "’";
            ++at;
            return true;
        }
        // Counted here because the loop below writes the opening quote but keeps no state. A
        // doubled backquote is not counted: its end is a mark of its own and needs no memory.
        if (rest.front() == '`' && !rest.starts_with("``"))
            ++openQuotes;
        // The first match wins, so the doubled backquote must stand before the single one; the
        // other way round, it would come out as two single quotes. A lone apostrophe has been
        // dealt with above and matches no row.
        for (const auto& [from, to] : {std::pair<std::string_view, std::string_view>{"``", "“"},
                                       {"''", "”"},
                                       {"`", "‘"},
                                       {"?`", "¿"},
                                       {"!`", "¡"},
                                       {"<<", "«"},
                                       {">>", "»"}}) {
            if (rest.starts_with(from)) {
                out += to;
                at += from.size();
                return true;
            }
        }
        // A "?", "!", "<" or ">" without its partner is ordinary text.
        return false;
    }

    // Adds a blank unless the output is empty or already ends in one. The test looks at the output
    // and not at the input, so blanks from spaces, ties, spacing commands and nested arguments
    // merge wherever they meet: "a \quad b" gives "a b".
    void Blank() {
        if (!out.empty() && out.back() != ' ')
            out += ' ';
    }

    // TeX sets math without the blanks typed in it; one stays between two words or symbols
    // ("n \log n"), none inside brackets or before punctuation ("$\{ x \}$" gives "{x}").
    void MathBlank() {
        // The character before is taken from the output, where commands are already resolved, so a
        // bracket written by "\{" counts like a typed one. After "^" or "_" a blank would part the
        // mark from its exponent or index.
        if (out.empty() || std::string_view("([{ ^_").find(out.back()) != std::string_view::npos)
            return;
        // Looks ahead with a position of its own; the caller moves `at`. After a command word the
        // blanks are already skipped, and the search then stops where it starts.
        std::size_t next = at;
        while (next < tex.size() && IsBlank(tex[next]))
            ++next;
        // A blank at the end of the input separates nothing.
        if (next >= tex.size())
            return;
        char c = tex[next];
        // For an escaped mark such as "\}" the mark decides, not the backslash. A command word
        // keeps the backslash as its character, which is not in the list below, so the blank
        // before "\log" stays.
        if (c == '\\' && next + 1 < tex.size() && !IsLetter(tex[next + 1]))
            c = tex[next + 1];
        // The list holds closing brackets and punctuation, the "$" that ends the math, and the
        // marks that must join what stands before them: "x ^2" gives "x^2" and "$x $" gives "x".
        if (std::string_view(")]}$,;.:!?^_'").find(c) == std::string_view::npos)
            Blank();
    }

    void SkipBlanks() {
        while (at < tex.size() && IsBlank(tex[at]))
            ++at;
    }

    // "[title]" in \printtext[title]{...}: an optional argument, which prints nothing.
    void SkipOptional() {
        // The blanks are passed over even when no bracket follows, which is what reading the
        // argument itself would do.
        SkipBlanks();
        if (at < tex.size() && tex[at] == '[') {
            const std::size_t end = tex.find(']', at);
            // Ends at the first "]", without counting inner brackets. When there is none, the
            // position stays on the "[" and the bracket is read on as text instead of swallowing
            // the rest of the value.
            if (end != std::string_view::npos)
                at = end + 1;
        }
    }

    // Passes over blanks and tells whether a braced group comes next; the brace is left for
    // Argument to take.
    bool GroupFollows() {
        SkipBlanks();
        return at < tex.size() && tex[at] == '{';
    }

    // The next argument: a group's inside, a command, or one character; moves past it.
    std::string_view Argument() {
        // The result is a view of the source, not yet decoded and without its outer braces; the
        // caller decides whether to decode, copy or drop it. When no input is left it is empty, so
        // a command at the end of a value gets empty arguments.
        SkipBlanks();
        if (at >= tex.size())
            return {};
        const std::size_t begin = at;
        if (tex[at] == '{') {
            // A group that is never closed takes the rest of the input, and the position goes to
            // the end. Otherwise it goes behind the closing brace.
            const std::size_t end = GroupEnd(tex, at);
            at = end == std::string_view::npos ? tex.size() : end + 1;
            // For "{ab}" at 0 the closing brace is at 3 and the length 3 - 0 - 1 = 2, which leaves
            // "ab". Inner braces remain in the view and are dropped when it is decoded.
            return tex.substr(begin + 1, (end == std::string_view::npos ? tex.size() : end) - begin - 1);
        }
        // The command is returned with its backslash, so a nested decoder carries it out:
        // "\frac\alpha\beta" has the arguments "\alpha" and "\beta" and gives "α/β".
        if (tex[at] == '\\') {
            ++at;
            if (at < tex.size() && IsLetter(tex[at])) {
                while (at < tex.size() && IsLetter(tex[at]))
                    ++at;
            } else if (at < tex.size()) {
                // Any other command is the backslash and one character, such as "\%".
                ++at;
            }
            return tex.substr(begin, at - begin);
        }
        // A UTF-8 character counts as one argument whatever its number of bytes, as the digits do
        // in "\frac12", which gives "1/2". A length of 0 is taken as one byte, so the position
        // moves on in any case.
        const std::size_t length = Utf8SequenceLength(tex.data() + at, tex.size() - at);
        at += length == 0 ? 1 : length;
        return tex.substr(begin, at - begin);
    }

    // Decodes a piece cut out by Argument and appends the result to the same output, while this
    // decoder's position stays behind the piece. The nested decoder has its own math flag, so a
    // "$" left open inside an argument does not reach the text after it.
    void Nested(std::string_view part, bool inMath) {
        TexDecoder(part, out, notUnderstood, inMath, nesting + 1).Run();
    }
    // Most arguments are read in the mode in which their command stands.
    void Nested(std::string_view part) { Nested(part, math); }

    // Called with `at` on the backslash. Reads the command's name, carries the command out and
    // leaves the position at the first character it did not consume, where Run goes on.
    void ControlSequence() {
        ++at; // the backslash
        // A backslash that ends the input has no name and prints nothing.
        if (at >= tex.size())
            return;
        std::string_view name;
        // Noted before the blanks are skipped, because in math the blank typed after a word such
        // as "\log" may still have to appear. It stays false for commands of one character, after
        // which the blanks are read on as usual.
        bool blanksAfter = false;
        if (IsLetter(tex[at])) {
            const std::size_t begin = at;
            // The name is the longest run of letters, so "\input" is never taken for "\in"
            // followed by "put".
            while (at < tex.size() && IsLetter(tex[at]))
                ++at;
            name = tex.substr(begin, at - begin);
            // TeX takes the blanks after a command word as its end.
            blanksAfter = at < tex.size() && IsBlank(tex[at]);
            SkipBlanks();
        } else {
            // Any other character is a name by itself, and no blank after it is skipped: "50\% of"
            // keeps its blank.
            name = tex.substr(at++, 1);
            // \( \) and \[ \] open and close math.
            if (name == "(" || name == "[" || name == ")" || name == "]") {
                // These marks set the mode instead of flipping it as "$" does, so a closing mark
                // too many leaves math off.
                math = name == "(" || name == "[";
                return;
            }
        }
        const Command* command = FindCommand(name);
        // An unknown word adds one to the counter each time it occurs: "\foo{x} \foo{y}" gives "x
        // y" and counts 2. An unknown command of one character is dropped without being counted.
        if (!command) {
            // Its argument, if it has one, is read on as text.
            if (notUnderstood && IsLetter(name.front()))
                ++*notUnderstood;
            return;
        }
        // Past the nesting limit, a command's arguments are read on where they stand.
        const bool nest = nesting < MaxNesting;
        // What a case does not consume stays in the input. The cases that need a nested decoder
        // test nest and otherwise take no argument, so its text still comes out through Run,
        // though without the command's effect.
        switch (command->kind) {
        case Kind::Text:
            // Spacing commands go through Blank so that they merge with typed blanks: "a \, b"
            // gives "a b" and not three blanks.
            if (command->text == " ")
                Blank();
            else
                out += command->text;
            // Math spaces its operators whatever the blanks, so the blank written after one stays.
            if (math && blanksAfter)
                MathBlank();
            break;
        case Kind::Argument:
            // The group itself is left for Run, which drops its braces and decodes the inside in
            // place. This needs no nested decoder, so font commands inside one another do not use
            // up the nesting limit.
            SkipOptional();
            break;
        // Nothing is left to do: the blanks after the word have been skipped, so "{\em word}"
        // gives "word" without a leading blank.
        case Kind::Declaration:
            break;
        case Kind::Gobble:
            SkipOptional();
            // The arguments are cut out and thrown away undecoded, so unknown commands inside them
            // are not counted. A row that gives no number drops one argument; \APACredefineOnce
            // drops two.
            for (int i = 0; i < std::max(1, command->arguments); ++i)
                Argument();
            break;
        case Kind::GobbleFirst:
            SkipOptional();
            // The second argument stays in the input: after the address of an \href is dropped,
            // its "{text}" is read by Run.
            Argument();
            break;
        case Kind::String: {
            // The key is compared as it stands, not decoded. A key the table lacks prints itself,
            // so the reader sees at least the word: "andothers" gives "et al.", an unlisted "foo"
            // gives "foo".
            const std::string_view key = Argument();
            std::string_view words = key;
            for (const auto& [string, english] : BibliographyStrings)
                if (string == key)
                    words = english;
            out += words;
            break;
        }
        case Kind::Wrap:
            SkipOptional();
            // The marks are written only when a group is there to enclose. Without one, or past
            // the nesting limit, the text is read on without marks rather than with an empty pair
            // of them.
            if (nest && GroupFollows()) {
                out += command->text;
                Nested(Argument());
                out += command->close;
            }
            break;
        case Kind::Verbatim:
            // Not decoded, since "_", "~" and "--" in an address must survive; the nesting limit
            // does not matter here.
            Verbatim(Argument());
            break;
        case Kind::Fraction:
            if (nest) {
                // The numerator must be taken first, as each call moves the position on. The views
                // stay valid while the nested decoders write, because they point into the input
                // and not into the output.
                const std::string_view numerator = Argument();
                const std::string_view denominator = Argument();
                Nested(numerator);
                out += '/';
                Nested(denominator);
            }
            break;
        case Kind::Swap:
            if (nest) {
                // The first argument is held back undecoded until the second has been written.
                const std::string_view first = Argument();
                Nested(Argument());
                Nested(first);
            }
            break;
        case Kind::Join:
            if (nest) {
                // Blank adds nothing at the start or after another blank, so an empty part leaves
                // no gap: "\sortname{}{Smith}" at the start of a value gives "Smith".
                for (int i = 0; i < command->arguments; ++i) {
                    if (i > 0)
                        Blank();
                    Nested(Argument());
                }
            }
            break;
        case Kind::LanguageIf:
            if (nest) {
                // The language name is dropped, the second argument decoded and the third dropped.
                // Left in the input, the third would be read on and both branches would appear.
                Argument();
                Nested(Argument());
                Argument();
            }
            break;
        case Kind::Upper:
        case Kind::Lower:
            if (nest) {
                // The argument is decoded first and the case changed in the output from here on.
                // Changing the source instead would spoil command names, turning "\alpha" into the
                // unknown "\ALPHA"; starting at 0 would change the text before the command.
                const std::size_t from = out.size();
                Nested(Argument());
                for (std::size_t i = from; i < out.size(); ++i) {
                    char& c = out[i];
                    if (command->kind == Kind::Upper && c >= 'a' && c <= 'z')
                        c = static_cast<char>(c - 'a' + 'A');
                    else if (command->kind == Kind::Lower && c >= 'A' && c <= 'Z')
                        c = static_cast<char>(c - 'A' + 'a');
                }
            }
            break;
        case Kind::Math:
            // Math is on for the argument alone; the mode around the command stays as it was.
            if (nest)
                Nested(Argument(), true);
            break;
        case Kind::Char:
            CharacterCode();
            break;
        case Kind::Skip:
            SkipDimension();
            break;
        case Kind::Root:
            if (nest) {
                // The parentheses take the place of the bar over the root and show how far it
                // reaches: "\sqrt{x+1}" gives "√(x+1)".
                out += "√(";
                Nested(Argument());
                out += ')';
            }
            break;
        case Kind::Accent:
            // An accent's name is one character, and that character tells TexAccented which mark
            // to set.
            Accent(name.front());
            break;
        case Kind::Roman:
            // The text of the table row serves as a flag here: "i" asks for lower case and is not
            // printed itself.
            Roman(Argument(), command->text == "i");
            break;
        }
    }

    // Writes a decimal number as a Roman numeral. The value 0 has no numeral and prints nothing.
    void Roman(std::string_view digits, bool lower) {
        // Anything but one to four digits is decoded as ordinary text. The limit keeps the
        // conversion below in range and the output short: the largest number, 9999, begins with
        // nine times "M".
        if (digits.empty() || digits.size() > 4 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos) {
            Nested(digits);
            return;
        }
        int number = std::stoi(std::string(digits));
        // The values fall from largest to smallest with the subtractive pairs among them, so
        // taking the largest that fits is enough: 1994 gives M (994 left), CM (94), XC (4) and IV,
        // which is "MCMXCIV".
        constexpr std::pair<int, std::string_view> Numerals[] = {
            {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
            {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
        // Marks where the numeral begins, so that lower case touches the new letters and not the
        // text before them.
        const std::size_t from = out.size();
        for (const auto& [value, numeral] : Numerals)
            for (; number >= value; number -= value)
                out += numeral;
        if (lower)
            for (std::size_t i = from; i < out.size(); ++i)
                out[i] = static_cast<char>(out[i] - 'A' + 'a');
    }

    // A URL or path: TeX's specials are its own characters, and a backslash only escapes them.
    void Verbatim(std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The backslash is dropped before one of TeX's specials, so "a\_b" gives "a_b". Before
            // any other character, or at the end of the text, it is part of the path and stays.
            if (text[i] == '\\' && i + 1 < text.size() &&
                std::string_view("%#&_~$\\{}").find(text[i + 1]) != std::string_view::npos)
                ++i;
            // A line break inside an address becomes a blank like any other, and runs of blanks
            // shrink to one.
            if (IsBlank(text[i]))
                Blank();
            else
                out += text[i];
        }
    }

    // \char92, \char'134 (octal), \char"5C (hex), \char`\a.
    void CharacterCode() {
        // Reads the number behind \char and writes the character with that code. The mark in front
        // of the number selects its base; without one it is decimal.
        SkipBlanks();
        if (at >= tex.size())
            return;
        int base = 10;
        if (tex[at] == '\'') {
            base = 8, ++at;
        } else if (tex[at] == '"') {
            base = 16, ++at;
        } else if (tex[at] == '`') {
            // After a backquote the character stands for its own code, so it is copied. A
            // backslash before it protects a special, as in "\char`\%", and is not printed.
            ++at;
            if (at < tex.size() && tex[at] == '\\')
                ++at;
            if (at < tex.size())
                out += tex[at++];
            return;
        }
        char32_t code = 0;
        std::size_t digits = 0;
        // Eight digits at most: even in base 16 the value then fits 32 bits, so the sum cannot
        // overflow. Further digits are read on as text.
        while (at < tex.size() && digits < 8) {
            const char c = tex[at];
            int value = -1;
            // A digit outside the base ends the number, such as an 8 in an octal code. In base 16
            // the letters count in capitals alone.
            if (IsDigit(c) && c - '0' < base)
                value = c - '0';
            else if (base == 16 && c >= 'A' && c <= 'F')
                value = c - 'A' + 10;
            if (value < 0)
                break;
            // For "'134" the value runs 1, 11, 92; for the hexadecimal 5C it is 5 * 16 + 12 = 92.
            // Both give a backslash.
            code = code * static_cast<char32_t>(base) + static_cast<char32_t>(value);
            ++at, ++digits;
        }
        // Control characters, surrogates and values past the end of Unicode print nothing, though
        // their digits are consumed. Surrogates and larger values have no valid UTF-8 form.
        if (digits > 0 && code >= 0x20 && code != 0x7F &&
            (code < 0xD800 || (code > 0xDFFF && code <= 0x10FFFF)))
            AppendUtf8(out, code);
    }

    // "-.25em", "1000", "2pt plus 1fil" (the first dimension only), "\fill".
    void SkipDimension() {
        // Takes, in this order, a sign, a number, blanks and then a command word or a unit; each
        // part may be missing. For "-.25em" these are "-", ".25" and "em", and nothing is written.
        SkipBlanks();
        if (at < tex.size() && (tex[at] == '-' || tex[at] == '+'))
            ++at;
        while (at < tex.size() && (IsDigit(tex[at]) || tex[at] == '.' || tex[at] == ','))
            ++at;
        SkipBlanks();
        if (at < tex.size() && tex[at] == '\\') {
            // A length command can stand in place of a unit, as in "\hskip2\parindent".
            ++at;
            while (at < tex.size() && IsLetter(tex[at]))
                ++at;
            return;
        }
        for (std::string_view unit :
             {"pt", "em", "ex", "mm", "cm", "in", "pc", "bp", "dd", "cc", "sp", "mu"}) {
            // The position may be at the end of the input here, where substr gives an empty rest
            // and no unit matches. A count such as the one of \penalty has no unit, and the loop
            // then leaves the position alone.
            if (tex.substr(at).starts_with(unit)) {
                at += unit.size();
                return;
            }
        }
    }

    // The letter under an accent: "e", "{e}", "{\i}", "\i".
    void Accent(char accent) {
        // Blanks may stand between an accent and its letter: "\c c" and "\' e" are read like
        // "\c{c}" and "\'{e}".
        SkipBlanks();
        // The letter is decoded into a string of its own, because it has to be combined with the
        // accent before it goes to the output.
        std::string base;
        if (at < tex.size() && tex[at] == '{') {
            // Argument moves past the whole group, so its closing brace is not met again by Run.
            // Decoding the inside turns "{\i}" into a plain "i", the letter TexAccented can work
            // with.
            const std::string_view inner = Argument();
            if (nesting < MaxNesting)
                TexDecoder(inner, base, notUnderstood, math, nesting + 1).Run();
        } else if (at < tex.size() && tex[at] == '\\') {
            // The same for a command without braces: "\'\i" takes "\i", which gives "i" and then
            // "í".
            const std::string_view command = Argument();
            if (nesting < MaxNesting)
                TexDecoder(command, base, notUnderstood, math, nesting + 1).Run();
        } else if (at < tex.size() && !IsBlank(tex[at])) {
            base = Argument();
        }
        // With nothing under the accent there is nothing to print, and base[0] below needs at
        // least one character.
        if (base.empty())
            return;
        // The accent falls on the first character and the rest follows unchanged: "\'{ea}" gives
        // "éa".
        if (const std::optional<char32_t> letter = TexAccented(accent, base[0])) {
            AppendUtf8(out, *letter);
            out += base.substr(1);
        } else {
            // When no such accented letter exists, the letters are kept without the accent, so
            // that no text is lost.
            out += base;
        }
    }

    // The input as a view; the caller keeps the characters alive.
    std::string_view tex;
    // The next byte to read. It does not go backwards and may equal the size of the input, so the
    // methods test it before they read.
    std::size_t at = 0;
    // Belongs to the caller and may already hold text, which Blank and MathBlank look at to decide
    // on a blank.
    std::string& out;
    // May be null. Nested decoders get the same pointer, so commands inside arguments add to the
    // same count.
    std::int32_t* notUnderstood;
    // Decides how blanks, hyphens and quotes are read. Braces do not restore it; a math mark
    // changes it until the next one.
    bool math;
    // 0 for the decoder that TexText starts, one more for each decoder inside it.
    int nesting;
    int openQuotes = 0; // opened by ` and not yet closed
};

} // namespace

// The end of the brace group that opens at text[at], or npos. BibTeX counts braces behind a
// backslash too.
std::size_t GroupEnd(std::string_view text, std::size_t at) {
    // The scan expects a "{" at the start position, which brings the depth to 1; the brace that
    // brings it back to 0 is the match. For "{a{b}c}" from 0, the depth goes 1, 2, 1, 0 and the
    // result is 6, the index of the closing brace itself.
    int depth = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        if (text[i] == '{')
            ++depth;
        else if (text[i] == '}' && --depth == 0)
            return i;
    }
    // The group is still open at the end of the text; Argument then takes everything that is left.
    return std::string_view::npos;
}

// Gives the value as plain text with no blank at its end. The counter is added to and not reset,
// so a caller can sum it over many values; null is allowed.
std::string TexText(std::string_view tex, std::int32_t* notUnderstood) {
    // Most values (numbers, plain words) hold nothing TeX reads otherwise.
    static constexpr auto Special = [] {
        // One flag per byte value, worked out at compile time, so the test of a value is one
        // lookup for each character.
        std::array<bool, 256> special{};
        // These are the characters that Run does not simply copy. A new one handled there must be
        // added here too, or a value without any of the others would be returned undecoded. Some,
        // such as a single hyphen, often come out unchanged but need the decoder to tell.
        for (unsigned char c : std::string_view("\\{}$~-`'?!<>\t\n\r\f\v"))
            special[c] = true;
        return special;
    }();
    // Blanks at either end are special too, since decoding removes them; an empty value is plain.
    bool plain = tex.empty() || (tex.front() != ' ' && tex.back() != ' ');
    // Reading tex[i + 1] stays inside the text: a plain value does not end in a blank, so another
    // character follows each blank. Two blanks in a row need the decoder to make them one.
    for (std::size_t i = 0; plain && i < tex.size(); ++i)
        plain = !Special[static_cast<unsigned char>(tex[i])] && !(tex[i] == ' ' && tex[i + 1] == ' ');
    if (plain)
        return std::string(tex);
    std::string out;
    // Decoding starts outside math and at depth 0.
    TexDecoder(tex, out, notUnderstood, false, 0).Run();
    // Blank cannot know whether more text will follow, so a blank written for the end of the input
    // is taken off here: "Title~ " gives "Title".
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// Replaces TeX's double quotes in text that is otherwise not TeX, so braces, backslashes, dashes
// and single quotes stay as they are.
std::string TexQuotes(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find("``", at);
        // The search for the end starts behind the opening pair. Without an opening pair the
        // result is npos as well, so the one test below covers both cases.
        const std::size_t close = open == std::string_view::npos ? open : text.find("''", open + 2);
        // Marks are replaced in pairs: an opening one without its end stays as typed, and so does
        // everything after it.
        if (close == std::string_view::npos)
            break;
        // For "say ``hi'' now", open is 4 and close 8: "say " is copied, then the 8 - 4 - 2 = 2
        // characters "hi" between the new quotes, and the scan goes on at 10.
        out.append(text.substr(at, open - at));
        out += "“";
        out.append(text.substr(open + 2, close - open - 2));
        out += "”";
        at = close + 2;
    }
    // What follows the last pair, or the whole text when there was no pair; it is empty when the
    // text ends with a closing quote.
    out.append(text.substr(at));
    return out;
}
