#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/ImportFormat.h"
#include "projects/ProjectFile.h"
#include "session/SessionChange.h"
#include "store/ClipboardFormats.h"
#include "store/FileError.h"
#include "store/ReferenceStore.h"
#include "styles/ExportFile.h"
#include "styles/Formatter.h"
#include "styles/InTextCitation.h"
#include "styles/StyleFile.h"
#include "styles/StyleList.h"
#include "styles/StyleRecord.h"

// How one run of the formatter (command 801) is asked for; each caller says it per call.
struct FormatFlags {
    bool Quiet = false;             // the DDE server formats: no status text
    bool NoClipboard = false;       // a tagged export collects the texts itself
    bool ProjectExport = false;     // Export Project: no saved-item check, no append to the project
    bool HoldProjectAppend = false; // the caller appends the reference once its command goes ahead
};

// What became of appending the formatted reference to the open project.
enum class ProjectAppend {
    None,     // no project open, or not due
    Appended, // the project window shows it once refreshed
    ReadOnly, // the project is open for reading only: nothing appended
    Full,     // the project holds all it can: nothing appended
    Held,     // due, and left to the caller (HoldProjectAppend)
    Failed,   // the append failed and left the project as it was; projectError says why
};

// What one run did and what is left for the front end, in this order: report the project append,
// put `clipboard` on the clipboard when it is not empty, show `statusText` when it is not empty.
struct FormatResult {
    FormatStatus status = FormatStatus::Formatted;
    std::string PlainText;
    std::string RtfText;
    ProjectAppend project = ProjectAppend::None;
    std::string projectError; // the file error's message when the append failed
    ClipboardData clipboard;
    std::string_view statusText;

    bool Formatted() const { return status == FormatStatus::Formatted; }
};

// The tagged references of a list window, formatted together for the clipboard or a file.
struct TaggedExport {
    bool complete = false; // false: too many for the buffers, and nothing is exported
    std::string PlainText; // each citation and CR LF
    std::string RtfDocument;
    // With ProjectAppends::Held, the formatted references the project is due, for AppendToProject.
    std::vector<ReferenceRecord> projectDue;
};

// When a tagged export appends its references to the open project: at once, as each is formatted, or
// once the caller's command has gone ahead (a file export whose file dialog may yet be cancelled).
enum class ProjectAppends { Now, Held };

// What became of an operation on the session's files: the window turns it into its message box,
// folian-cli into its line on standard error and the DDE server into its status.
struct Outcome {
    enum class Kind {
        Done,
        NotOpen,    // no reference file is open
        NotFound,   // the file named cannot be opened
        NotRecords, // the file named holds text (a BibTeX or PubMed file), not reference records
        ReadOnly,   // the file to be written may only be read
        Full,       // the reference file (or the project) holds all it can
        InUse,      // the file to be written is one the program reads or holds open
        Unwritten,  // a write failed and left the file as it was; `error` says why
        Cancelled,  // the user stopped it, and the file is as it was
        Nothing,    // there was nothing to do (Delete in a file without records)
    };

    Kind kind = Kind::Done;
    // Done: the record stored or deleted, or the number of records appended.
    std::int32_t index = -1;
    std::optional<FileError> error;

    Outcome() = default;
    Outcome(Kind kind, std::int32_t index = -1) : kind(kind), index(index) {}
    static Outcome Unwritten(const FileError& error) {
        Outcome unwritten(Kind::Unwritten);
        unwritten.error = error;
        return unwritten;
    }
    bool Done() const { return kind == Kind::Done; }
};

// What a long operation tells the user as it goes, and asks whether the user stopped it.
class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    // The work has begun, under the file's lock: the pop-up is due.
    virtual void Started() {}
    // `done` steps are done.
    virtual void Step(std::int32_t done) { (void)done; }
    virtual bool Cancelled() { return false; }
};

// What an import asks of the user part way and tells the user as it goes: the window's dialogs,
// pop-up and status, or nobody (folian-cli).
class ImportUser {
public:
    virtual ~ImportUser() = default;
    // No reference file is open: the file to create for the references, as the user names it, or
    // nothing on Cancel. The session adds ".bib" where the name has no extension.
    virtual std::optional<std::string> AskTargetFile() { return std::nullopt; }
    // The target was created and is the open file.
    virtual void TargetCreated(const std::string& path) { (void)path; }
    // Once per run, when the first reference line arrives.
    virtual void ShowWaitCursor() {}
    // A reference was written (or batched to be).
    virtual void ReferenceWritten() {}
    virtual bool Cancelled() const { return false; }
    virtual void ShowMessage(std::string_view text, std::string_view caption) = 0;
    // At the end of a run in which the open file holds records: record 0 is to be shown.
    virtual void ShowFirstRecord() {}
};

// What FollowReplacedFile found.
enum class FileFollowed {
    Same,     // the name still names the open file, or no file is open
    Reopened, // another file had taken its name, and that one is open now
    Gone,     // nothing that can be opened has the name: the file held stays open, for reading only
};

