#pragma once

#include <optional>
#include <string>

#include "dialogs/ExtensionSaveDialog.h"
#include "store/Windows1252.h"

// The save form of the exports written for people to read (Export to File, Export Project,
// FolianView's Export To File): the name with its default extension, and the encoding the text is
// written in. The encoding chosen last is offered again, also in later runs of the program: it is
// kept in the profile once a dialog is confirmed.
class TextExportDialog : public ExtensionSaveDialog {
public:
    TextExportDialog(platform::Window* owner, std::string initialText, DefaultExtension withExtension);

    // The chosen name with its default extension, or nothing when the user cancelled; a confirmed
    // dialog remembers its encoding.
    std::optional<std::string> Run();
    // After a confirmed Run(), the encoding chosen.
    TextEncoding Encoding() const;
};

// The profile's entry: "[Folianex] ExportEncoding=UTF-8" or "=Windows-1252" (the default).
TextEncoding RememberedExportEncoding();
