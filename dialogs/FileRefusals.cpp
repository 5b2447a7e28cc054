/*
 * Puts up the message boxes for refused writes, each a plain OK box over the window passed in. The
 * Report functions only tell the user, so their caller has already decided to refuse.
 * RefuseReadOnlyFile tests the path itself, and its result tells the caller whether to stop.
 */
#include "dialogs/FileRefusals.h"

#include "platform/Desktop.h"
#include "store/BinaryFile.h"
#include "store/FileMessages.h"
#include "store/OutputCheck.h"
#include "store/ReferenceFile.h"

using namespace platform;

// Text and caption both come from ReadOnlyFileMessage; unlike the other boxes, this one has no
// exclamation icon.
void ReportReadOnlyFile(Window* owner) {
    MessageBox(owner, std::string(ReadOnlyFileMessage.text), std::string(ReadOnlyFileMessage.caption), MB_OK);
}

void ReportFileFull(Window* owner) {
    MessageBox(owner,
               "The file is full: it cannot hold more than " + std::to_string(MaxRecords) + " records.",
               "Sorry...", MB_OK | MB_ICONEXCLAMATION);
}

void ReportProjectFull(Window* owner) {
    MessageBox(owner,
               "The project is full: it cannot hold more than " + std::to_string(MaxRecords) + " references.",
               "Sorry...", MB_OK | MB_ICONEXCLAMATION);
}

bool RefuseReadOnlyFile(Window* owner, const std::string& path) {
    if (!IsReadOnlyFile(path)) {
        return false;
    }
    ReportReadOnlyFile(owner);
    return true;
}

void ReportFileInUse(Window* owner, const std::string& path) {
    MessageBox(owner, OutputInUseMessage(path), "Sorry...", MB_OK | MB_ICONEXCLAMATION);
}
