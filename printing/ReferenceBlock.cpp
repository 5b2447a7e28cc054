/*
 * Turns reference records into printed blocks: PrintReferences reads a record, prints its number,
 * then wraps the texts that ReferenceBlockTexts puts together. The caller's layout must already
 * have its job open, and the caller ends it.
 */
#include "printing/ReferenceBlock.h"

#include "store/SourceLine.h"

namespace printing {

std::string PrintedSourceLine(const ReferenceRecord& record) {
    return JournalSourceLine(record);
}

std::vector<std::string> ReferenceBlockTexts(const ReferenceRecord& record, bool abstracts) {
    std::vector<std::string> texts{std::string(FieldText(record.Authors)),
                                   std::string(FieldText(record.Title)), PrintedSourceLine(record)};
    if (abstracts) {
        texts.emplace_back(FieldText(record.Abstract));
    }
    return texts;
}

std::size_t PrintReferences(PageLayout& layout, const ReferenceFile& file,
                            const std::vector<std::int32_t>& indices, bool abstracts,
                            const std::function<void(std::int32_t number)>& printing,
                            const std::function<bool()>& stop) {
    std::size_t printed = 0;
    for (std::int32_t index : indices) {
        if (stop && stop()) {
            break;
        }
        // The index is not checked here; the dialogs' Range methods leave out those beyond the
        // file.
        const ReferenceRecord record = file.RecordAt(index);
        layout.PrintLine(std::to_string(index + 1));
        // Told before the texts are laid out, so the progress shown names the reference being
        // worked on.
        if (printing) {
            printing(index + 1);
        }
        for (const std::string& text : ReferenceBlockTexts(record, abstracts)) {
            layout.PrintWrapped(text);
        }
        ++printed;
    }
    return printed;
}

} // namespace printing
