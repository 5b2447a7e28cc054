#pragma once

#include "store/ReferenceRecord.h"

#include <cstdint>
#include <string_view>

class ImportSource;

// What an import needs from the program around it: the open reference file, the user (for a target
// file when none is open, and for messages), and the main window at the end. StoreImportHost does the
// reference-file part over the ReferenceStore; the menu commands supply the rest.
class ImportHost {
public:
    virtual ~ImportHost() = default;

    // A reference file is open; references go to its end.
    virtual bool FileOpen() const = 0;
    // Records in the open file.
    virtual std::int32_t RecordCount() const = 0;
    // No file is open: asks the user for a target file, creates it and makes it the open file.
    // False when the user cancelled.
    virtual bool OpenTarget() = 0;
    // Appends one finished reference to the open file. File failures throw FileError. A host may keep
    // references back and write several at once; RecordCount counts them already.
    virtual void WriteReference(const ReferenceRecord& reference) = 0;
    // Puts every reference kept back into the file. The run calls it before it shows a message or the
    // first record and when it ends, also when it ends by an exception.
    virtual void Flush() {}
    // Once per run, when the first reference line arrives; the command restores the arrow cursor.
    virtual void ShowWaitCursor() = 0;
    virtual void ShowMessage(std::string_view text, std::string_view caption) = 0;
    // The user asked the run to stop: it ends before its next reference, every one before it written.
    virtual bool Cancelled() const { return false; }
    // At the end of a run in which the open file holds records: show record 0.
    virtual void ShowFirstRecord() = 0;
    // The run reads its input from source until it ends, when it passes nullptr. A host calls the
    // source's BeforeWriting before it first writes to a file: the input itself may be the open file
    // or be named as the new target.
    virtual void ReadingFrom(ImportSource* source) { (void)source; }
};
