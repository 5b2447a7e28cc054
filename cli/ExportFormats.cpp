/*
 * Ties each export format to the function that makes one record's text and to its separators, so a
 * caller can lay out an export from a row alone.
 */
#include "cli/ExportFormats.h"

#include "import/BibtexExport.h"
#include "import/BibtexKeys.h"
#include "import/CslJsonExport.h"
#include "import/RisExport.h"

namespace {

// Ignores the keys; the parameter is there to fit the row's function pointer.
std::string Ris(const ReferenceRecord& record, BibtexKeys&) {
    return RisRecord(record);
}

// Takes the next key on each call, so call it once per record, in output order.
std::string Bibtex(const ReferenceRecord& record, BibtexKeys& keys) {
    return BibtexEntry(record, keys.Next(record));
}

std::string CslJson(const ReferenceRecord& record, BibtexKeys& keys) {
    return CslJsonItem(record, keys.Next(record));
}

// RIS and BibTeX separate their records by a blank line.
constexpr ExportFormatRow Rows[] = {
    {"ris", "RIS", "", "\n", "", "", Ris},
    {"bibtex", "BibTeX", "", "\n", "", "", Bibtex},
    {"csljson", "CSL-JSON", CslJsonStart, CslJsonBetween, CslJsonEnd, "]\n", CslJson},
};

} // namespace

std::span<const ExportFormatRow> ExportFormats() {
    return Rows;
}