// The state of one running program and the rules that guard its files, without any window: the
// reference store, the style file with the current style, the export file, the open project, the
// record clipboard and the formatter's last results. The main window, the list windows, the DDE
// server and folian-cli all work on one of these.
class Session {
public:
    // The tagged export's two buffers hold this many bytes with their terminating zero.
    static constexpr std::size_t TaggedExportBufferSize = 16384;

    // What the session holds about references, the open file included, for reading (the lists, the
    // searches, printing). It changes only through the operations below, which announce it.
    const ReferenceStore& Store() const { return store; }

    // Observers are told of every change the session makes (SessionChange), in the order they
    // subscribed; an observer must unsubscribe before it goes.
    void Subscribe(SessionObserver& observer);
    void Unsubscribe(SessionObserver& observer);

    // The reference file. Open and OpenFile make the file the open one (OpenFile takes one the caller
    // opened as it needs, folian-cli read-only for instance); NotFound leaves no file open. Record 0
    // is the one to show next. Close leaves no file open.
    Outcome Open(const std::string& path);
    void OpenFile(ReferenceFile opened);
    void CloseFile();
    // Before a command works on the open reference file. Another program may have put a new file in
    // its place (a sync tool writes its copy and renames it over the library; another instance's
    // Save As), and what is written to the file held would be lost. Reopened: the file now named is
    // open instead (read-only when it may only be read); CurrentRecord, CurrentIndex and
    // NewItemPending are left for the window to fit to it (FitShownItemToFile). Gone: the file held
    // stays open, and its writes are refused (ReferenceFile), so that Save As can still save what it
    // holds.
    FileFollowed FollowReplacedFile();

    // The shown item. RequestRecord names the record that ShowRequestedRecord reads (clamped to the
    // file): that record becomes the shown item, and false (a file without records) leaves the new
    // item shown instead. StartNewItem makes the shown item a new one, keeping CurrentRecord's fields;
    // TakeNewItem makes `record` the new item; ChangeItem takes the window's edits of the shown item
    // (Citation Source), which are not in the file until Save Item. FitShownItemToFile keeps a changed
    // record that a replaced file has no place for as a new item, so that it never overwrites another
    // record. DropItem gives the item up: nothing is pending any more.
    void RequestRecord(std::int32_t index) { store.RequestedIndex = index; }
    bool ShowRequestedRecord();
    void StartNewItem() { store.NewItemPending = true; }
    void TakeNewItem(const ReferenceRecord& record);
    void ChangeItem(const ReferenceRecord& record) { store.CurrentRecord = record; }
    void FitShownItemToFile();
    void DropItem() { store.NewItemPending = false; }

    // Save Item, Paste Record and a poke store a record by one rule: in place of record CurrentIndex,
    // or at the end of the file when the shown item is new (or its place is past the end); refused
    // when the file is read-only, and an added record when the file is full (also when another
    // writer filled it meanwhile). Once written, the record is the shown item, CurrentIndex its place,
    // and nothing is pending; until then the session is as it was. A write that fails and leaves the
    // file as it was is Unwritten; any other file error throws.
    Outcome SaveItem(const ReferenceRecord& item);
    // Save Item with no file open: the item as the only record of the file at `path` (created if need
    // be, written over in place otherwise), which becomes the open file. Refused for a file in use or
    // a read-only one; a file this creates and cannot write is removed again.
    Outcome SaveItemToNewFile(const std::string& path, const ReferenceRecord& item);
    // Paste Record into the open file: the record clipboard, stored as Save Item stores the item.
    Outcome PasteRecord();
    // A reference received from another program, stored as a new record: appended to the open file
    // or, with no file open, to "tempfile.bib" in the current directory, which then stays open. An
    // existing "tempfile.bib" is appended to, never emptied: it may hold references saved in an
    // earlier run; one that is a file held open (InUse) is left alone. A "tempfile.bib" that cannot
    // be opened or made throws FileError.
    Outcome StoreReceivedReference(const ReferenceRecord& reference);

    // Delete Record: the shown record taken out of the file, the records after it moved down one
    // under the file's lock, so that no other writer appends part way. Cancelled, the records that
    // had moved go back and the file is as it was. Done: the record before it is the one to show.
    Outcome DeleteShownRecord(WorkProgress& progress);
    // Append File: every record of the file at `path` at the end of the open file, all or none (Full
    // when they would not all fit). Done: `index` is the number appended.
    Outcome AppendFile(const std::string& path);
    // Save As: a copy of the open file written beside `path` and renamed over it (so `path` may name
    // the open file itself), which is the open file from then on. A copy that cannot be written is
    // Unwritten, and the open file stays open.
    Outcome SaveFileAs(const std::string& path);

    // An import into the open file or, with none open, into the target the user names; the input as
    // a file name (which the run opens, saying why when it cannot) or already open.
    ImportResult ImportFile(const std::string& inputPath, ImportFormat format, ImportUser& user);
    ImportResult Import(ImportSource& input, ImportFormat format, ImportUser& user);

