/*
 * Tells the user in message boxes how a format run went. A run has two separate results, checked
 * in order: whether there is a citation at all, then whether it could be added to the project.
 */
#include "mainwin/FormatMessages.h"

#include <string>

#include "dialogs/FileRefusals.h"
#include "platform/Desktop.h"
#include "session/Session.h"
#include "store/Windows1252.h"
#include "styles/StyleMessages.h"

using namespace platform;

void ShowStyleMessage(Window* owner, const StyleMessage& message, unsigned flags) {
    MessageBox(owner, std::string(message.text), std::string(message.caption), flags);
}

bool ReportFormatProblems(Window* owner, const FormatResult& result) {
    switch (result.status) {
    case FormatStatus::ItemMustBeSaved:
        ShowStyleMessage(owner, ItemMustBeSavedMessage, MB_OK | MB_ICONSTOP);
        return false;
    case FormatStatus::NoStyle:
        ShowStyleMessage(owner, ChooseStyleMessage);
        return false;
    case FormatStatus::Formatted:
        break;
    }
    // The citation exists from here on, so a project that is read-only, full or failing is
    // reported but the result stays true: the caller can still use the citation.
    switch (result.project) {
    case ProjectAppend::None:
    case ProjectAppend::Held:
    case ProjectAppend::Appended: // the project window follows the project itself
        break;
    case ProjectAppend::ReadOnly:
        ReportReadOnlyFile(owner);
        break;
    case ProjectAppend::Full:
        ReportProjectFull(owner);
        break;
    case ProjectAppend::Failed:
        // The error text arrives as UTF-8 and is converted to join the Windows-1252 text of the
        // box.
        MessageBox(owner,
                   "The reference could not be added to the project.\n\n" +
                       Utf8ToWindows1252(result.projectError) + "\n\nThe project is as it was.",
                   "Not added", MB_OK | MB_ICONEXCLAMATION);
        break;
    }
    return true;
}
