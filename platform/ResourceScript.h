#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The resource script (resources/folian.res): dialog templates, menus, strings, accelerators,
// bitmaps and icons. Pure data and a parser, so it can be tested and fuzzed without a window.
// Texts are Windows-1252 once parsed; names are matched without regard to case.
namespace platform {

enum class ControlKind { Static, Edit, Button, ComboBox, ListBox, Icon };

struct ControlTemplate {
    ControlKind kind = ControlKind::Static;
    int id = -1;
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::vector<std::string> styles;  // upper-case style words
    bool Has(std::string_view style) const;
};

struct DialogTemplate {
    std::string name;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    int fontPoints = 8;
    std::string fontFace = "Helv";
    std::vector<std::string> styles;
    std::string menu;
    std::vector<ControlTemplate> controls;
    bool Has(std::string_view style) const;
};

struct MenuEntry {
    enum class Kind { Item, Separator, Popup };
    Kind kind = Kind::Item;
    int id = 0;
    std::string text;
    bool checked = false;
    bool grayed = false;
    std::vector<MenuEntry> entries; // of a pop-up
};

struct MenuTemplate {
    std::string name;
    std::vector<MenuEntry> popups; // the menu bar: its pop-ups (or items) in order
};

struct Accelerator {
    int id = 0;
    std::string key; // "F3", "Ctrl+S", "Alt+Left": modifiers, then one key
};

// Whether a text is a key the script may name: any of Ctrl+, Alt+ and Shift+ (each once), then a
// letter, a digit, F1..F12 or one of Left Right Up Down PgUp PgDown Home End Ins Del.
bool IsAcceleratorKey(std::string_view key);

struct ResourceScript {
    std::vector<DialogTemplate> dialogs;
    std::vector<MenuTemplate> menus;
    std::map<int, std::string> strings;
    std::map<std::string, std::vector<Accelerator>> accelerators; // by upper-case name
    std::map<std::string, std::string> bitmaps;                   // upper-case name -> file
    std::map<std::string, std::string> icons;                     // upper-case name -> file

    const DialogTemplate* FindDialog(std::string_view name) const;
    const MenuTemplate* FindMenu(std::string_view name) const;
    // The keys of a table; none when there is no table of that name.
    std::vector<Accelerator> FindAccelerators(std::string_view name) const;
    std::optional<std::string> FindString(int id) const;
    std::optional<std::string> FindBitmapFile(std::string_view name) const;
    std::optional<std::string> FindIconFile(std::string_view name) const;
};

class ResourceScriptError : public std::runtime_error {
public:
    ResourceScriptError(int line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what), line(line) {}
    int line;
};

// Throws ResourceScriptError naming the line of the first fault.
ResourceScript ParseResourceScript(std::string_view utf8Text);

std::string UpperCase(std::string_view text);

// The program's own resources, parsed once from the resource bundle.
const ResourceScript& Resources();
// A string resource, at most maxLength characters; empty when there is no string with that id.
std::string LoadString(int id, int maxLength = 255);

} // namespace platform
