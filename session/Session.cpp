/*
 * Holds the running state that the windows and servers share: the observers, the style file, the
 * formatter's runs, the record clipboard and the list of files in use. Format is the centre: it
 * runs the formatter on store.CurrentRecord in CurrentStyle, appends the record to the open
 * project when that is due, and packs the outcome for the front end. FormatRecord and ExportTagged
 * put other records in CurrentRecord for their runs and bring the shown one back through a local
 * object's destructor. The style file is opened or created before LoadStyles, which sets the
 * CurrentStyle that later runs use.
 */
#include "session/Session.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "store/AuxiliaryFiles.h"
#include "store/FileError.h"
#include "store/FileNames.h"
#include "store/OutputCheck.h"
#include "store/ReplacementFile.h"
#include "store/Windows1252.h"
#include "styles/StyleMessages.h"

namespace {

// The end of a run, in the order the window carries it out.
FormatResult ResultOf(const FormatOutcome& outcome, const FormatterResults& results, ProjectAppend project,
                      std::string projectError) {
    FormatResult result;
    result.status = outcome.status;
    // A refused run hands on its status alone, since the results may still hold the texts of an
    // earlier run.
    if (!outcome.Formatted()) {
        return result;
    }
    result.PlainText = results.PlainText;
    result.RtfText = results.RtfText;
    result.project = project;
    result.projectError = std::move(projectError);
    if (outcome.putOnClipboard) {
        result.clipboard = CitationClipboardData(results.PlainText, RtfDocument(results.RtfText));
    }
    if (outcome.showStatusText) {
        result.statusText = ExportingStatusText;
    }
    return result;
}

} // namespace

// The session keeps only the observer's address. Subscribing twice leaves one entry, so an
// observer is told of a change once.
void Session::Subscribe(SessionObserver& observer) {
    if (std::find(observers.begin(), observers.end(), &observer) == observers.end()) {
        observers.push_back(&observer);
    }
}

void Session::Unsubscribe(SessionObserver& observer) {
    std::erase(observers, &observer);
}

void Session::Announce(const SessionChange& change) {
    // An observer may close a window, which unsubscribes it or another one: each is called only while
    // it is still subscribed.
    const std::vector<SessionObserver*> called = observers;
    // The loop runs over the copy because an Unsubscribe during a call would invalidate iterators
    // into the real list. With A, B and C subscribed, if A's call unsubscribes B, B is skipped and
    // C is still told. An observer added during the round first hears of the next change.
    for (SessionObserver* observer : called) {
        if (std::find(observers.begin(), observers.end(), observer) != observers.end()) {
            observer->SessionChanged(change);
        }
    }
}

bool Session::OpenStyleFile() {
    const std::string name(StyleFileName);
    if (styleFile.OpenExisting(name, FileAccess::AsAllowed)) {
        return true;
    }
    // ENOENT alone means that there is no style file yet and gives false. Any other failure
    // throws, so that the caller does not go on to CreateStyleFile with a file that exists; when
    // no error number was set, the message is given in words.
    if (const int error = errno; error != ENOENT) {
        throw error != 0 ? FileError(FileOperation::Open, name, error)
                         : FileError(FileOperation::Open, name, 0, "cannot be opened");
    }
    return false;
}

void Session::CreateStyleFile() {
    styleFile.Create(std::string(StyleFileName));
}

StyleList Session::LoadStyles() {
    StyleList list = LoadStyleList(styleFile, StyleBuffer);
    // Each load replaces the choice made before, so a caller that wants to keep it must set it
    // again afterwards.
    CurrentStyle = list.currentStyle;
    return list;
}

FormatResult Session::Format(const FormatFlags& flags) {
    const FormatterFlags formatterFlags{.ProjectOpen = project.IsOpen(),
                                        .ProjectExporting = flags.ProjectExport,
                                        .SuppressClipboard = flags.NoClipboard,
                                        .QuietFormat = flags.Quiet};
    const FormatOutcome outcome = ::FormatReference(store.CurrentRecord, store.NewItemPending, CurrentStyle,
                                                    formatterFlags, styleFile, StyleBuffer, formatted);
    ProjectAppend appended = ProjectAppend::None;
    std::string projectError;
    // The formatter says whether an append is due, and a refused run never appends. With
    // HoldProjectAppend the record is only reported as Held, and the caller has to pass it to
    // AppendToProject later.
    if (outcome.Formatted() && outcome.appendToProject && project.IsOpen()) {
        appended = flags.HoldProjectAppend
                       ? ProjectAppend::Held
                       : AppendToProject(std::span(&store.CurrentRecord, 1), &projectError);
    }
    return ResultOf(outcome, formatted, appended, std::move(projectError));
}

