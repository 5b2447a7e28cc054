#include "mainwin/ReadOnlyFiles.h"

#include "platform/Desktop.h"
#include "store/BinaryFile.h"
#include "store/FileMessages.h"

using namespace platform;

void ReportReadOnlyFile(Window* owner) {
    MessageBox(owner, std::string(ReadOnlyFileMessage.text), std::string(ReadOnlyFileMessage.caption), MB_OK);
}

bool RefuseReadOnlyFile(Window* owner, const std::string& path) {
    if (!IsReadOnlyFile(path)) {
        return false;
    }
    ReportReadOnlyFile(owner);
    return true;
}
