/*
 * Joins a reference's stored fields into two texts: a short numbered list line and a longer text
 * in article or book form. The list line limits title and source as they are appended, while the
 * longer text is cut once at the end.
 */
#include "projects/ProjectListLine.h"

#include "store/PersonNames.h"

#include <string_view>

namespace {

// Appends as much of text as keeps the line within the limit.
void AppendWithinLimit(std::string& line, std::string_view text) {
    // The parts before the title can already be past the limit, and the unsigned subtraction below
    // would then wrap to a huge count. A line of 100 characters leaves room for 16 more.
    if (line.size() < ProjectListLineLimit) {
        line += text.substr(0, ProjectListLineLimit - line.size());
    }
}

} // namespace

std::string ProjectListLine(int number, const ReferenceRecord& record) {
    const std::string_view authors = FieldText(record.Authors).substr(0, 255);
    std::string line = std::to_string(number) + ". ";
    line += AuthorItem(authors, 1);
    line += "...";
    line += AuthorItem(authors, AuthorCount(authors));
    line += " (";
    line += FieldText(record.Year);
    line += ")  ";
    AppendWithinLimit(line, FieldText(record.Title));
    // A title that fills the line to 116 makes it 119 here, and the source then adds nothing.
    line += "...";
    AppendWithinLimit(line, FieldText(record.Source));
    return line;
}

std::string ProjectReferenceText(const ReferenceRecord& record) {
    std::string text(FieldText(record.Authors));
    text += ".";
    text += FieldText(record.Title);
    if (IsBook(record)) {
        for (std::string_view part :
             {std::string_view(" in: "), FieldText(record.Editor), std::string_view(". "),
              FieldText(record.Source), std::string_view(". "), FieldText(record.Year),
              std::string_view(". "), FieldText(record.Publisher), std::string_view(". "),
              FieldText(record.City)}) {
            text += part;
        }
    } else {
        text += " ";
        text += FieldText(record.Source);
        text += " ";
        text += FieldText(record.Year);
        text += ";";
        text += FieldText(record.Volume);
        if (!FieldText(record.Issue).empty()) {
            text += "(";
            text += FieldText(record.Issue);
            text += "):";
        }
        text += FieldText(record.Pages);
    }
    // Checked first because resize would pad a shorter text with null characters.
    if (text.size() > ProjectReferenceTextLimit) {
        text.resize(ProjectReferenceTextLimit);
    }
    return text;
}
