#pragma once

#include <string>

namespace platform {
class Window;
}

// What every window says when the session refuses to write a file.

// "File is read-only" / "Sorry...": a command that would write to a reference, style or project file
// that is open for reading only says so and changes nothing.
void ReportReadOnlyFile(platform::Window* owner);

// "The file is full..." for every command that would add a record past MaxRecords.
void ReportFileFull(platform::Window* owner);
// A project holds as many records as a reference file; a paste or append beyond that is refused.
void ReportProjectFull(platform::Window* owner);

// For a file a command is about to create or empty: true, once the message is shown, when the file
// exists and is read-only.
bool RefuseReadOnlyFile(platform::Window* owner, const std::string& path);

// Says that a command refused to write `path`, which the session reads or holds open
// (Session::FileInUse), so that writing would destroy it.
void ReportFileInUse(platform::Window* owner, const std::string& path);
