#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dialogs/FileDialog.h"

// The save form for files that get a default extension (".ref", ".pro", ".txt"). The desktop's
// dialog asks before it replaces the name it returns; a name that the extension is then added to
// is asked about here, so that no file is replaced that the user was not asked about.
class ExtensionSaveDialog : public FileDialog {
public:
    using DefaultExtension = std::string (*)(std::string_view);

    ExtensionSaveDialog(platform::Window* owner, std::string initialText, DefaultExtension withExtension);

    // The chosen name with its default extension, or nothing when the user cancelled.
    std::optional<std::string> Run();

protected:
    bool CanClose(const std::string& chosen) override;

private:
    platform::Window* owner;
    DefaultExtension withExtension;
};
