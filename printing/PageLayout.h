#pragma once

#include <string>
#include <string_view>
#include <vector>

// Plain lines of text, top to bottom, in a printer's device units: a line counter, wrapping at
// blanks, page ends at the bottom margin. Knows nothing of references nor of any printer but the
// few requests below.
namespace printing {

// What the layout asks of a printer. The job-control requests return a status that is greater
// than 0 on success.
class PrintDevice {
public:
    virtual ~PrintDevice() = default;
    virtual int StartDoc(std::string_view documentName) = 0;
    virtual int NewFrame() = 0;
    virtual int EndDoc() = 0;
    // The height of the printer's default font, and of the printable area.
    virtual int FontHeight() = 0;
    virtual int PrintableHeight() = 0;
    // (x, y) is the top left of the text, from the top left of the printable area.
    virtual void TextOut(int x, int y, std::string_view text) = 0;
};

// The pieces a wrapped text prints as: a break at the first blank after more than WrapAfter
// characters, the blank itself dropped. An empty text is one empty piece.
std::vector<std::string_view> WrapPieces(std::string_view text);

class PageLayout {
public:
    static constexpr int LeftMargin = 10;
    static constexpr int MarginLines = 3; // top and bottom
    static constexpr int MinimumLinesPerPage = 7;
    static constexpr int WrapAfter = 60;

    // Sends STARTDOC and, when it succeeds, sets up the page. False when the job did not open.
    bool Open(PrintDevice& device, std::string_view documentName);
    bool IsOpen() const { return device != nullptr; }

    void PrintLine(std::string_view text);
    void PrintWrapped(std::string_view text);
    void NewPage();
    // Ends the last page unless it is still empty, then sends ENDDOC, unless a page end has failed.
    // JobStatus then tells whether the job ended well (greater than 0).
    void Close();

    int JobStatus() const { return jobStatus; }
    int LineHeight() const { return lineHeight; }
    int LinesPerPage() const { return linesPerPage; }
    int LineNumber() const { return lineNumber; }

private:
    PrintDevice* device = nullptr;
    int jobStatus = 0;
    int lineHeight = 0;
    int linesPerPage = 0;
    int lineNumber = 0;
};

} // namespace printing
