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
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            result += '\\';
            result += c;
        } else if (byte < 32 || byte == 127) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            result += octal;
        } else {
            result += c;
        }
    }
    return result + ")";
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

PdfPrintDevice::PdfPrintDevice(std::string path, PdfPage page) : path(std::move(path)), page(page) {}

PdfPrintDevice::~PdfPrintDevice() {
    if (!sibling.empty()) {
        out.close();
        std::remove(sibling.c_str());
    }
}

bool PdfPrintDevice::Check() {
    if (!out && error.empty()) {
        error = path + ": " + (errno != 0 ? std::strerror(errno) : "could not be written");
    }
    return error.empty();
}

int PdfPrintDevice::StartDoc(std::string_view documentName) {
    title = documentName;
    try {
        sibling = CreateSibling(path);
    } catch (const FileError& failure) {
        error = path + ": " + std::strerror(failure.ErrorCode());
        return -1;
    }
    errno = 0;
    out.open(sibling, std::ios::binary | std::ios::trunc);
    if (!Check()) {
        return -1;
    }
    // The comment of high bytes tells file tools that the file is binary.
    out << "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    offsets.assign(FirstPageObject - 1, 0);
    return Check() ? 1 : -1;
}

int PdfPrintDevice::FontHeight() {
    return static_cast<int>(std::lround(page.fontPoints * page.resolution * 1.164 / 72.0));
}

int PdfPrintDevice::FontAscent() const {
    return static_cast<int>(std::lround(page.fontPoints * page.resolution * 0.928 / 72.0));
}

int PdfPrintDevice::PrintableHeight() {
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
    const double baseline = page.heightPoints - page.marginPoints - ToPoints(y + FontAscent());
    content += "BT /F1 " + std::to_string(page.fontPoints) + " Tf " + Number(left) + " " + Number(baseline) +
               " Td " + PdfString(text) + " Tj ET\n";
}

void PdfPrintDevice::BeginObject(int number) {
    if (static_cast<std::size_t>(number) > offsets.size()) {
        offsets.resize(static_cast<std::size_t>(number), 0);
    }
    offsets[static_cast<std::size_t>(number) - 1] = static_cast<std::uint64_t>(out.tellp());
    out << number << " 0 obj\n";
}

void PdfPrintDevice::WritePage() {
    const int pageObject = FirstPageObject + 2 * static_cast<int>(pageObjects.size());
    pageObjects.push_back(pageObject);
    BeginObject(pageObject);
    out << "<< /Type /Page /Parent " << PagesObject << " 0 R /MediaBox [0 0 " << page.widthPoints << " "
        << page.heightPoints << "] /Resources << /Font << /F1 " << FontObject << " 0 R >> >> /Contents "
        << pageObject + 1 << " 0 R >>\nendobj\n";
    BeginObject(pageObject + 1);
    out << "<< /Length " << content.size() << " >>\nstream\n" << content << "endstream\nendobj\n";
    content.clear();
    pageOpen = false;
}

int PdfPrintDevice::NewFrame() {
    if (!error.empty() || !out.is_open()) {
        return -1;
    }
    WritePage();
    return Check() ? 1 : -1;
}

int PdfPrintDevice::EndDoc() {
    if (!error.empty() || !out.is_open()) {
        return -1;
    }
    if (pageOpen || pageObjects.empty()) {
        WritePage();
    }
    BeginObject(CatalogObject);
    out << "<< /Type /Catalog /Pages " << PagesObject << " 0 R >>\nendobj\n";
    BeginObject(PagesObject);
    out << "<< /Type /Pages /Kids [";
    for (const int object : pageObjects) {
        out << " " << object << " 0 R";
    }
    out << " ] /Count " << pageObjects.size() << " >>\nendobj\n";
    BeginObject(FontObject);
    out << "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>\nendobj\n";
    BeginObject(InfoObject);
    out << "<< /Title " << PdfString(title) << " /Producer (Folianex) >>\nendobj\n";

    const auto xref = static_cast<std::uint64_t>(out.tellp());
    out << "xref\n0 " << offsets.size() + 1 << "\n0000000000 65535 f \n";
    for (const std::uint64_t offset : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offset));
        out << entry;
    }
    out << "trailer\n<< /Size " << offsets.size() + 1 << " /Root " << CatalogObject << " 0 R /Info "
        << InfoObject << " 0 R >>\nstartxref\n"
        << xref << "\n%%EOF\n";
    errno = 0;
    out.close();
    if (!Check()) {
        return -1;
    }
    try {
        ReplaceWithSibling(sibling, path);
    } catch (const FileError& failure) {
        error = path + ": " + std::strerror(failure.ErrorCode());
        return -1;
    }
    sibling.clear();
    return 1;
}

} // namespace printing
