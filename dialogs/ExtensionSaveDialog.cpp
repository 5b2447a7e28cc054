/*
 * Asks for a name to save under and completes it with the caller's extension function. Run shows
 * the dialog through Execute, which reaches CanClose before OK goes through; both apply
 * withExtension, so the name asked about is the name returned.
 */
#include "dialogs/ExtensionSaveDialog.h"

#include <filesystem>
#include <system_error>

#include "platform/Desktop.h"

using namespace platform;

ExtensionSaveDialog::ExtensionSaveDialog(Window* owner, std::string initialText,
                                         DefaultExtension withExtension)
    : FileDialog(owner, OFN_OVERWRITEPROMPT, std::move(initialText)), owner(owner),
      withExtension(withExtension) {}

std::optional<std::string> ExtensionSaveDialog::Run() {
    if (Execute() != IDOK) {
        return std::nullopt;
    }
    return withExtension(Path());
}

bool ExtensionSaveDialog::CanClose(const std::string& chosen) {
    const std::string path = withExtension(chosen);
    std::error_code error;
    // An unchanged name was already asked about by the desktop's dialog; "paper" turned into
    // "paper.txt" was not.
    if (path == chosen || !std::filesystem::exists(path, error)) {
        return true;
    }
    const std::string name = std::filesystem::path(path).filename().string();
    return MessageBox(owner, name + " already exists.\nDo you want to replace it?", "Save File",
                      MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}
