#pragma once

#include <string>

class Session;
namespace platform {
class Window;
}

// "File is read-only" / "Sorry...": a command that would write to a reference, style or project file
// that is open for reading only says so and changes nothing.
void ReportReadOnlyFile(platform::Window* owner);

// For a file a command is about to create or empty: true, once the message is shown, when the file
// exists and is read-only.
bool RefuseReadOnlyFile(platform::Window* owner, const std::string& path);

// Says that a command refused to write `path`, which the session reads or holds open
// (Session::FileInUse), so that writing would destroy it.
void ReportFileInUse(platform::Window* owner, const std::string& path);

// For a file a command is about to write: true, once the message is shown, when the session reads
// or holds it open (Session::FileInUse), so that writing would destroy it.
bool RefuseFileInUse(platform::Window* owner, const Session& session, const std::string& path,
                     const std::string& replaced = {});
