#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "paper/PaperSize.h"
#include "printing/PdfPrintDevice.h"
#include "printing/ReferenceBlock.h"

#include <iostream>
#include <memory>
#include <numeric>

void RunPrint(const std::string& bibPath, const std::string& pdfPath, bool abstracts) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    std::vector<std::int32_t> indices(static_cast<std::size_t>(file.Count()));
    std::iota(indices.begin(), indices.end(), 0);

    const bool toStandardOutput = pdfPath == StandardStream;
    if (!toStandardOutput)
        CheckNotInput(pdfPath, {bibPath});

    // The paper of the window's Print to PDF printer before its setup names one: the system's.
    printing::PdfPage page;
    const printing::PaperPoints paper =
        printing::PointsOf(printing::ChoosePaperSize(printing::SystemPaperSources()));
    page.widthPoints = paper.width;
    page.heightPoints = paper.height;
    const auto device = toStandardOutput
                            ? std::make_unique<printing::PdfPrintDevice>(std::cout, "standard output", page)
                            : std::make_unique<printing::PdfPrintDevice>(pdfPath, page);
    printing::PageLayout layout;
    // The document name the print dialogs give their jobs.
    if (!layout.Open(*device, "FOLIAN"))
        throw CliError(device->Error());
    // Until the layout closes, the pages of a file go to a file beside it: a failure leaves an
    // earlier PDF of that name as it was.
    printing::PrintReferences(layout, file, indices, abstracts, nullptr);
    layout.Close();
    if (!device->Error().empty())
        throw CliError(device->Error());
}
