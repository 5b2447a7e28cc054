/*
 * Lists the styles of a style file, adds new ones and changes existing ones. Adding and changing
 * share one path: a StyleRecord is prepared in memory, ApplyStyleOptions lays the given options
 * over it, and only then is it written, so a text refused for its length leaves no half-changed
 * record. Both then print the style's line in the form the listing uses.
 */
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/StyleChoice.h"
#include "store/Windows1252.h"
#include "styles/StyleList.h"
#include "styles/StyleMessages.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace {

// N comes from the field's own array, and one place is kept back, so a field of 11 chars takes at
// most 10. The length is that of the converted text, not of the UTF-8 argument.
template <std::size_t N>
void StoreOption(char (&field)[N], const std::optional<std::string>& utf8, std::string_view option) {
    if (!utf8)
        return;
    const std::string text = RecordText(*utf8);
    // The editor's fields stop the typing at their length; here a longer text is refused, not cut.
    if (text.size() > N - 1)
        throw CliError("--" + std::string(option) + ": at most " + std::to_string(N - 1) + " characters");
    StoreField(field, text);
}

// An option that was not given leaves the field as it is. The cast does not check the range, so
// callers must pass values that fit 16 bits.
void SetNumber(StoredInt16& field, const std::optional<int>& value) {
    if (value)
        field.Set(static_cast<std::int16_t>(*value));
}

// As the Style Editor's Save writes the controls into the style buffer.
void ApplyStyleOptions(StyleRecord& style, const StyleOptions& options) {
    StoreOption(style.StyleName, options.name, "name");
    // Read before any form is stored: the connector lives in the signs, and storing a plain 1 to 6
    // would overwrite the one to be kept. SetConnector puts it back afterwards.
    const Connector connector = options.connector.value_or(LastAuthorConnector(style));
    // The signs of the two forms carry the connector, so set the magnitudes first.
    if (options.firstForm)
        style.FirstAuthorForm.Set(static_cast<std::int16_t>(*options.firstForm));
    if (options.middleForm)
        style.MiddleAuthorForm.Set(static_cast<std::int16_t>(*options.middleForm));
    if (options.lastForm)
        style.LastAuthorForm.Set(static_cast<std::int16_t>(*options.lastForm));
    SetConnector(style, connector);
    SetNumber(style.EtAlAfter, options.etAlAfter);
    SetNumber(style.EtAlIfMoreThan, options.etAlIfMoreThan);
    StoreOption(style.EtAlText, options.etAlText, "etal-text");
    // One number holds two choices: the size is 1 or 2 for the form, and a minus sign means
    // periods. If only one option is given, the other half is taken from the stored value: a
    // stored 2 with --periods becomes -2.
    if (options.journalForm || options.periods) {
        const int form = options.journalForm.value_or(std::abs(style.JournalForm.Get()) == 1 ? 1 : 2);
        const bool periods = options.periods.value_or(JournalPeriods(style));
        style.JournalForm.Set(static_cast<std::int16_t>(periods ? -form : form));
    }
    SetNumber(style.YearForm, options.yearForm);
    SetNumber(style.PagesForm, options.pagesForm);
    StoreOption(style.Descriptor, options.descriptor, "descriptor");
    StoreOption(style.BookDescriptor, options.bookDescriptor, "book-descriptor");
    StoreOption(style.InTextStyle, options.inTextStyle, "intext");
}

// Records count from 0 in the file but from 1 on the screen, so record 0 prints as 1.
std::string StyleLine(std::int32_t number, const StyleRecord& style) {
    return std::to_string(number + 1) + "\t" + Windows1252ToUtf8(FieldText(style.StyleName)) + "\n";
}

// The numbers are given as stored, signs included, so a JournalForm can appear as -2. The texts
// must be converted first because dump throws on invalid UTF-8.
nlohmann::ordered_json StyleObject(const StyleRecord& style) {
    const auto text = [](std::string_view field) { return Windows1252ToUtf8(field); };
    nlohmann::ordered_json object;
    object["StyleName"] = text(FieldText(style.StyleName));
    object["FirstAuthorForm"] = style.FirstAuthorForm.Get();
    object["MiddleAuthorForm"] = style.MiddleAuthorForm.Get();
    object["LastAuthorForm"] = style.LastAuthorForm.Get();
    object["EtAlAfter"] = style.EtAlAfter.Get();
    object["EtAlIfMoreThan"] = style.EtAlIfMoreThan.Get();
    object["EtAlText"] = text(FieldText(style.EtAlText));
    object["JournalForm"] = style.JournalForm.Get();
    object["YearForm"] = style.YearForm.Get();
    object["PagesForm"] = style.PagesForm.Get();
    object["Descriptor"] = text(FieldText(style.Descriptor));
    object["BookDescriptor"] = text(FieldText(style.BookDescriptor));
    object["InTextStyle"] = text(FieldText(style.InTextStyle));
    return object;
}

} // namespace

void RunStyles(const std::string& styleFile, bool json) {
    StyleFile file;
    OpenStyleFile(file, styleFile);
    std::string out;
    // Made an array explicitly so that a file without styles prints [] and not null.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (std::int32_t n = 0; n < file.Count(); ++n) {
        const StyleRecord style = file.Read(n);
        if (json)
            array.push_back(StyleObject(style));
        else
            out += StyleLine(n, style);
    }
    WriteOutput(json ? array.dump(2) + "\n" : out);
}

void RunStyleAdd(const std::string& styleFile, const StyleOptions& options) {
    StyleFile file;
    struct stat status {};
    if (::stat(styleFile.c_str(), &status) == 0) {
        OpenStyleFile(file, styleFile, FileAccess::ReadWrite);
    } else {
        // Not Create: a style-add running at the same time may have just made the file.
        file.OpenOrCreate(styleFile);
    }
    if (file.IsFull())
        throw CliError(std::string(StyleFileFullMessage.text));
    // A new style starts as the Style Editor starts one: from the style read last.
    StyleRecord styleBuffer;
    // Called for what it leaves in styleBuffer; the list it returns is not needed. NewStyleRecord
    // depends on that content, so the order matters.
    LoadStyleList(file, styleBuffer);
    StyleRecord style = NewStyleRecord(styleBuffer);
    ApplyStyleOptions(style, options);
    const std::int32_t number = file.Append(style);
    WriteOutput(StyleLine(number, style));
}

void RunStyleSet(const std::string& styleFile, const std::string& name, const StyleOptions& options) {
    StyleFile file;
    OpenStyleFile(file, styleFile, FileAccess::ReadWrite);
    // Fails when no style has the name, so the read and the write below have a real record number.
    const std::int32_t number = FindStyle(file, name);
    StyleRecord style = file.Read(number);
    ApplyStyleOptions(style, options);
    file.Write(number, style);
    // Shows the name after the change, so a rename prints the new one.
    WriteOutput(StyleLine(number, style));
}