FormatResult Session::FormatRecord(const ReferenceRecord& record, const FormatFlags& flags) {
    // The record shown comes back however the run ends, a file error included.
    struct Restore {
        ReferenceRecord& place;
        ReferenceRecord kept;
        ~Restore() { place = kept; }
    } restore{store.CurrentRecord, store.CurrentRecord};
    // Changed only after the guard above has taken its copy. Format reads the record from here,
    // and a due project append takes it from here too.
    store.CurrentRecord = record;
    return Format(flags);
}

ProjectAppend Session::AppendToProject(std::span<const ReferenceRecord> records, std::string* error) {
    if (!project.IsOpen() || records.empty()) {
        return ProjectAppend::None;
    }
    // The project window shows what was appended, however the run ends.
    std::size_t appended = 0;
    // Announces once per call instead of once per record, on a return as well as on a throw. It
    // refers to the count, so it must be declared after it and is destroyed before it. If the
    // third of three records finds the project full, two are kept, one change is announced and
    // Full is returned.
    struct Announced {
        Session& session;
        const std::size_t& appended;
        ~Announced() {
            if (appended > 0) {
                session.Announce({SessionChange::Kind::ProjectChanged});
            }
        }
    } announced{*this, appended};
    for (const ReferenceRecord& record : records) {
        // Asked again before each record, because every append uses up room.
        if (project.IsReadOnly()) {
            return ProjectAppend::ReadOnly;
        }
        if (!project.HasRoom()) {
            return ProjectAppend::Full;
        }
        try {
            project.Append(record);
            // Counted only once Append has returned, so a record whose append threw does not cause
            // an announcement.
            ++appended;
        } catch (const FileError& failure) {
            // A full disk or a lock kept by another program: the citation stands without it.
            if (!failure.LeftFileUnchanged()) {
                // The project file may have been changed part way, which is more than a Failed
                // status can tell, so the error goes on to the caller.
                throw;
            }
            if (error) {
                *error = failure.what();
            }
            return ProjectAppend::Failed;
        }
    }
    return ProjectAppend::Appended;
}

FormatResult Session::ExportToFile(const FormatFlags& flags) {
    FormatResult result = Format(flags);
    // A refused run writes nothing to the export file. The append to the project has already taken
    // place inside Format.
    if (result.Formatted()) {
        exportFile.Append(formatted.LastPlainText);
    }
    return result;
}

InTextResult Session::MakeInTextCitation(InTextMode mode) {
    // The leading :: reaches the free function; the plain name would find this method itself.
    return ::MakeInTextCitation(store.CurrentRecord, store.FileOpen, CurrentStyle, mode, styleFile,
                                StyleBuffer);
}

