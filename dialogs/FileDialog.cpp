/*
 * Builds the request for the desktop's file dialog and keeps its answer. The constructor settles
 * the starting folder and name, StartBeside and OfferChoice adjust the request, and Execute runs
 * it. An error code stays in status, and later calls of Execute return it without opening a
 * dialog.
 */
#include "dialogs/FileDialog.h"

#include <filesystem>
#include <system_error>

using namespace platform;

FileDialog::FileDialog(Window* parent, unsigned callerFlags, std::string initialText)
    : parent(parent), flags(callerFlags | OFN_ENABLEHOOK),
      title(callerFlags == OFN_OVERWRITEPROMPT ? "Save File" : "Open File") {
    std::error_code error;
    std::filesystem::path full = initialText.empty() ? std::filesystem::current_path(error)
                                                     : std::filesystem::absolute(initialText, error);
    // When no absolute path can be made, the text is used as given.
    if (error) {
        full = std::filesystem::path(initialText);
    }
    if (initialText.empty() || initialText.back() == '/') {
        directory = full.string();
        // The size test keeps the root "/" from becoming empty.
        if (directory.size() > 1 && directory.back() == '/') {
            directory.pop_back();
        }
    } else {
        directory = full.parent_path().string();
        name = full.filename().string();
    }
}

void FileDialog::StartBeside(const std::string& file) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(file, error).parent_path();
    // On failure the earlier folder stands.
    if (!error && !folder.empty()) {
        directory = folder.string();
    }
}

void FileDialog::OfferChoice(std::string label, std::vector<std::string> items, int offered) {
    choiceLabel = std::move(label);
    choices = std::move(items);
    chosen = offered;
}

int FileDialog::Execute() {
    if (status != 0) {
        return status;
    }
    FileDialogRequest request;
    request.owner = parent;
    request.save = (flags & OFN_OVERWRITEPROMPT) != 0;
    request.title = title;
    request.directory = directory;
    request.fileName = name;
    request.flags = flags;
    request.defaultSuffix = defaultExtension;
    // Calls through this, so a derived class's CanClose decides.
    request.canClose = [this](const std::string& chosen) { return CanClose(chosen); };
    request.choiceLabel = choiceLabel;
    request.choices = choices;
    request.chosen = chosen;
    FileDialogResult result = GetDesktop().RunFileDialog(request);
    if (result.code == IDOK) {
        path = result.path;
        chosen = result.chosen;
        return IDOK;
    }
    if (result.code == IDCANCEL || result.code == 0) {
        return IDCANCEL;
    }
    status = result.code;
    return status;
}
