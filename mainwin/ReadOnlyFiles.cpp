/*
 * Pairs each refusal test with its message. The Refuse functions return false and show nothing
 * when their test finds no obstacle; otherwise they show the box through the matching Report
 * function and return true, so that a command can simply leave on true.
 */
#include "mainwin/ReadOnlyFiles.h"

#include "platform/Desktop.h"
#include "session/Session.h"
#include "store/BinaryFile.h"
#include "store/FileMessages.h"
#include "store/OutputCheck.h"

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

void ReportFileInUse(Window* owner, const std::string& path) {
    MessageBox(owner, OutputInUseMessage(path), "Sorry...", MB_OK | MB_ICONEXCLAMATION);
}

bool RefuseFileInUse(Window* owner, const Session& session, const std::string& path,
                     const std::string& replaced) {
    if (!session.FileInUse(path, replaced)) {
        return false;
    }
    ReportFileInUse(owner, path);
    return true;
}