TaggedExport Session::ExportTagged(std::span<const std::int32_t> indices,
                                   const std::function<void(const FormatResult&)>& report,
                                   ProjectAppends appends) {
    // The record shown comes back however the run ends, a file error included.
    struct Restore {
        ReferenceRecord& place;
        ReferenceRecord kept;
        ~Restore() { place = kept; }
    } restore{store.CurrentRecord, store.CurrentRecord};

    TaggedExport exported;
    exported.RtfDocument = RtfDocumentStart;
    // Room is kept for the closing brace and the terminating zero of the buffers.
    const std::size_t limit = TaggedExportBufferSize - 1;
    for (const std::int32_t index : indices) {
        // Format works on CurrentRecord, so each record is read into it in turn.
        store.RequestedIndex = index;
        store.CurrentRecord = store.file.ReadRecord(index);
        const FormatResult result =
            Format({.NoClipboard = true, .HoldProjectAppend = appends == ProjectAppends::Held});
        report(result);
        // Copied while CurrentRecord still holds it, since the next round reads another record
        // over it.
        if (result.project == ProjectAppend::Held) {
            exported.projectDue.push_back(store.CurrentRecord);
        }
        const bool formatted = result.Formatted();
        const std::string paragraph = formatted ? RtfParagraph(result.RtfText) : std::string();
        // The limit is 16383 bytes. The 2 is for the CR LF after each citation and the 1 for the
        // closing brace: with 16000 bytes of plain text gathered, a citation of 381 bytes just
        // fits and one of 382 does not. The test against 16000 looks at the document before this
        // paragraph is added, and applies to a refused record too.
        const bool full = exported.RtfDocument.size() > 16000 ||
                          (formatted && (exported.PlainText.size() + result.PlainText.size() + 2 > limit ||
                                         exported.RtfDocument.size() + paragraph.size() + 1 > limit));
        if (full) {
            // All or nothing: the empty result has complete false and drops the texts and
            // projectDue. With ProjectAppends::Now, the references formatted so far are already in
            // the project.
            return TaggedExport{};
        }
        if (!formatted) {
            continue;
        }
        exported.PlainText += result.PlainText;
        exported.PlainText += "\r\n";
        exported.RtfDocument += paragraph;
    }
    // Reached only when every record fitted. An empty list of indices also ends here, as a
    // complete document without paragraphs.
    exported.RtfDocument += RtfDocumentEnd;
    exported.complete = true;
    return exported;
}

void Session::WriteExportText(const std::string& path, std::string_view plainText, TextEncoding encoding) {
    ReplacementFile file(path);
    file.Write(InTextEncoding(plainText, encoding));
    // A tagged export's text already has CR LF after each citation, so the file ends in an empty
    // line.
    file.Write("\r\n");
    // The target is replaced only here; a write that throws before this leaves the file at `path`
    // as it was.
    file.Commit();
}

Outcome Session::CopyRecord() {
    const ReferenceRecord record = store.CurrentRecord;
    ReferenceFile clipboard;
    try {
        EnsureRecordClipboardDirectory();
        clipboard.OpenOrCreate(RecordClipboardPath());
    } catch (FileError& error) {
        return Outcome::Unwritten(error.MarkFileUnchanged()); // nothing written yet
    }
    // Written over in place rather than emptied first, so that a write that fails leaves the record
    // copied before.
    try {
        // Held to the end of the block, so that it covers both the write and the cut. Truncate
        // comes after Write and removes whatever a longer file held beyond this one record.
        const FileLock lock = clipboard.LockForWriting();
        clipboard.Write(record);
        clipboard.Truncate();
    } catch (const FileError& error) {
        if (!error.LeftFileUnchanged()) {
            throw;
        }
        return Outcome::Unwritten(error);
    }
    clipboard.Close();
    // The copy in memory changes only after the file is written, so a failure above leaves both
    // clipboards with the earlier record.
    store.RecordClipboard = record;
    return {};
}

bool Session::ReadRecordClipboard() {
    ReferenceFile clipboard;
    // An empty clipboard file (a copy cut short) holds nothing to paste either.
    if (!clipboard.OpenExisting(RecordClipboardPath()) || clipboard.Count() == 0) {
        // What store.RecordClipboard held before stays there when nothing is read.
        return false;
    }
    store.RecordClipboard = clipboard.ReadRecord(0);
    clipboard.Close();
    return true;
}

std::vector<std::string> Session::FilesInUse() const {
    // The style file stands here twice, by the path it was opened with and by its name in the
    // current directory. That name and the record clipboard's path are listed even while neither
    // file is open; the empty paths of closed files are dropped below.
    std::vector<std::string> inUse = {store.file.Path(),          project.Path(),    styleFile.Path(),
                                      std::string(StyleFileName), exportFile.Path(), RecordClipboardPath()};
    std::erase_if(inUse, [](const std::string& file) { return file.empty(); });
    return inUse;
}

std::optional<std::string> Session::FileInUse(const std::string& path, const std::string& replaced) const {
    std::vector<std::string> inUse = FilesInUse();
    // Compared as files and not as text, and every entry that is the replaced file goes.
    // SaveProjectAs passes the project's own path, so a project may be saved onto itself but not
    // onto, say, the open reference file.
    std::erase_if(inUse, [&replaced](const std::string& file) { return SameFile(file, replaced); });
    return FileInUseAs(path, inUse);
}
