#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

class ReplacementFile;

// Refuses an output that is one of the files the command reads, which writing would destroy.
void CheckNotInput(const std::string& outputPath, std::initializer_list<std::string> inputPaths);

// A command's output, written as it is made: to standard output, or into a file that replaces the
// named one at Finish, whole, or leaves it as it was when the command fails before.
class OutputSink {
public:
    // Standard output when path is empty.
    explicit OutputSink(const std::string& path = {});
    ~OutputSink();
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;

    void Write(std::string_view text);
    void Finish();

private:
    void Flush();

    std::unique_ptr<ReplacementFile> file;
    std::string pending;
};

// The whole text at once, as OutputSink writes it.
void WriteOutput(std::string_view text, const std::string& path = {});
