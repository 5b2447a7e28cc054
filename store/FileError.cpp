/*
 * Builds the text and fields of a file failure. Both constructors end in the one taking a reason,
 * which has Message compose what() and keeps the parts separately, so callers can read them
 * without parsing the text.
 */
#include "store/FileError.h"

#include <cstring>
#include <utility>

namespace {

std::string Message(FileOperation operation, const std::string& path, std::string_view reason) {
    std::string message(FileOperationName(operation));
    message += " failed";
    if (!path.empty()) {
        message += " on ";
        message += path;
    }
    message += ": ";
    message += reason;
    return message;
}

} // namespace

std::string_view FileOperationName(FileOperation operation) {
    switch (operation) {
    case FileOperation::Open:
        return "Open";
    case FileOperation::Create:
        return "Create";
    case FileOperation::Seek:
        return "Seek";
    case FileOperation::Read:
        return "Read";
    case FileOperation::Write:
        return "Write";
    case FileOperation::Truncate:
        return "Truncate";
    case FileOperation::Close:
        return "Close";
    case FileOperation::Rename:
        return "Rename";
    case FileOperation::Size:
        return "Size";
    case FileOperation::Sync:
        return "Sync";
    }
    // Reached only by a value that is none of the enumerators.
    return "File operation";
}

FileError::FileError(FileOperation operation, std::string path, int errorCode)
    : FileError(operation, std::move(path), errorCode, std::strerror(errorCode)) {}

// The base is initialised before the members, so Message reads path before it is moved from; the
// parameters hide the members of the same names here.
FileError::FileError(FileOperation operation, std::string path, int errorCode, std::string_view reason)
    : std::runtime_error(Message(operation, path, reason)), operation(operation), path(std::move(path)),
      errorCode(errorCode), reason(reason) {}
