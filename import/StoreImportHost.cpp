#include "import/StoreImportHost.h"

#include "import/ImportSource.h"
#include "store/FileNames.h"

#include <cstring>
#include <span>
#include <utility>

std::int32_t StoreImportHost::RecordCount() const {
    if (!FileOpen())
        return 0;
    // Once positioned, the file's records as of the last batch written (other programs may have
    // appended since: each batch goes at the end as it is when written) and the references on
    // their way.
    if (atEnd)
        return endWritten + static_cast<std::int32_t>(writingCount + batched);
    return file.Count();
}

bool StoreImportHost::OpenTarget() {
    const std::optional<std::string> chosen = AskTargetFile();
    if (!chosen)
        return false;
    const std::string path = WithBibExtension(*chosen);
    if (input)
        input->BeforeWriting(path);
    CreateTarget(path);
    atEnd = true;
    endWritten = 0;
    TargetCreated(path);
    return true;
}

void StoreImportHost::WriteReference(const ReferenceRecord& reference) {
    if (!atEnd) {
        if (input)
            input->BeforeWriting(file.Path());
        file.SeekEnd();
        atEnd = true;
        endWritten = file.Position();
    }
    // The batches are allocated once; the library's memcpy copies the 4442 bytes faster than the
    // string move of a plain assignment.
    if (batch.empty())
        batch.resize(BatchRecords);
    std::memcpy(&batch[batched], &reference, sizeof reference);
    if (++batched < BatchRecords)
        return;
    FinishWriting();
    writing.swap(batch);
    std::swap(writingCount, batched);
    // At the end again for every batch: a message box during the run lets the window read records
    // (and a client's poke append one), which moves the position.
    writer.Start([this] {
        file.SeekEnd();
        file.WriteRecords(std::span(writing).first(writingCount));
    });
}

void StoreImportHost::FinishWriting() {
    try {
        writer.Wait();
    } catch (...) {
        writingCount = 0;
        batched = 0;
        throw;
    }
    if (writingCount > 0)
        endWritten = file.Position();
    writingCount = 0;
}

void StoreImportHost::Flush() {
    FinishWriting();
    if (batched == 0)
        return;
    // A batch is offered to the file once: a failed write ends the run with its error, and the flush
    // on the way out must not try it again.
    const std::size_t count = std::exchange(batched, 0);
    file.SeekEnd();
    file.WriteRecords(std::span(batch).first(count));
    endWritten = file.Position();
}

void StoreImportHost::ShowFirstRecord() {
    Flush();
    ShowRecord(0);
}
