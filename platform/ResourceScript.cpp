/*
 * Turns the text of a resource script into lookup structures in one forward pass. The lexer cuts
 * the text into words, numbers and quoted texts; the parser holds one current token and descends
 * through a function for each kind of block, which also consumes the block's END. Wrong input
 * throws ResourceScriptError, so no half-filled script gets out. Keywords are compared exactly and
 * must be in upper case, while resource names and styles are folded with UpperCase before they are
 * compared.
 */
#include "platform/ResourceScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "store/Windows1252.h"

namespace platform {

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        // toupper is undefined for most negative values, so bytes above 127 must pass through
        // unsigned char where char is signed.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

namespace {

// Only the asked style is folded here; the list must already be in upper case, as StyleWords
// stores it.
bool HasStyle(const std::vector<std::string>& styles, std::string_view style) {
    return std::find(styles.begin(), styles.end(), UpperCase(style)) != styles.end();
}

struct Token {
    enum class Kind { Word, Number, Text, End };
    Kind kind = Kind::End;
    std::string text;
    int number = 0;
    int line = 0;
};

// Hands out one token per Next call. It holds just a view, a position and a line, so a copy is
// cheap and can read ahead without moving the original. The viewed text must outlive the lexer.
class Lexer {
public:
    explicit Lexer(std::string_view source) : source(source) {}

    Token Next() {
        SkipBlanksAndComments();
        Token token;
        token.line = line;
        if (pos >= source.size()) {
            return token;
        }
        char c = source[pos];
        if (c == '"') {
            token.kind = Token::Kind::Text;
            token.text = ReadText();
            return token;
        }
        size_t start = pos;
        // A quote or # ends a word even without a blank before it: CAPTION"Find" gives a word and
        // a text. Since c is none of the stop characters, at least one character is taken and the
        // lexer always moves on.
        while (pos < source.size() && !IsBlank(source[pos]) && source[pos] != '"' && source[pos] != '#') {
            ++pos;
        }
        token.text = std::string(source.substr(start, pos - start));
        int value = 0;
        auto [end, error] = std::from_chars(token.text.data(), token.text.data() + token.text.size(), value);
        // A number must use up the whole word and fit an int: -1 is a number, while 12a, +5 and
        // 99999999999 stay words and fail where a number is expected.
        if (error == std::errc() && end == token.text.data() + token.text.size()) {
            token.kind = Token::Kind::Number;
            token.number = value;
        } else {
            token.kind = Token::Kind::Word;
        }
        return token;
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    void SkipBlanksAndComments() {
        while (pos < source.size()) {
            char c = source[pos];
            if (c == '\n') {
                ++line;
                ++pos;
            } else if (IsBlank(c)) {
                ++pos;
            } else if (c == '#') {
                while (pos < source.size() && source[pos] != '\n') {
                    ++pos;
                }
            } else {
                break;
            }
        }
    }

    // Reads from the opening quote past the closing one. A text must end on its own line, and a
    // backslash may stand only before a quote or another backslash. The conversion to Windows-1252
    // comes last, on the whole text with its escapes resolved.
    std::string ReadText() {
        int startLine = line;
        ++pos; // opening quote
        std::string text;
        while (true) {
            if (pos >= source.size() || source[pos] == '\n') {
                throw ResourceScriptError(startLine, "unterminated text");
            }
            char c = source[pos++];
            if (c == '"') {
                break;
            }
            if (c == '\\') {
                if (pos >= source.size()) {
                    throw ResourceScriptError(startLine, "unterminated text");
                }
                c = source[pos++];
                if (c != '"' && c != '\\') {
                    throw ResourceScriptError(startLine, std::string("unknown escape \\") + c);
                }
            }
            text += c;
        }
        return Utf8ToWindows1252(text);
    }

    std::string_view source;
    size_t pos = 0;
    int line = 1;
};

// Recursive descent over the tokens. Once constructed, current is the first token not yet
// consumed; the Expect functions check its kind, advance, and return the value it had.
class Parser {
public:
    explicit Parser(std::string_view source) : lexer(source) { Advance(); }

