#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "printing/PdfPrintDevice.h"
#include "printing/ReferenceBlock.h"

#include <cstdio>
#include <numeric>

void RunPrint(const std::string& bibPath, const std::string& pdfPath, bool abstracts) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    std::vector<std::int32_t> indices(static_cast<std::size_t>(file.Count()));
    std::iota(indices.begin(), indices.end(), 0);

    CheckNotSameFile(bibPath, pdfPath);

    printing::PdfPrintDevice device(pdfPath);
    printing::PageLayout layout;
    // The document name the print dialogs give their jobs.
    if (!layout.Open(device, "FOLIAN"))
        throw CliError(device.Error());
    try {
        printing::PrintReferences(layout, file, indices, abstracts, nullptr);
    } catch (...) {
        layout.Close();
        std::remove(pdfPath.c_str());
        throw;
    }
    layout.Close();
    if (!device.Error().empty()) {
        std::remove(pdfPath.c_str());
        throw CliError(device.Error());
    }
}
