#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Desktop.h"
#include "platform/Window.h"

// How every command asks for a file name: the desktop's Open or Save dialog. The save form
// (title "Save File") is chosen by the overwrite prompt alone; every other request is the open
// form ("Open File"). The initial text (a pattern such as "*.bib", a name, or empty) is taken
// against the current directory: its directory opens, its name stands in the name field.
class FileDialog {
public:
    FileDialog(platform::Window* parent, unsigned flags, std::string initialText);
    virtual ~FileDialog() = default;

    // IDOK with the chosen file's full path in Path(), IDCANCEL when the user cancelled, or the
    // negative of the desktop's error code.
    int Execute();
    // A typed name without an extension gets this one (without its dot) before the dialog looks
    // for the file, so that the must-exist check finds "paper.pro" for "paper".
    void SetDefaultExtension(std::string extension) { defaultExtension = std::move(extension); }
    // The dialog opens in the folder of this file instead of the current directory.
    void StartBeside(const std::string& file);
    // A choice of the command's own in the dialog, under the file's name; Chosen() is the item the
    // user left chosen, the one offered until the dialog has run.
    void OfferChoice(std::string label, std::vector<std::string> items, int offered);
    int Chosen() const { return chosen; }

    const std::string& Path() const { return path; }
    const std::string& Title() const { return title; }
    const std::string& InitialDirectory() const { return directory; }
    const std::string& InitialName() const { return name; }
    unsigned Flags() const { return flags; }
    int Status() const { return status; }

protected:
    // The dialog's OK goes through only when this agrees.
    virtual bool CanClose(const std::string&) { return true; }

private:
    platform::Window* parent;
    unsigned flags;
    std::string title;
    std::string directory;
    std::string name;
    std::string path;
    std::string defaultExtension;
    std::string choiceLabel;
    std::vector<std::string> choices;
    int chosen = 0;
    int status = 0;
};
