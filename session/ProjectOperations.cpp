// The session's operations on the open project: the project window's Copy, Cut and Paste, starting
// and ending a project, and Save Project.

#include <utility>

#include "session/Session.h"
#include "store/BinaryFile.h"

using Kind = SessionChange::Kind;

void Session::CopyFromProject(std::int32_t index) {
    store.RecordClipboard = project.Read(index);
}

Outcome Session::CutFromProject(std::int32_t index) {
    if (project.IsReadOnly()) {
        return Outcome(Outcome::Kind::ReadOnly);
    }
    store.RecordClipboard = project.Read(index);
    project.Remove(index);
    Announce({Kind::ProjectChanged});
    return {};
}

Outcome Session::PasteIntoProject(std::int32_t index) {
    if (project.IsReadOnly()) {
        return Outcome(Outcome::Kind::ReadOnly);
    }
    if (!project.HasRoom()) {
        return Outcome(Outcome::Kind::Full);
    }
    project.Insert(index, store.RecordClipboard);
    Announce({Kind::ProjectChanged});
    return {};
}

Outcome Session::PasteAtEndOfProject() {
    if (project.IsReadOnly()) {
        return Outcome(Outcome::Kind::ReadOnly);
    }
    if (!project.HasRoom()) {
        return Outcome(Outcome::Kind::Full);
    }
    project.Append(store.RecordClipboard);
    Announce({Kind::ProjectChanged});
    return {};
}

// The project's window comes and goes with it, and fills itself.
void Session::StartProject(ProjectFile opened) {
    project.Close();
    project = std::move(opened);
}

void Session::CloseProject() {
    project.Close();
}

Outcome Session::SaveProjectAs(const std::string& path) {
    // The copy replaces the chosen file: never one the program holds open (the project would go on
    // writing into the replaced file), nor a read-only one, which the project could not go on in.
    if (FileInUse(path, project.Path())) {
        return Outcome(Outcome::Kind::InUse);
    }
    if (IsReadOnlyFile(path)) {
        return Outcome(Outcome::Kind::ReadOnly);
    }
    const std::string before = project.Path();
    try {
        project.MoveTo(path);
    } catch (const FileError& error) {
        // Save Project only reads the project's file: while that is still the one open, nothing of
        // the project was lost, whatever failed in the copy (a full disk, the file beside the target).
        if (!project.IsOpen() || project.Path() != before) {
            throw;
        }
        return Outcome::Unwritten(error);
    }
    Announce({Kind::ProjectChanged});
    return {};
}
