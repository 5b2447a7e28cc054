#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "printing/PdfPrintDevice.h"
#include "printing/ReferenceBlock.h"

#include <numeric>

void RunPrint(const std::string& bibPath, const std::string& pdfPath, bool abstracts) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    std::vector<std::int32_t> indices(static_cast<std::size_t>(file.Count()));
    std::iota(indices.begin(), indices.end(), 0);

    CheckNotInput(pdfPath, {bibPath});

    printing::PdfPrintDevice device(pdfPath);
    printing::PageLayout layout;
    // The document name the print dialogs give their jobs.
    if (!layout.Open(device, "FOLIAN"))
        throw CliError(device.Error());
    // Until the layout closes, the pages go to a file beside the PDF: a failure leaves an earlier
    // PDF of that name as it was.
    printing::PrintReferences(layout, file, indices, abstracts, nullptr);
    layout.Close();
    if (!device.Error().empty())
        throw CliError(device.Error());
}
