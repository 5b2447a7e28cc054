#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

enum class FileOperation { Open, Create, Seek, Read, Write, Truncate, Close, Rename, Size, Sync };

// "Open", "Create", ...: the word that starts a file error's message.
std::string_view FileOperationName(FileOperation operation);

// A file failure, whose message reads "Write failed on /home/ann/refs.bib: No space left on device".
// It ends the program with that message unless the command that met it knows that nothing was lost
// (see LeftFileUnchanged).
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

    // The failed call left the file as it was: it wrote nothing, or it took back what it wrote. A
    // command that knows the rest of its state is intact too may then say why and go on, where any
    // other file error ends the program.
    bool LeftFileUnchanged() const noexcept { return unchanged; }
    FileError& MarkFileUnchanged() noexcept {
        unchanged = true;
        return *this;
    }

private:
    FileOperation operation;
    std::string path;
    int errorCode;
    std::string reason;
    bool unchanged = false;
};
