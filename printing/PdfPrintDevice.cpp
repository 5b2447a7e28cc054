/*
 * Gathers the text operators of one page at a time and writes them out as numbered PDF objects,
 * noting where each object starts. StartDoc comes first, then TextOut calls closed by NewFrame for
 * each page, then EndDoc, which adds the shared objects, the offset table and the trailer. Output
 * passes through Put, which counts the bytes and sends them to the given stream or to a buffer for
 * the replacement file. The first failure stays in error; after it TextOut does nothing, and
 * NewFrame and EndDoc return -1.
 */
#include "printing/PdfPrintDevice.h"

#include "store/ReplacementFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace printing {

namespace {

// Objects of known number; pages take 5, 6, ... in pairs (page, its content stream).
enum : int { CatalogObject = 1, PagesObject = 2, FontObject = 3, InfoObject = 4, FirstPageObject = 5 };

// A PDF literal string: the delimiters and the backslash escaped, control bytes as octal.
std::string PdfString(std::string_view text) {
    std::string result = "(";
    for (const char c : text) {
        // Where char is signed, bytes from 128 up would be negative and pass the test below 32.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            result += '\\';
            result += c;
        } else if (byte < 32 || byte == 127) {
            // Three digits each time, so that a digit after the escape is not read as part of it:
            // a tab before "7" becomes \0117.
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            result += octal;
        } else {
            result += c;
        }
    }
    return result + ")";
}

// Fixed notation, since PDF numbers have no exponent form.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

PdfPrintDevice::PdfPrintDevice(std::string path, PdfPage page) : path(std::move(path)), page(page) {}

PdfPrintDevice::PdfPrintDevice(std::ostream& stream, std::string streamName, PdfPage page)
    : path(std::move(streamName)), page(page), stream(&stream) {}

// A document not ended is discarded with its file, which leaves an earlier file as it was.
PdfPrintDevice::~PdfPrintDevice() = default;

// Only a stream is tested here; file failures are put into error where they are caught. The first
// reason is kept, and errno is cleared beforehand so that an old value is not reported.
bool PdfPrintDevice::Check() {
    if (out && !*out && error.empty()) {
        error = path + ": " + (errno != 0 ? std::strerror(errno) : "could not be written");
    }
    return error.empty();
}

int PdfPrintDevice::StartDoc(std::string_view documentName) {
    title = documentName;
    errno = 0;
    if (stream) {
        out = stream;
    } else {
        try {
            file = std::make_unique<ReplacementFile>(path);
        } catch (const FileError& failure) {
            error = path + ": " + failure.Reason();
            return -1;
        }
    }
    if (!Check()) {
        return -1;
    }
    begun = true;
    // The comment of high bytes tells file tools that the file is binary.
    Put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    // The four fixed objects get their places now, but their offsets only in EndDoc, after the
    // pages.
    offsets.assign(FirstPageObject - 1, 0);
    return Check() ? 1 : -1;
}

int PdfPrintDevice::FontHeight() {
    // With the default page 12 * 300 * 1.164 / 72 = 58.2, so 58 units.
    return static_cast<int>(std::lround(page.fontPoints * page.resolution * 1.164 / 72.0));
}

int PdfPrintDevice::FontAscent() const {
    return static_cast<int>(std::lround(page.fontPoints * page.resolution * 0.928 / 72.0));
}

int PdfPrintDevice::PrintableHeight() {
    // Whole numbers, rounded down: (792 - 20) * 300 / 72 gives 3216 units.
    return (page.heightPoints - 2 * page.marginPoints) * page.resolution / 72;
}

double PdfPrintDevice::ToPoints(int units) const {
    return units * 72.0 / page.resolution;
}

void PdfPrintDevice::TextOut(int x, int y, std::string_view text) {
    if (!error.empty()) {
        return;
    }
    pageOpen = true;
    // PDF measures from the bottom left of the paper, to the baseline of the text.
    const double left = page.marginPoints + ToPoints(x);
    // With the default page and y = 0 the ascent is 46 units or 11.04 points, so the baseline is
    // at 792 - 10 - 11.04 = 770.96.
    const double baseline = page.heightPoints - page.marginPoints - ToPoints(y + FontAscent());
    content += "BT /F1 " + std::to_string(page.fontPoints) + " Tf " + Number(left) + " " + Number(baseline) +
               " Td " + PdfString(text) + " Tj ET\n";
}

