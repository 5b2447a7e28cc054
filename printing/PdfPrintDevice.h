#pragma once

#include "printing/PageLayout.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class ReplacementFile;

namespace printing {

// The page of the window's "Print to PDF" printer at its default settings: margins of 10 points,
// 300 dots per inch, a 12-point monospaced font, on a letter page unless the paper is given (see
// paper/PaperSize.h for the system's).
struct PdfPage {
    int widthPoints = 612;
    int heightPoints = 792;
    int marginPoints = 10;
    int resolution = 300;
    int fontPoints = 12;
};

// A printer that writes a PDF file of plain text pages in one standard font (Courier, so nothing is
// embedded). Texts are Windows-1252, which the font takes as it stands (WinAnsiEncoding). The file
// is created at STARTDOC; a page is begun by its first text and written out at NEWFRAME. A
// document without a page gets one empty page, since a PDF file needs at least one. The document is
// written beside the file and takes its place at EndDoc, so a failed or cut-off job leaves the
// previous file as it was.
class PdfPrintDevice : public PrintDevice {
public:
    explicit PdfPrintDevice(std::string path, PdfPage page = {});
    // Writes the document into a stream that is not a file of ours (standard output) as it is
    // made; failures are named after streamName.
    PdfPrintDevice(std::ostream& stream, std::string streamName, PdfPage page = {});
    ~PdfPrintDevice() override;
    PdfPrintDevice(const PdfPrintDevice&) = delete;
    PdfPrintDevice& operator=(const PdfPrintDevice&) = delete;

    int StartDoc(std::string_view documentName) override;
    int NewFrame() override;
    int EndDoc() override;
    // The height and ascent of the window printer's font (DejaVu Sans Mono: 1.164 and 0.928 of its
    // size), so that pages break at the same lines as there.
    int FontHeight() override;
    int PrintableHeight() override;
    void TextOut(int x, int y, std::string_view text) override;

    // Why the last request failed ("path: reason"); empty while all went well.
    const std::string& Error() const { return error; }

private:
    int FontAscent() const;
    double ToPoints(int units) const;
    void BeginObject(int number);
    void Put(std::string_view text);
    void Flush();
    void WritePage();
    bool Check();

    std::string path; // the file, or the name of the stream
    PdfPage page;
    std::unique_ptr<ReplacementFile> file; // the document being written, until EndDoc
    std::string pending;                   // what is not handed to the file yet
    std::ostream* out = nullptr;           // the given stream, once the document has begun
    std::ostream* stream = nullptr;
    bool begun = false;
    std::uint64_t position = 0; // bytes written, where a stream cannot tell
    std::string error;
    std::string title;
    std::vector<std::uint64_t> offsets; // of objects 1, 2, ... in the file
    std::vector<int> pageObjects;
    std::string content; // the open page's text operators
    bool pageOpen = false;
};

} // namespace printing
