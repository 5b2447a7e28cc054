/*
 * Composes one-line sources, either from a stored record or from the dialog's texts. SourceLine
 * lets IsBook choose between the Source field alone and JournalSourceLine, while DialogSourceLine
 * is told the kind by its caller and punctuates differently. Each result is cut by bytes at its
 * end.
 */
#include "store/SourceLine.h"

namespace {

std::string Cut(std::string text, size_t limit) {
    if (text.size() > limit) {
        text.resize(limit);
    }
    return text;
}

} // namespace

std::string JournalSourceLine(const ReferenceRecord& record) {
    std::string line(FieldText(record.Source));
    line += " ";
    line += FieldText(record.Year);
    line += ";";
    line += FieldText(record.Volume);
    if (!FieldText(record.Issue).empty()) {
        line += "(";
        line += FieldText(record.Issue);
        line += ")";
    }
    line += ":";
    line += FieldText(record.Pages);
    return Cut(std::move(line), 255);
}

std::string SourceLine(const ReferenceRecord& record) {
    // A Source without a terminator reads as 256 characters, so the cut matters here too.
    return IsBook(record) ? Cut(std::string(FieldText(record.Source)), 255) : JournalSourceLine(record);
}

std::string DialogSourceLine(const SourceTexts& texts, bool book) {
    std::string line;
    if (book) {
        // With editor " ", "Genes", "1990", "Wiley" and "London" give " Genes1990.Wiley,London";
        // the space itself stays in front.
        const bool noEditor = texts.editor == " ";
        line = texts.editor;
        if (!noEditor) {
            line += ", ed. ";
        }
        line += texts.journalOrBook;
        if (!noEditor) {
            line += ".";
        }
        line += texts.year + "." + texts.publisher + "," + texts.city;
        if (!texts.pages.empty()) {
            line += ". pp. " + texts.pages;
        }
    } else {
        line = texts.journalOrBook + " " + texts.year + " " + texts.volume + ":";
        if (!texts.issue.empty()) {
            line += "(" + texts.issue + ")";
        }
        line += texts.pages;
    }
    return Cut(std::move(line), 401);
}