void PdfPrintDevice::Put(std::string_view text) {
    if (out) {
        out->write(text.data(), static_cast<std::streamsize>(text.size()));
    } else {
        pending += text;
        if (pending.size() >= 64 * 1024) {
            Flush();
        }
    }
    // Counts buffered bytes too, so offsets are right before anything reaches the file.
    position += text.size();
}

void PdfPrintDevice::Flush() {
    if (file && error.empty() && !pending.empty()) {
        try {
            file->Write(pending);
        } catch (const FileError& failure) {
            error = path + ": " + failure.Reason();
        }
    }
    // Dropped after a failure as well, so the buffer does not grow while the caller goes on.
    pending.clear();
}

void PdfPrintDevice::BeginObject(int number) {
    if (static_cast<std::size_t>(number) > offsets.size()) {
        offsets.resize(static_cast<std::size_t>(number), 0);
    }
    // Must come before the object's first byte is put, since the offset table points to that byte.
    offsets[static_cast<std::size_t>(number) - 1] = position;
    Put(std::to_string(number) + " 0 obj\n");
}

void PdfPrintDevice::WritePage() {
    // The first page is object 5 with content 6, the second 7 with 8.
    const int pageObject = FirstPageObject + 2 * static_cast<int>(pageObjects.size());
    pageObjects.push_back(pageObject);
    BeginObject(pageObject);
    Put("<< /Type /Page /Parent " + std::to_string(PagesObject) + " 0 R /MediaBox [0 0 " +
        std::to_string(page.widthPoints) + " " + std::to_string(page.heightPoints) +
        "] /Resources << /Font << /F1 " + std::to_string(FontObject) + " 0 R >> >> /Contents " +
        std::to_string(pageObject + 1) + " 0 R >>\nendobj\n");
    BeginObject(pageObject + 1);
    Put("<< /Length " + std::to_string(content.size()) + " >>\nstream\n");
    Put(content);
    Put("endstream\nendobj\n");
    content.clear();
    pageOpen = false;
}

int PdfPrintDevice::NewFrame() {
    if (!error.empty() || !begun) {
        return -1;
    }
    WritePage();
    return Check() ? 1 : -1;
}

int PdfPrintDevice::EndDoc() {
    if (!error.empty() || !begun) {
        return -1;
    }
    // Text since the last NewFrame still gets its page; a last page already written does not get
    // an empty one after it.
    if (pageOpen || pageObjects.empty()) {
        WritePage();
    }
    BeginObject(CatalogObject);
    Put("<< /Type /Catalog /Pages " + std::to_string(PagesObject) + " 0 R >>\nendobj\n");
    BeginObject(PagesObject);
    std::string kids;
    for (const int object : pageObjects) {
        kids += " " + std::to_string(object) + " 0 R";
    }
    Put("<< /Type /Pages /Kids [" + kids + " ] /Count " + std::to_string(pageObjects.size()) +
        " >>\nendobj\n");
    BeginObject(FontObject);
    Put("<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>\nendobj\n");
    BeginObject(InfoObject);
    Put("<< /Title " + PdfString(title) + " /Producer (Folianex) >>\nendobj\n");

    // Taken before the table is put, because startxref must give the table's own first byte.
    const std::uint64_t xref = position;
    Put("xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n");
    for (const std::uint64_t offset : offsets) {
        char entry[24];
        // Readers find entries by their place, so each must be exactly 20 bytes, the blank before
        // the line end included.
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offset));
        Put(entry);
    }
    Put("trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root " +
        std::to_string(CatalogObject) + " 0 R /Info " + std::to_string(InfoObject) + " 0 R >>\nstartxref\n" +
        std::to_string(xref) + "\n%%EOF\n");
    errno = 0;
    begun = false;
    if (stream) {
        stream->flush();
        const bool written = Check();
        out = nullptr;
        return written ? 1 : -1;
    }
    Flush();
    // A failed write must stop here, before Commit would put an incomplete document in the old
    // file's place.
    if (!Check()) {
        return -1;
    }
    try {
        file->Commit();
    } catch (const FileError& failure) {
        error = path + ": " + failure.Reason();
        return -1;
    }
    file.reset();
    return 1;
}

} // namespace printing
