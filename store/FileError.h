#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

enum class FileOperation { Open, Create, Seek, Read, Write, Truncate, Close, Rename, Size, Sync };

// "Open", "Create", ...: the word that starts a file error's message.
std::string_view FileOperationName(FileOperation operation);

// Every file failure but opening an existing file ends the program with one message, which reads
// "Write failed on /home/ann/refs.bib: No space left on device".
class FileError : public std::runtime_error {
public:
    // The reason is the system's text for errorCode.
    FileError(FileOperation operation, std::string path, int errorCode);
    // For failures the system did not report (a record past the end, a file that is not a regular
    // file); errorCode may be 0.
    FileError(FileOperation operation, std::string path, int errorCode, std::string_view reason);

    FileOperation Operation() const noexcept { return operation; }
    const std::string& Path() const noexcept { return path; }
    int ErrorCode() const noexcept { return errorCode; }
    // The part of the message after the file's name: the system's text or the given reason.
    const std::string& Reason() const noexcept { return reason; }

private:
    FileOperation operation;
    std::string path;
    int errorCode;
    std::string reason;
};
