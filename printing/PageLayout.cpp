/*
 * Places lines of text on a print device and counts them to find where pages end. Open has to
 * succeed before anything prints; PrintLine advances the counter and ends the page at the bottom
 * margin, and Close finishes the last page and lets go of the device. The job status runs through
 * all of them, so after a failed page end no further page end or end of job is sent.
 */
#include "printing/PageLayout.h"

namespace printing {

std::vector<std::string_view> WrapPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    size_t counter = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Blanks among the first 61 characters of a piece count as ordinary text, so a broken-off
        // piece has at least 61 characters. A long run without blanks is not split.
        if (text[i] == ' ' && counter > PageLayout::WrapAfter) {
            pieces.push_back(text.substr(start, counter));
            start = i + 1;
            counter = 0;
        } else {
            ++counter;
        }
    }
    pieces.push_back(text.substr(start, counter));
    return pieces;
}

bool PageLayout::Open(PrintDevice& printer, std::string_view documentName) {
    device = nullptr;
    jobStatus = printer.StartDoc(documentName);
    if (jobStatus <= 0) {
        return false;
    }
    // Set only once the job has started, so a null device means that no job is open.
    device = &printer;
    const int height = printer.FontHeight();
    // Line spacing is one and a half font heights: a height of 20 gives 30.
    lineHeight = height + height / 2;
    // Keeps the division below from dividing by zero.
    if (lineHeight <= 0) {
        lineHeight = 10;
    }
    linesPerPage = printer.PrintableHeight() / lineHeight;
    if (linesPerPage < MinimumLinesPerPage) {
        linesPerPage = MinimumLinesPerPage;
    }
    lineNumber = MarginLines;
    return true;
}

void PageLayout::PrintLine(std::string_view text) {
    if (!device) {
        return;
    }
    ++lineNumber;
    device->TextOut(LeftMargin, lineNumber * lineHeight, text);
    if (lineNumber >= linesPerPage - MarginLines) {
        NewPage();
    }
}

void PageLayout::PrintWrapped(std::string_view text) {
    for (std::string_view piece : WrapPieces(text)) {
        PrintLine(piece);
    }
}

void PageLayout::NewPage() {
    if (device && jobStatus > 0) {
        jobStatus = device->NewFrame();
        lineNumber = MarginLines;
    }
}

void PageLayout::Close() {
    if (!device) {
        return;
    }
    // A counter still at the margin means an empty page, which is not sent.
    if (lineNumber > MarginLines) {
        NewPage();
    }
    if (jobStatus > 0) {
        jobStatus = device->EndDoc();
    }
    device = nullptr;
}

} // namespace printing
