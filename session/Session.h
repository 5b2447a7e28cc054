#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/InterchangeText.h"
#include "projects/ProjectFile.h"
#include "store/ClipboardFormats.h"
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

enum class PasteOutcome { Pasted, FileFull };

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

    ReferenceStore& Store() { return store; }
    const ReferenceStore& Store() const { return store; }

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

    ProjectFile& Project() { return project; }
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

    // Before a command works on the open reference file. Another program may have put a new file in
    // its place (a sync tool writes its copy and renames it over the library; another instance's
    // Save As), and what is written to the file held would be lost. Reopened: the file now named is
    // open instead (read-only when it may only be read); CurrentRecord, CurrentIndex and
    // NewItemPending are left for the window to fit to it. Gone: the file held stays open, and its
    // writes are refused (ReferenceFile), so that Save As can still save what it holds.
    FileFollowed FollowReplacedFile();

    // Copy Record: CurrentRecord into the record clipboard and its file. A FileError that says
    // LeftFileUnchanged leaves both clipboards as they were.
    void CopyRecord();
    // Paste Record's first step: the record clipboard from its file; false when there is nothing.
    bool ReadRecordClipboard();
    // Paste Record into the open, writable file: replaces the record shown, or adds it when the
    // shown item is new; the added one is refused when the file is full. CurrentRecord and
    // CurrentIndex change only once the record is written.
    PasteOutcome PasteRecord();

    // A reference received from another program (CurrentRecord) stored as StoreReceivedReference
    // does, except that a "tempfile.bib" that is a file held open is refused and left alone.
    StoredReference StoreReceivedReference();

    // The files the program reads or holds open: the reference file, the project, the style file
    // (also by its name in the current directory), the export file, the record clipboard.
    std::vector<std::string> FilesInUse() const;
    // The one rule for every command that writes a file: which of FilesInUse `path` names, if any.
    // `replaced` is the one the command closes and may write anew (Save As onto the open file, New
    // Project onto the open project).
    std::optional<std::string> FileInUse(const std::string& path, const std::string& replaced = {}) const;

private:
    ReferenceStore store;
    StyleFile styleFile;
    FormatterResults formatted;
    ExportFile exportFile;
    ProjectFile project;
};