    ResourceScript Parse() {
        ResourceScript script;
        while (current.kind != Token::Kind::End) {
            std::string keyword = ExpectWord("a resource keyword");
            if (keyword == "DIALOG") {
                script.dialogs.push_back(ParseDialog());
            } else if (keyword == "MENU") {
                script.menus.push_back(ParseMenu());
            } else if (keyword == "STRINGTABLE") {
                ParseStrings(script.strings);
            } else if (keyword == "ACCELERATORS") {
                std::string name = UpperCase(ExpectWord("an accelerator table name"));
                // A second table of the same name replaces the first, as with bitmaps and icons;
                // of two dialogs or menus with one name both are kept and FindByName returns the
                // first.
                script.accelerators[name] = ParseAccelerators();
            } else if (keyword == "BITMAP" || keyword == "ICON") {
                std::string name = UpperCase(ExpectWord("a resource name"));
                std::string file = ExpectText("a file name");
                (keyword == "BITMAP" ? script.bitmaps : script.icons)[name] = file;
            } else {
                Fail("unknown resource keyword " + keyword);
            }
        }
        return script;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const { throw ResourceScriptError(current.line, what); }

    void Advance() { current = lexer.Next(); }
    // Looks one token past current by running a copy of the lexer, so the parser's own position
    // stays put.
    Token PeekNext() const {
        Lexer ahead = lexer;
        return ahead.Next();
    }

    bool AtWord(std::string_view word) const {
        return current.kind == Token::Kind::Word && current.text == word;
    }

    std::string ExpectWord(const char* what) {
        if (current.kind != Token::Kind::Word) {
            Fail(std::string("expected ") + what);
        }
        std::string word = current.text;
        Advance();
        return word;
    }

    int ExpectNumber(const char* what) {
        if (current.kind != Token::Kind::Number) {
            Fail(std::string("expected ") + what);
        }
        int value = current.number;
        Advance();
        return value;
    }

    std::string ExpectText(const char* what) {
        if (current.kind != Token::Kind::Text) {
            Fail(std::string("expected ") + what + " in quotes");
        }
        std::string text = current.text;
        Advance();
        return text;
    }

    // Style words run to the end of the line's statement: up to the next keyword we know.
    std::vector<std::string> StyleWords() {
        std::vector<std::string> styles;
        // Newlines are not tokens, so CAPTION needs the look-ahead: in STYLE POPUP CAPTION SYSMENU
        // CAPTION "Find" the first CAPTION is followed by a word and joins the styles, the second
        // by a text and ends the list, leaving it for ParseDialog. A number, a text or the end of
        // input also ends the list.
        while (current.kind == Token::Kind::Word && !IsStatementKeyword(current.text) &&
               !(current.text == "CAPTION" && PeekNext().kind == Token::Kind::Text)) {
            styles.push_back(UpperCase(current.text));
            Advance();
        }
        return styles;
    }

    static bool IsStatementKeyword(std::string_view word) {
        // Style words only appear inside dialogs, so only what can follow them there ends them
        // ("POPUP" is a window style there, not a menu statement; "CAPTION" is a style unless a
        // text follows it).
        static const std::string_view keywords[] = {"FONT",        "STYLE",       "MENU",   "CONTROL",
                                                    "END",         "DIALOG",      "BITMAP", "ICON",
                                                    "STRINGTABLE", "ACCELERATORS"};
        return std::find(std::begin(keywords), std::end(keywords), word) != std::end(keywords);
    }

    DialogTemplate ParseDialog() {
        DialogTemplate dialog;
        dialog.name = ExpectWord("a dialog name");
        dialog.x = ExpectNumber("x");
        dialog.y = ExpectNumber("y");
        dialog.cx = ExpectNumber("width");
        dialog.cy = ExpectNumber("height");
        // Statements may come in any order. A repeated CAPTION, FONT, STYLE or MENU replaces the
        // earlier one, while controls add up in script order. If END is missing, ExpectWord throws
        // at the end of the text, so the loop cannot run on.
        while (!AtWord("END")) {
            std::string keyword = ExpectWord("a dialog statement");
            if (keyword == "CAPTION") {
                dialog.caption = ExpectText("a caption");
            } else if (keyword == "FONT") {
                dialog.fontPoints = ExpectNumber("a point size");
                dialog.fontFace = ExpectText("a font face");
            } else if (keyword == "STYLE") {
                dialog.styles = StyleWords();
            } else if (keyword == "MENU") {
                dialog.menu = ExpectWord("a menu name");
            } else if (keyword == "CONTROL") {
                dialog.controls.push_back(ParseControl());
            } else {
                Fail("unknown dialog statement " + keyword);
            }
        }
        Advance();
        return dialog;
    }

    ControlTemplate ParseControl() {
        ControlTemplate control;
        std::string kind = ExpectWord("a control kind");
        static const std::pair<std::string_view, ControlKind> kinds[] = {
            {"STATIC", ControlKind::Static},   {"EDIT", ControlKind::Edit},
            {"BUTTON", ControlKind::Button},   {"COMBOBOX", ControlKind::ComboBox},
            {"LISTBOX", ControlKind::ListBox}, {"ICON", ControlKind::Icon}};
        auto found =
            std::find_if(std::begin(kinds), std::end(kinds), [&](auto& k) { return k.first == kind; });
        if (found == std::end(kinds)) {
            Fail("unknown control kind " + kind);
        }
        control.kind = found->second;
        control.id = ExpectNumber("a control id");
        // The text is required for every kind of control, so one without a text still needs an
        // empty pair of quotes to keep the numbers after it in place.
        control.text = ExpectText("a control text");
        control.x = ExpectNumber("x");
        control.y = ExpectNumber("y");
        control.cx = ExpectNumber("width");
        control.cy = ExpectNumber("height");
        control.styles = StyleWords();
        return control;
    }

    MenuTemplate ParseMenu() {
        MenuTemplate menu;
        menu.name = ExpectWord("a menu name");
        menu.popups = ParseMenuEntries();
        return menu;
    }

    // Reads entries up to and including the END that closes this level. Each POPUP calls it again
    // for its own entries, so every pop-up needs its own END besides that of the menu. Items may
    // also stand directly in the menu bar.
    std::vector<MenuEntry> ParseMenuEntries() {
        std::vector<MenuEntry> entries;
        while (!AtWord("END")) {
            std::string keyword = ExpectWord("ITEM, SEPARATOR, POPUP or END");
            MenuEntry entry;
            if (keyword == "ITEM") {
                entry.id = ExpectNumber("a command number");
                entry.text = ExpectText("an item text");
                while (AtWord("CHECKED") || AtWord("GRAYED")) {
                    (current.text == "CHECKED" ? entry.checked : entry.grayed) = true;
                    Advance();
                }
            } else if (keyword == "SEPARATOR") {
                entry.kind = MenuEntry::Kind::Separator;
            } else if (keyword == "POPUP") {
                entry.kind = MenuEntry::Kind::Popup;
                entry.text = ExpectText("a pop-up text");
                entry.entries = ParseMenuEntries();
            } else {
                Fail("unknown menu statement " + keyword);
            }
            entries.push_back(std::move(entry));
        }
        Advance();
        return entries;
    }

    // Adds to the map it is given, so several string tables merge into one; an id met again takes
    // the later text.
    void ParseStrings(std::map<int, std::string>& strings) {
        while (!AtWord("END")) {
            int id = ExpectNumber("a string id");
            strings[id] = ExpectText("a string");
        }
        Advance();
    }

    std::vector<Accelerator> ParseAccelerators() {
        std::vector<Accelerator> table;
        while (!AtWord("END")) {
            Accelerator accelerator;
            accelerator.id = ExpectNumber("a command number");
            // ExpectWord moves on to the next token, so the key's line is kept first; otherwise an
            // unknown key at the end of a line would be reported on a later one.
            const int line = current.line;
            accelerator.key = ExpectWord("a key");
            if (!IsAcceleratorKey(accelerator.key)) {
                throw ResourceScriptError(line, "unknown key " + accelerator.key);
            }
            table.push_back(accelerator);
        }
        Advance();
        return table;
    }

    Lexer lexer;
    Token current;
};

// Both sides are folded, because dialog and menu names are stored as written. The pointer leads
// into the vector and holds only while that vector is unchanged.
template <class T> const T* FindByName(const std::vector<T>& items, std::string_view name) {
    std::string upper = UpperCase(name);
    for (const T& item : items) {
        if (UpperCase(item.name) == upper) {
            return &item;
        }
    }
    return nullptr;
}

// Only the asked name is folded: the parser stores the keys in upper case already.
std::optional<std::string> FindInMap(const std::map<std::string, std::string>& map, std::string_view name) {
    auto found = map.find(UpperCase(name));
    if (found == map.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace

bool ControlTemplate::Has(std::string_view style) const {
    return HasStyle(styles, style);
}
bool DialogTemplate::Has(std::string_view style) const {
    return HasStyle(styles, style);
}

const DialogTemplate* ResourceScript::FindDialog(std::string_view name) const {
    return FindByName(dialogs, name);
}
const MenuTemplate* ResourceScript::FindMenu(std::string_view name) const {
    return FindByName(menus, name);
}

std::vector<Accelerator> ResourceScript::FindAccelerators(std::string_view name) const {
    auto found = accelerators.find(UpperCase(name));
    return found == accelerators.end() ? std::vector<Accelerator>() : found->second;
}

// Strips leading modifiers one by one, then judges what is left. Ctrl+Shift+F12 loses Ctrl+, then
// Shift+, and F12 passes the function key test. Modifiers may come in any order, but Ctrl+Ctrl+S
// fails at the second Ctrl, and ctrl+S fails because case counts.
bool IsAcceleratorKey(std::string_view key) {
    bool seen[3] = {};
    for (;;) {
        const size_t plus = key.find('+');
        // A plus at the very end introduces no key: Ctrl+ leaves the loop whole and matches
        // nothing below.
        if (plus == std::string_view::npos || plus + 1 == key.size()) {
            break;
        }
        static constexpr std::string_view Modifiers[] = {"Ctrl", "Alt", "Shift"};
        const auto* modifier = std::find(std::begin(Modifiers), std::end(Modifiers), key.substr(0, plus));
        if (modifier == std::end(Modifiers) || seen[modifier - std::begin(Modifiers)]) {
            return false;
        }
        seen[modifier - std::begin(Modifiers)] = true;
        key.remove_prefix(plus + 1);
    }
    if (key.size() == 1) {
        return std::isalnum(static_cast<unsigned char>(key[0])) != 0;
    }
    // Two characters give F1 to F9; with three, the first digit must be 1 and the second 0 to 2,
    // so F12 passes and F13 and F20 do not.
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
        return key.size() == 2 || (key[1] == '1' && key[2] >= '0' && key[2] <= '2');
    }
    static constexpr std::string_view Named[] = {"Left",   "Right", "Up",  "Down", "PgUp",
                                                 "PgDown", "Home",  "End", "Ins",  "Del"};
    return std::find(std::begin(Named), std::end(Named), key) != std::end(Named);
}

std::optional<std::string> ResourceScript::FindString(int id) const {
    auto found = strings.find(id);
    if (found == strings.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::string> ResourceScript::FindBitmapFile(std::string_view name) const {
    return FindInMap(bitmaps, name);
}
std::optional<std::string> ResourceScript::FindIconFile(std::string_view name) const {
    return FindInMap(icons, name);
}

// The parser lives only for this call and the result owns its strings, so the text need not be
// kept afterwards.
ResourceScript ParseResourceScript(std::string_view utf8Text) {
    return Parser(utf8Text).Parse();
}

std::string LoadString(int id, int maxLength) {
    std::string text = Resources().FindString(id).value_or(std::string());
    // With the default limit a text of 300 characters is cut to 255; a negative maxLength means no
    // limit. Cutting by bytes cannot split a character, as Windows-1252 uses one byte for each.
    if (maxLength >= 0 && text.size() > static_cast<size_t>(maxLength)) {
        text.resize(static_cast<size_t>(maxLength));
    }
    return text;
}

} // namespace platform