    // The chosen style (NoStyleChosen, NewStyleItem or a record number) and the one style record in
    // memory, read afresh from the open style file by every command that uses it.
    std::int32_t CurrentStyle = NoStyleChosen;
    StyleRecord StyleBuffer;
    StyleFile& Styles() { return styleFile; }
    const StyleFile& Styles() const { return styleFile; }

    // Opens the style file of the current directory as allowed (read-only gives its styles all the
    // same); false when there is none, which CreateStyleFile then makes. One that is there but cannot
    // be opened throws FileError and is never emptied.
    bool OpenStyleFile();
    void CreateStyleFile();
    // The styles for the style box; sets CurrentStyle to the preselected one.
    StyleList LoadStyles();

    const ProjectFile& Project() const { return project; }
    bool ProjectOpen() const { return project.IsOpen(); }

    bool ExportFileOpen() const { return exportFile.IsOpen(); }
    // Creates (or empties) the export file; the caller has checked the name with FileInUse.
    void OpenExportFile(const std::string& path, TextEncoding encoding = TextEncoding::Windows1252) {
        exportFile.Create(path, encoding);
    }
    void CloseExportFile() { exportFile.Close(); }

    // The texts of the last run of Format that formatted.
    const FormatterResults& Formatted() const { return formatted; }

    // Command 801 on CurrentRecord: the refusals (a new item not saved, no style chosen), the style
    // read into the style buffer, the citation, the append to the open project. A refused run changes
    // nothing. A failed read or write throws FileError.
    FormatResult Format(const FormatFlags& flags);
    // Format of `record` as if it were shown, which leaves CurrentRecord as it was: the references of
    // a project export.
    FormatResult FormatRecord(const ReferenceRecord& record, const FormatFlags& flags);
    // Command 801 over a run of records in the current style, which is read once: Format over a whole
    // file, where CurrentRecord stays as it is.
    ReferenceFormatter Formatter() { return ReferenceFormatter(styleFile, CurrentStyle, StyleBuffer); }
    // Command 805 once the export file is open: Format, and the citation appended to the export file.
    FormatResult ExportToFile(const FormatFlags& flags);
    // Command 802 on CurrentRecord.
    InTextResult MakeInTextCitation(InTextMode mode);

    // The records `indices` of the open file, each formatted without the clipboard step as Format
    // does (report gets each run's result, the refused ones too), into one plain text and one RTF
    // document. RequestedIndex is left at the last one; CurrentRecord is as it was.
    TaggedExport ExportTagged(std::span<const std::int32_t> indices,
                              const std::function<void(const FormatResult&)>& report,
                              ProjectAppends appends = ProjectAppends::Now);
    // The references a held export left due, appended to the open project in order, as Format
    // appends one; stops at a project that is read-only or full, or at an append that fails and
    // leaves it as it was (error says why). None when no project is open.
    ProjectAppend AppendToProject(std::span<const ReferenceRecord> records, std::string* error = nullptr);
    // A tagged export's plain text as a whole file, written beside it and renamed over it.
    static void WriteExportText(const std::string& path, std::string_view plainText,
                                TextEncoding encoding = TextEncoding::Windows1252);

    // Copy Record: CurrentRecord into the record clipboard and its file. Unwritten leaves both
    // clipboards as they were.
    Outcome CopyRecord();
    // Paste Record's first step: the record clipboard from its file; false when there is nothing.
    bool ReadRecordClipboard();

    // The open project's window: a reference of the project onto the record clipboard (Copy, and Cut,
    // which takes it out), and the record clipboard into the project before reference `index` or at
    // its end. Refused (ReadOnly, Full) before anything changes.
    void CopyFromProject(std::int32_t index);
    Outcome CutFromProject(std::int32_t index);
    Outcome PasteIntoProject(std::int32_t index);
    Outcome PasteAtEndOfProject();
    // The project from here on: `opened` becomes the open project (the one before, if any, ends), or
    // none is open.
    void StartProject(ProjectFile opened);
    void CloseProject();
    // Save Project: the project's references copied to `path`, which the project goes on in. A copy
    // that fails while the project file is still the one open is Unwritten: the project is as it was.
    Outcome SaveProjectAs(const std::string& path);

    // The files the program reads or holds open: the reference file, the project, the style file
    // (also by its name in the current directory), the export file, the record clipboard.
    std::vector<std::string> FilesInUse() const;
    // The one rule for every command that writes a file: which of FilesInUse `path` names, if any.
    // `replaced` is the one the command closes and may write anew (Save As onto the open file, New
    // Project onto the open project).
    std::optional<std::string> FileInUse(const std::string& path, const std::string& replaced = {}) const;

private:
    friend class SessionImport;

    Outcome StoreItem(const ReferenceRecord& record, bool asNew);
    // The file just opened is the open one, its record 0 the one to show next.
    void FileIsOpen();
    void Announce(const SessionChange& change);

    ReferenceStore store;
    StyleFile styleFile;
    FormatterResults formatted;
    ExportFile exportFile;
    ProjectFile project;
    std::vector<SessionObserver*> observers;
};
